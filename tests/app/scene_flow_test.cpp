// A scripted walk through the four scenes on the headless back end: title,
// category screen, game scene, back home, the progress screen and back,
// with the survivors kept once and the chosen category kept.
#include <gtest/gtest.h>

#include <string>

#include "app/answer_vars.hpp"
#include "app/audio_manager.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/music_manager.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_game.hpp"
#include "app/question_manager.hpp"
#include "app/tap_binding.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

using tapwise::MainAppManager;

/** Answers taken while it lives: taps on answer objects, and marks or hands let go. */
struct AnswerCount {
    AnswerCount()
        : tapped(tapwise::NewTouch::OnAnswerTapped.subscribe([this](auto&, bool) { ++n; })),
          judged(tapwise::QuestionGame::OnAnswerJudged.subscribe([this](auto&, bool) { ++n; })) {}
    ~AnswerCount() {
        tapwise::NewTouch::OnAnswerTapped.unsubscribe(tapped);
        tapwise::QuestionGame::OnAnswerJudged.unsubscribe(judged);
    }
    AnswerCount(const AnswerCount&) = delete;
    AnswerCount& operator=(const AnswerCount&) = delete;
    int n = 0;
    tw::EventToken tapped, judged;
};

/** A child's burst: `taps` taps at one screen point, each press `apart` seconds after the one before. */
void tapBurst(tw::HeadlessRunner& r, tw::Vec2 at, int taps, double apart) {
    auto& pointer = r.engine().system<tw::PointerSystem>();
    const double start = r.time();
    for (int k = 0; k < taps; ++k) {
        while (r.time() + tw::HeadlessRunner::kFrame < start + apart * k - 1e-6) r.frames(1);
        pointer.press(at);
        r.frames(1);
        pointer.release(at);
        r.frames(1);
    }
}

class SceneFlowTest : public ::testing::Test {
  protected:
    apptest::RealData data;
    tw::HeadlessRunner run;

    void SetUp() override { tapwise::registerScenes(run.engine()); }
    /** A tap once the screen has settled (a child looks before tapping again). */
    void tap(const std::string& name) {
        auto& pointer = run.engine().system<tw::PointerSystem>();
        while (pointer.settling()) run.frames(1);
        auto* obj = run.find(name);
        ASSERT_NE(obj, nullptr) << name << " in " << run.engine().sceneName();
        pointer.tapObject(obj);
        run.frames(1);
    }
    template <class T>
    size_t count() {
        return run.engine().findObjectsOfType<T>().size();
    }
};

