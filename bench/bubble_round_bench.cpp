// One frame of the busiest bubble round: the game scene's loop, services and
// the six bubble games on "GameManager", a round late in its life (from its
// thirteenth numbered bubble to its end by count, every bubble and decoy it has
// made still in flight), and a splash started every 0.2 s so that one is always
// playing. The aim is under 0.1 ms per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/particle_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/render_system.hpp"
#include "games/bubbles/bubble_game.hpp"
#include "games/bubbles/even_number_game.hpp"
#include "scenes/bubble_templates.hpp"
#include "scenes/register.hpp"
#include "tests/support/game_world.hpp"

namespace {

/** Category 14 starts no question of its own; the bench sets up the round. */
constexpr int kNoCategory = 14;
/** From this many numbered bubbles on, every bubble and decoy of the round is still flying. */
constexpr int kBusyFrom = 13;

struct BusyRound {
    std::unique_ptr<tw::HeadlessRunner> run;
    tapwise::BubbleGame* game = nullptr;
    int frame = 0;

    /** Builds the scene and steps a seeded round to its busy stretch. */
    BusyRound() {
        run = std::make_unique<tw::HeadlessRunner>();
        tw::Engine& e = run->engine();
        e.dispatcher().setRecording(false);
        e.system<tw::RenderSystem>();  // the frame builds its draw list, as the window's does
        tapwise::registerTemplates(e);
        gametest::GameSceneParts parts;
        parts.onManager = [](tw::GameObject& manager) { tapwise::addBubbleGames(manager); };
        parts.mascotStates = {{"Idle", "sprites/mascot/idle"}};
        e.registerScene("Bubbles", [parts](tw::Engine& en) { gametest::addGameScene(en, parts); });
        run->load("Bubbles");
        tapwise::MainAppManager::Instance()->setLevel(kNoCategory);
        run->frames(1);
        game = run->find("GameManager")->getComponent<tapwise::EvenNumberGame>();
        gametest::setUpPinned(*game, 2024);
        while (game->numBobbles < kBusyFrom) run->frames(1);
        run->logs().clear();
    }

    /** Whether the round still spawns (its busy stretch lasts until the end by count). */
    [[nodiscard]] bool busy() const { return game->timerBool; }

    void step() {
        if (++frame % 6 == 0) {
            // A splash in a bubble's colour where one flies, as a pop makes.
            for (auto& h : game->bobbles)
                if (auto* b = h.get(); b && !b->destroyed()) {
                    auto* sprite = b->getComponent<tw::SpriteRenderer>();
                    game->startRoutine(tapwise::ParticleManager::popParticle(
                        b->transform().position(), sprite ? sprite->color : tw::Color::white()));
                    break;
                }
        }
        run->engine().step(tw::HeadlessRunner::kFrame);
        if (frame % 300 == 0) run->logs().clear();
    }
};

void BM_BusiestBubbleRoundFrame(benchmark::State& state) {
    if (auto data = tw::locateDataDir(nullptr, std::nullopt, {}); !data.empty()) tw::Resources::setRoot(data);
    auto round = std::make_unique<BusyRound>();
    for (auto _ : state) {
        if (!round->busy()) {
            state.PauseTiming();
            round = std::make_unique<BusyRound>();
            state.ResumeTiming();
        }
        round->step();
    }
    state.counters["objects"] = static_cast<double>(round->run->engine().aliveCount());
    state.counters["drawn"] =
        static_cast<double>(round->run->engine().system<tw::RenderSystem>().drawList().items.size());
}
BENCHMARK(BM_BusiestBubbleRoundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
