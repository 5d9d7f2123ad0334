// One frame of the real game scene in the states a child spends most time in:
// a question of categories 1 (multiplication), 4 (equations) and 6 (place
// value) waiting for a tap, and the level-up menu of the equation games
// waiting for a choice. The scenes are the app's own, built headless as the
// simulator builds them; the frame includes input, updates, routines, tweens
// and the draw list, not the window back end's painting.
#include <benchmark/benchmark.h>

#include <string>

#include "app/answer_vars.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "scenes/register.hpp"

namespace {

/** The app's scenes on a headless engine, opened on the game scene of one category. */
class GameSceneRun {
  public:
    explicit GameSceneRun(int category) {
        auto data = tw::locateDataDir(nullptr, std::nullopt, {});
        if (!data.empty()) tw::Resources::setRoot(data);
        tapwise::bootstrap(engine(), {});
        run.load(tapwise::kFirstScene);
        run.frames(1);
        tapwise::MainAppManager::Instance()->setLevel(category);
        run.load("GameScene");
        setupToken_ = tapwise::GameDecider::OnGameSetup.subscribe(
            [this](tapwise::GameDecider&, tapwise::QuizGame&) { ++setups; });
    }
    ~GameSceneRun() { tapwise::GameDecider::OnGameSetup.unsubscribe(setupToken_); }
    GameSceneRun(const GameSceneRun&) = delete;
    GameSceneRun& operator=(const GameSceneRun&) = delete;

    tw::Engine& engine() { return run.engine(); }

    /** Steps frames of simulated time, dropping the captured log as the simulator does. */
    void advance(double seconds) {
        const double end = engine().time() + seconds;
        while (engine().time() < end) step();
    }
    void step() {
        engine().step(tw::HeadlessRunner::kFrame);
        run.logs().clear();
    }

    /** Taps the answer object that carries the right number; false when there is none to tap. */
    bool tapRight() {
        auto* holder = engine().find("GameManager");
        auto* slot = holder ? holder->getComponent<tapwise::AnswerVars>() : nullptr;
        if (!slot) return false;
        for (auto* t : engine().findObjectsOfType<tapwise::NewTouch>()) {
            auto& obj = t->gameObject();
            if (obj.destroyed() || !t->enabled() || t->answerNumber != slot->correctAnswer) continue;
            for (auto* c : obj.getComponents<tw::Collider2D>())
                if (c->enabled()) {
                    engine().system<tw::PointerSystem>().tapObject(&obj);
                    return true;
                }
        }
        return false;
    }

    tw::HeadlessRunner run{tw::HeadlessRunner::kDefaultBaseTicks};
    int setups = 0;

  private:
    tw::EventToken setupToken_;
};

void reportScene(benchmark::State& state, GameSceneRun& scene) {
    state.counters["objects"] = static_cast<double>(scene.engine().aliveCount());
    state.SetItemsProcessed(state.iterations());  // frames
}

void BM_IdleQuestion(benchmark::State& state) {
    const int category = static_cast<int>(state.range(0));
    GameSceneRun scene(category);
    // The first question is set up at once; its entrance tweens and spoken question settle within seconds.
    scene.advance(8.0);
    if (scene.setups != 1) {
        state.SkipWithError("the category set up no question (or more than one)");
        return;
    }
    for (auto _ : state) scene.step();
    if (scene.setups != 1) state.SkipWithError("a second question started while the first was waiting");
    reportScene(state, scene);
}
BENCHMARK(BM_IdleQuestion)->ArgName("category")->Arg(1)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_LevelUpMenu(benchmark::State& state) {
    GameSceneRun scene(4);
    // Five right answers at a level bring up its menu, 3 s after the fifth.
    for (int i = 0; i < 200 && !scene.engine().find("menu group"); ++i) {
        scene.advance(1.0);
        scene.tapRight();
    }
    if (!scene.engine().find("menu group")) {
        state.SkipWithError("no level-up menu came up");
        return;
    }
    scene.advance(3.0);  // the menu's entrance
    const int setupsBefore = scene.setups;
    for (auto _ : state) scene.step();
    if (scene.setups != setupsBefore || !scene.engine().find("menu group"))
        state.SkipWithError("the menu did not wait for a tap");
    reportScene(state, scene);
}
BENCHMARK(BM_LevelUpMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