TEST_F(SceneFlowTest, WalkThroughTheFourScenes) {
    run.load(tapwise::kFirstScene);
    run.frames(1);
    ASSERT_NE(MainAppManager::Instance(), nullptr);
    // The pointer is kept through all the scene changes. Comparing it later shows that the first
    // holder stayed and a newer copy did not take its place.
    auto* holder = MainAppManager::Instance();
    EXPECT_EQ(holder->getLevel(), 0);
    // The baseline is taken after one frame in the title and compared with the same scene on the
    // return visit.
    const size_t titleObjects = run.engine().aliveCount();

    tap("PlayButton");
    ASSERT_EQ(run.engine().sceneName(), "LevelScreenScene");
    for (int n = 1; n <= 12; ++n) EXPECT_NE(run.find("Category" + std::to_string(n)), nullptr) << n;
    EXPECT_NE(run.find("PlayAll"), nullptr);

    int setups = 0;
    // Subscribed before the tap so that the first question cannot be missed. The event is static
    // and the handler refers to a local, so the token is returned right after the wait.
    auto token = tapwise::GameDecider::OnGameSetup.subscribe([&](auto&, auto&) { ++setups; });
    tap("Category4");
    ASSERT_EQ(run.engine().sceneName(), "GameScene");
    // Long enough for the 0.1 s wait before the first question, which no one finishes, so a second
    // does not follow.
    run.advance(0.5);
    tapwise::GameDecider::OnGameSetup.unsubscribe(token);
    auto* manager = run.find("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->getComponent<tapwise::GameDecider>(), nullptr);
    EXPECT_NE(manager->getComponent<tapwise::AnswerVars>(), nullptr);
    EXPECT_EQ(manager->getComponent<tapwise::GameDecider>()->randomGame, 4);
    EXPECT_NE(run.find("gameboard"), nullptr) << "category 4 shows the board";
    EXPECT_TRUE(tapwise::QuestionManager::tmp);
    EXPECT_TRUE(tapwise::QuestionAnswerAudio::audioPlayer);
    auto* mascot = run.find("CharacterAvatarUI");
    ASSERT_NE(mascot, nullptr);
    EXPECT_NE(mascot->getComponent<tw::Animator>(), nullptr);
    // One question: either the drawn game starts, or (not built into this scene yet) the draw says so.
    EXPECT_EQ(setups + run.logs().count("no question started"), 1);
    // Ties the outcome to the games on the object: a question was set up exactly when
    // `hasGamesFor(4)` is true.
    EXPECT_EQ(setups == 1, manager->getComponent<tapwise::GameDecider>()->hasGamesFor(4));

    tap("HomeButton");
    ASSERT_EQ(run.engine().sceneName(), "LevelScreenScene");
    // A static reference that outlives the scene. It must test false once its object is gone, or
    // later code would use a dead source.
    EXPECT_FALSE(tapwise::QuestionAnswerAudio::audioPlayer) << "the closed scene's source is gone";

    tap("HomeButton");
    ASSERT_EQ(run.engine().sceneName(), "MenuScreenScene");
    // The tap's own frame opened the title with its second set of survivors. This further frame
    // lets those copies go before anything is counted.
    run.frames(1);
    EXPECT_EQ(MainAppManager::Instance(), holder) << "the second holder copy removed itself";
    EXPECT_EQ(holder->getLevel(), 4) << "the category survives a return to the title";
    EXPECT_EQ(count<MainAppManager>(), 1u);
    EXPECT_EQ(count<tapwise::MusicManager>(), 1u);
    EXPECT_EQ(count<tapwise::AudioManager>(), 1u);
    EXPECT_EQ(run.engine().aliveCount(), titleObjects) << "nothing piles up across scene changes";

    // Unlike `run.load`, this asks for the scene while the engine runs, and the next frame carries
    // it out.
    run.engine().loadScene("ProgressScene");
    run.frames(1);
    ASSERT_EQ(run.engine().sceneName(), "ProgressScene");
    tap("BackButton");
    ASSERT_EQ(run.engine().sceneName(), "LevelScreenScene");

    tap("PlayAll");
    ASSERT_EQ(run.engine().sceneName(), "GameScene");
    // 13 replaces the 4 kept from the earlier visit, on the same holder.
    EXPECT_EQ(holder->getLevel(), 13);
    run.advance(1.0);
    run.engine().quit();
    EXPECT_TRUE(run.engine().quitRequested());
}

TEST_F(SceneFlowTest, ADoubleTapOnAButtonThatChangesTheScreenDoesNotPressTheNextScreen) {
    // Play sits where a category button is on the category screen, and the two home buttons share a
    // spot: two presses 150 ms apart (frames of 50 ms here) must leave the child on the next screen.
    auto& pointer = run.engine().system<tw::PointerSystem>();
    auto& e = run.engine();
    const auto doubleTap = [&](tw::Vec2 at) {
        for (int n = 0; n < 2; ++n) {
            pointer.press(at);
            e.step(0.05);  // the press
            pointer.release(at);
            e.step(0.05);  // its release
            e.step(0.05);  // 150 ms from one press to the next
        }
        for (int i = 0; i < 20; ++i) e.step(0.05);  // a second to look
    };
    struct Case {
        const char* scene;  // where the double tap starts (after the title, for the survivors)
        const char* button;
        const char* after;  // where it must end
        bool buttonThere;   // whether a button of that screen lies under the spot
    } cases[] = {
        {"MenuScreenScene", "PlayButton", "LevelScreenScene", true},  // "Telling Time"
        {"GameScene", "HomeButton", "LevelScreenScene", true},        // its own home button
        {"LevelScreenScene", "HomeButton", "MenuScreenScene", false},
    };
    run.load(tapwise::kFirstScene);
    run.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        if (c.scene != std::string(tapwise::kFirstScene)) run.load(c.scene);
        run.frames(31);  // the screen is up and settled (a first question asked)
        auto* button = run.find(c.button);
        ASSERT_NE(button, nullptr);
        const tw::Vec2 at = tw::PointerSystem::screenCenterOf(*button);
        doubleTap(at);
        EXPECT_EQ(e.sceneName(), c.after);
        if (!c.buttonThere) continue;
        // What lies there on the new screen would have taken the second press.
        auto* there = pointer.pick(at);
        ASSERT_NE(there, nullptr) << "something of " << c.after << " lies under the spot";
        EXPECT_NE(there->getComponent<tapwise::TapBinding>(), nullptr) << there->name;
    }
    // Once settled, a single tap on that spot works again: the wait is short, not a lock.
    run.load("LevelScreenScene");
    run.frames(1);
    tap("HomeButton");
    EXPECT_EQ(e.sceneName(), "MenuScreenScene");
}

