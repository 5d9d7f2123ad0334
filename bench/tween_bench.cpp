// One engine frame with 500 running tweens: moves, scales, spins, shakes on top of moves, and plain values.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_system.hpp"

namespace {

void BM_TweenFrame(benchmark::State& state) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    auto* group = e.createObject("group");
    float sink = 0;
    auto& tweens = e.system<tw::TweenSystem>();
    // Counts tweens, not objects, because case 3 starts two on one object. Five objects give six
    // tweens, so 415 objects give 498 and two more reach 500.
    for (int i = 0; tweens.size() < 500; ++i) {
        auto* o = e.createObject("bubble" + std::to_string(i), group);
        o->transform().setPosition({9, 2, 0});
        auto fi = static_cast<float>(i);
        tw::TweenArgs args;
        // The durations differ, 2 s for the first object and 3 s for the one at i = 100, so the
        // tweens don't all turn round in the same frame. Ping-pong keeps them running, which holds
        // the load steady however long the benchmark lasts.
        args.withTime(2.f + 0.01f * fi).withLoop(tw::Loop::PingPong);
        switch (i % 5) {
            case 0:
                tw::Tween::moveTo(o, args.withX(-5).withY(3).withEase(tw::Ease::EaseOutCubic));
                break;
            case 1:
                tw::Tween::scaleTo(o, args.withX(0.75f).withY(0.75f).withEase(tw::Ease::Linear));
                break;
            case 2:
                tw::Tween::rotateBy(o, args.withZ(2).withEase(tw::Ease::EaseInOutBack));
                break;
            case 3:  // half of these shake while they move
                tw::Tween::moveTo(o, args.withX(6).withEase(tw::Ease::EaseInCubic));
                // Fresh arguments keep the move's target, time and ping-pong loop out of the
                // shake.
                tw::Tween::shakePosition(o, {0.5f, 0, 0}, 1.5f, tw::TweenArgs{}.withLoop(tw::Loop::Loop));
                break;
            default:
                tw::Tween::valueTo(
                    o, 0, 1, [&sink](float v) { sink += v; }, args.withEase(tw::Ease::Spring));
                break;
        }
    }
    run.frames(2);
    state.counters["tweens"] = static_cast<double>(tweens.size());
    for (auto _ : state) e.step(tw::HeadlessRunner::kFrame);
    // Reading the sum here keeps the value tweens' callback work observable.
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
