// Pointer hit tests: picking among 200 colliders, and a whole frame with a press and a release
// among them while 500 tweens move, turn and scale the same objects and their neighbours.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_system.hpp"

namespace {

constexpr int kColliders = 200;
constexpr int kTweens = 500;

class Counter : public tw::Component {
  public:
    int* downs = nullptr;
    void onPointerDown() override { ++*downs; }
    void onPointerUp() override { ++*downs; }
};

/**
 * A question-sized scene: 200 answer objects on a grid (boxes and circles, some
 * turned, some under scaled parents, with sprites and sorting orders), overlapping
 * their neighbours so a press usually lands on several.
 */
struct Scene {
    tw::HeadlessRunner run;
    std::vector<tw::GameObject*> targets;
    std::vector<tw::Vec2> pressPoints;
    int downs = 0;

    explicit Scene(bool withTweens) {
        tw::Screen::setSize(1024, 768);
        auto& e = run.engine();
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->addComponent<tw::Camera>();
        auto sprite = tw::Sprite::solid(120, 80);
        std::vector<tw::GameObject*> groups;
        for (int g = 0; g < 10; ++g) {
            auto* group = e.createObject("group" + std::to_string(g));
            group->transform().setLocalScale({g % 2 ? 1.25f : 1.f, 1, 1});
            groups.push_back(group);
        }
        for (int i = 0; i < kColliders; ++i) {
            auto* o = e.createObject("answer" + std::to_string(i), groups[static_cast<size_t>(i % 10)]);
            auto fi = static_cast<float>(i);
            o->transform().setPosition({-6.5f + static_cast<float>(i % 20) * 0.65f,
                                        -4.f + static_cast<float>(i / 20) * 0.8f,
                                        -0.01f * static_cast<float>(i % 7)});
            o->transform().setLocalEulerAngles({0, 0, static_cast<float>((i * 37) % 360)});
            o->addComponent<tw::SpriteRenderer>()->sprite = sprite;
            o->getComponent<tw::SpriteRenderer>()->sortingOrder = i % 3;
            if (i % 4 == 0)
                o->addComponent<tw::CircleCollider2D>();
            else
                o->addComponent<tw::BoxCollider2D>();
            o->addComponent<Counter>()->downs = &downs;
            targets.push_back(o);
            pressPoints.push_back(tw::PointerSystem::worldToScreen(o->transform().position() +
                                                                   tw::Vec3{0.1f * fi / 200, 0.2f, 0}));
        }
        if (withTweens) {
            auto& tweens = e.system<tw::TweenSystem>();
            for (int i = 0; tweens.size() < kTweens; ++i) {
                tw::TweenArgs args;
                args.withTime(2.f + 0.01f * static_cast<float>(i % 50)).withLoop(tw::Loop::PingPong);
                if (i < 2 * kColliders) {
                    // Every answer object turns and breathes while it waits for a tap.
                    auto* o = targets[static_cast<size_t>(i / 2)];
                    if (i % 2 == 0)
                        tw::Tween::rotateBy(o, args.withZ(1).withEase(tw::Ease::EaseInOutSine));
                    else
                        tw::Tween::scaleTo(o, args.withX(1.2f).withY(1.2f).withEase(tw::Ease::Linear));
                } else {
                    auto* o = e.createObject("bubble" + std::to_string(i));
                    tw::Tween::moveTo(o, args.withX(5).withY(3).withEase(tw::Ease::EaseOutCubic));
                }
            }
        }
        run.frames(2);
    }
};

/** Picking alone: the 200 colliders tested against one screen point. */
void BM_HitTestPick(benchmark::State& state) {
    Scene s(false);
    auto& pointer = s.run.engine().system<tw::PointerSystem>();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointer.pick(s.pressPoints[k]));
        k = (k + 1) % s.pressPoints.size();
    }
}
BENCHMARK(BM_HitTestPick)->Unit(benchmark::kMicrosecond);

/**
 * One whole engine frame in which the previous press is released and a new one
 * lands among the 200 colliders, with 500 tweens running (the frame's input,
 * update, routine and tween phases; drawing is measured by the render benches).
 */
void BM_FrameWithPressAndTweens(benchmark::State& state) {
    Scene s(true);
    auto& e = s.run.engine();
    auto& pointer = e.system<tw::PointerSystem>();
    size_t k = 0;
    for (auto _ : state) {
        tw::Vec2 at = s.pressPoints[k];
        pointer.release(at);
        pointer.press(at);
        e.step(tw::HeadlessRunner::kFrame);
        k = (k + 1) % s.pressPoints.size();
    }
    state.counters["tweens"] = static_cast<double>(e.system<tw::TweenSystem>().size());
    state.counters["callbacks"] =
        benchmark::Counter(static_cast<double>(s.downs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithPressAndTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