TEST_F(SceneFlowTest, ABurstOfTapsStaysOnTheScreenItBeganOn) {
    // Children tap in bursts: the taps after the one that changed the screen reach nothing the child has
    // not seen yet, however quick the burst, whatever lies under the spot on the new screen.
    auto& e = run.engine();
    struct Case {
        const char* scene;  // where the burst starts (after the title, for the survivors)
        const char* button;
        double apart;       // seconds from one of the four presses to the next
        const char* after;  // where it must end
    } cases[] = {
        {"GameScene", "HomeButton", 0.2, "LevelScreenScene"},  // not on to the title
        {"GameScene", "HomeButton", 0.1, "LevelScreenScene"},
        {"MenuScreenScene", "PlayButton", 0.1, "LevelScreenScene"},  // not into Telling Time
        {"StickerScene", "BackButton", 0.1, "ProgressScene"},        // not on to the categories
    };
    AnswerCount answers;
    run.load(tapwise::kFirstScene);
    run.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button + " every " + std::to_string(c.apart) + " s");
        MainAppManager::Instance()->setLevel(11);
        if (c.scene != e.sceneName()) run.load(c.scene);
        run.frames(31);  // the screen is up and settled (a first question asked)
        auto* button = run.find(c.button);
        ASSERT_NE(button, nullptr);
        const tw::Vec2 at = tw::PointerSystem::screenCenterOf(*button);
        answers.n = 0;
        tapBurst(run, at, 4, c.apart);
        run.advance(1.0);  // a second to look
        EXPECT_EQ(e.sceneName(), c.after);
        EXPECT_EQ(answers.n, 0);
        auto* there = run.engine().system<tw::PointerSystem>().pick(at);
        ASSERT_NE(there, nullptr) << "something of " << c.after << " lies under the spot";
        EXPECT_NE(there->getComponent<tapwise::TapBinding>(), nullptr) << there->name;
    }
}

TEST_F(SceneFlowTest, FourQuickTapsOnTellingTimeLeaveTheFirstQuestionToTheChild) {
    // Which game comes first follows the clock: several starts, so that some first question has one of
    // its answers right under the category's button.
    int answerUnderTheSpot = 0;
    for (int64_t minute = 0; minute < 8; ++minute) {
        SCOPED_TRACE("started at minute " + std::to_string(minute));
        tw::HeadlessRunner r(tw::HeadlessRunner::kDefaultBaseTicks + minute * 600'000'000LL);
        tapwise::registerScenes(r.engine());
        r.load(tapwise::kFirstScene);
        r.frames(1);
        MainAppManager::Instance()->setLevel(11);
        r.load("LevelScreenScene");
        r.frames(31);
        auto* button = r.find("Category11");
        ASSERT_NE(button, nullptr);
        const tw::Vec2 at = tw::PointerSystem::screenCenterOf(*button);
        AnswerCount answers;
        tapBurst(r, at, 4, 0.15);
        r.advance(1.0);
        EXPECT_EQ(r.engine().sceneName(), "GameScene");
        EXPECT_EQ(answers.n, 0) << "the first question is the child's to answer";
        if (auto* there = r.engine().system<tw::PointerSystem>().pick(at);
            there && there->getComponent<tapwise::NewTouch>())
            ++answerUnderTheSpot;
    }
    EXPECT_GT(answerUnderTheSpot, 0) << "no start put an answer under the spot: the burst met nothing";
}

