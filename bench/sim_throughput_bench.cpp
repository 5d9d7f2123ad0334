// tapwise-sim's throughput: simulated seconds per wall-clock second for one
// category, with the right player answering every second. Each iteration is a
// whole simulator run of one simulated minute (engine, title scene, game scene,
// about fifteen questions), the same code path `tapwise-sim --scene GameScene
// --category N --seconds 60 --player right --seed 1` takes. Category 13 is
// play-all, as its button starts it. Categories whose games are not all built
// yet are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "tools/sim/simulator.hpp"
#include "tools/sim/soak.hpp"

namespace {

constexpr double kRunSeconds = 60.0;
constexpr int kPlayAll = 13;

bool hasGames(int category) {
    static const std::vector<int> built = tapwise::sim::soakCategories(nullptr, std::nullopt);
    return std::find(built.begin(), built.end(), category) != built.end();
}

void BM_SimThroughput(benchmark::State& state) {
    const int category = static_cast<int>(state.range(0));
    if (!hasGames(category)) {
        state.SkipWithError("not all of this category's games are built yet");
        return;
    }
    tapwise::sim::Options o;
    o.scene = "GameScene";
    o.category = category;
    o.seconds = kRunSeconds;
    o.player = tapwise::sim::Player::Right;
    o.seed = 1;
    int questions = 0;
    for (auto _ : state) {
        auto r = tapwise::sim::run(o, nullptr, nullptr, std::cerr);
        if (!r.violations.empty()) {
            state.SkipWithError("an invariant of the question loop broke");
            return;
        }
        questions = r.questions;
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(kRunSeconds * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["questions"] = questions;
}
BENCHMARK(BM_SimThroughput)
    ->ArgName("category")
    ->DenseRange(1, kPlayAll)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