// The title creates the holder and the button sound source, so opening the game scene directly
// leaves both missing. Each use must log a line and return.
TEST_F(SceneFlowTest, GameSceneWithoutTheTitleFirstLogsInsteadOfFailing) {
    run.load("GameScene");
    run.advance(1.0);
    EXPECT_TRUE(run.logs().contains("GameDecider: no MainAppManager holder; no question started"));
    tapwise::AudioManager::playPopButton();
    EXPECT_TRUE(run.logs().contains("AudioManager: no button sound source; button sound not played"));
}

TEST_F(SceneFlowTest, LayoutsFitTheScreenAndButtonsDoNotOverlap) {
    // Objects without a sprite are left out of the measuring below, so without the sprite files
    // there would be nothing to check.
    if (!data.ok()) GTEST_SKIP() << "the build's data folder (sprites) is not there";
    run.load(tapwise::kFirstScene);
    run.frames(1);
    for (const char* scene : {"MenuScreenScene", "LevelScreenScene", "GameScene", "ProgressScene",
                              "SettingScreen", "CreditScreen"}) {
        SCOPED_TRACE(scene);
        run.load(scene);
        // 40 frames are about 1.3 s, longer than the title's 1 s drop. During the drop the title
        // starts at height 14, outside the screen's 7.68.
        run.frames(40);  // past the title's drop and the first question's set-up
        std::vector<tw::SpriteRenderer::Bounds> buttons;
        for (auto* o : run.engine().objects()) {
            auto* sr = o->getComponent<tw::SpriteRenderer>();
            // Only root objects with a sprite are measured; children are left out.
            if (!sr || !sr->sprite || o->parent()) continue;
            auto b = sr->bounds();
            EXPECT_GE(b.min().x, -1e-3f) << o->name;
            EXPECT_GE(b.min().y, -1e-3f) << o->name;
            // The screen is 10.24 x 7.68 units with its origin at the lower left corner. The 0.001
            // allows for float rounding at the edges.
            EXPECT_LE(b.max().x, 10.24f + 1e-3f) << o->name;
            EXPECT_LE(b.max().y, 7.68f + 1e-3f) << o->name;
            if (o->getComponent<tapwise::TapBinding>()) buttons.push_back(b);
        }
        EXPECT_FALSE(buttons.empty());
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                // Two boxes are apart when a gap exists on at least one axis. Touching counts as
                // apart: a right edge at 3.0 against a left edge at 3.0 passes.
                bool apart =
                    buttons[i].max().x <= buttons[j].min().x || buttons[j].max().x <= buttons[i].min().x ||
                    buttons[i].max().y <= buttons[j].min().y || buttons[j].max().y <= buttons[i].min().y;
                EXPECT_TRUE(apart) << "buttons " << i << " and " << j << " overlap";
            }
    }
    // The question line sits at the top of the game screen, clear of the home button.
    run.load("GameScene");
    run.frames(1);
    auto* question = run.find("Canvas/QuestionText");
    ASSERT_NE(question, nullptr);
    // These are canvas units, not world units: y is measured from the top, and 512 is the middle
    // of the 1024 width. The left edge must lie beyond 120 to leave room for the home button.
    auto r = question->getComponent<tw::RectTransform>()->canvasRect();
    EXPECT_NEAR(r.y, 14.f, 0.5f);
    EXPECT_NEAR(r.x + r.w / 2, 512.f, 0.5f);
    EXPECT_GT(r.x, 120.f);
}

}  // namespace
