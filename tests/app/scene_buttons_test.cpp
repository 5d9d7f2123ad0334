// The scene buttons (Play, category, home, general), the pulsing home
// button, the dropping title, the screen scaler and the question counter.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/home_btn_pressed.hpp"
#include "app/main_app_manager.hpp"
#include "app/title_tween.hpp"
#include "app/touch_controller.hpp"
#include "app/unreached/score_manager.hpp"
#include "app/unreached/screen_scaler.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/text_mesh.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

// Runs the real scenes and presses their buttons through the pointer system. Every scene is
// reached by way of the title, because the holder and the sound objects are made there and survive
// later loads. `openAt` replaces the runner, so object pointers taken earlier are dead afterwards.
class ButtonTest : public ::testing::Test {
  protected:
    // Declared before `run`, so it is constructed first and destroyed last, and the data outlasts
    // the engine that uses it.
    apptest::RealData data;
    std::unique_ptr<tw::HeadlessRunner> run;

    /** Opens the title (which makes the survivors), then `scene`. */
    void openAt(const std::string& scene) {
        run.reset();  // the old runner puts the system clock back when it goes
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::registerScenes(run->engine());
        run->load("MenuScreenScene");
        run->frames(1);
        // The title is already open at this point; loading it a second time would create second
        // copies of the survivors.
        if (scene != "MenuScreenScene") {
            run->load(scene);
            run->frames(1);
        }
    }
    // The frame after the tap carries out a scene change that the button asked for, so callers can
    // check `sceneName()` right away. A missing object ends this helper only, not the calling
    // test.
    void tap(const std::string& name) {
        auto* obj = run->find(name);
        ASSERT_NE(obj, nullptr) << name;
        run->engine().system<tw::PointerSystem>().tapObject(obj);
        run->frames(1);
    }
    // A running total of the clips started on "AudioManager". Tests compare it with a value taken
    // before the tap, so earlier sounds do not matter.
    size_t pops() { return run->engine().system<tw::AudioSystem>().startedClips("AudioManager").size(); }
};

TEST_F(ButtonTest, PlayAndHomeButtonsSendOneSceneOverBeforeTheLoad) {
    struct Case {
        const char* scene;
        const char* button;
        const char* next;
    };
    for (const Case& c : {Case{"MenuScreenScene", "PlayButton", "LevelScreenScene"},
                          Case{"LevelScreenScene", "HomeButton", "MenuScreenScene"},
                          Case{"GameScene", "HomeButton", "LevelScreenScene"}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        openAt(c.scene);
        // A snapshot taken inside the message handler. Once `tap` returns, the sound, the message
        // and the load have all happened and their order can no longer be seen.
        struct Seen {
            float value;
            bool loadAsked;
            size_t popsSoFar;
        };
        std::vector<Seen> seen;
        const size_t popsBefore = pops();
        auto token = run->engine().dispatcher().add("OnSceneOver", [&](const tw::Value& v) {
            // A message without a number is recorded as -1 and fails the check for 1.
            // `pendingScene()` is still empty if the load has not been asked for.
            seen.push_back({v.floatOr(-1), run->engine().pendingScene().has_value(), pops()});
        });
        tap(c.button);
        ASSERT_EQ(seen.size(), 1u) << "exactly one OnSceneOver per tap";
        EXPECT_FLOAT_EQ(seen[0].value, 1.0f);
        EXPECT_FALSE(seen[0].loadAsked) << "sent before the new scene is asked for";
        EXPECT_EQ(seen[0].popsSoFar, popsBefore + 1) << "after the button sound has started";
        EXPECT_EQ(run->engine().sceneName(), c.next);
        // The handler refers to `seen`, which ends with this pass of the loop, so it is removed
        // first.
        run->engine().dispatcher().remove(token);
    }
}

TEST_F(ButtonTest, CategoryButtonsStoreTheirNumberAndOpenTheGameScene) {
    // Numbers 1 to 12 are the "Category" tiles and 13 is "PlayAll". Each pass gets a fresh runner,
    // so the log line and the stored level cannot come from an earlier button.
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE(n);
        openAt("LevelScreenScene");
        int sceneOvers = 0;
        auto token = run->engine().dispatcher().add("OnSceneOver", [&](const tw::Value&) { ++sceneOvers; });
        const size_t popsBefore = pops();
        tap(n == 13 ? "PlayAll" : "Category" + std::to_string(n));
        EXPECT_TRUE(run->logs().contains("Button " + std::to_string(n) + " Pressed"));
        EXPECT_EQ(pops(), popsBefore + 1);
        EXPECT_EQ(sceneOvers, 0) << "a category button sends no message";
        EXPECT_EQ(tapwise::MainAppManager::Instance()->getLevel(), n);
        EXPECT_EQ(run->engine().sceneName(), "GameScene");
        run->engine().dispatcher().remove(token);
    }
}

TEST_F(ButtonTest, CategoryLabelsShareOneSizeAndFitTheirTiles) {
    openAt("LevelScreenScene");
    std::vector<tw::TextMesh*> labels;
    for (int n = 1; n <= 13; ++n) {
        tw::GameObject* tile = run->find(n == 13 ? "PlayAll" : "Category" + std::to_string(n));
        ASSERT_NE(tile, nullptr) << n;
        // The text mesh sits on a child of the tile, not on the tile itself. The count of 13 below
        // guards the comparisons, which would pass on an empty list.
        for (tw::GameObject* child : tile->children())
            if (auto* mesh = child->getComponent<tw::TextMesh>()) labels.push_back(mesh);
    }
    ASSERT_EQ(labels.size(), 13u);
    for (const tw::TextMesh* label : labels) {
        SCOPED_TRACE(label->text);
        EXPECT_EQ(label->pixelSize(), labels.front()->pixelSize()) << "one size for every label";
        const tw::Vec2 size = label->textSize();
        EXPECT_LE(size.x, label->rectSize.x) << "fits the width of its box";
        EXPECT_LE(size.y, label->rectSize.y) << "and its height";
    }
}

TEST_F(ButtonTest, GeneralButtonOpensItsSceneAndAnUnknownNameStays) {
    openAt("ProgressScene");
    const size_t popsBefore = pops();
    tap("BackButton");
    EXPECT_EQ(pops(), popsBefore + 1);
    EXPECT_EQ(run->engine().sceneName(), "LevelScreenScene");

    // A scene name the build lacks: the sound plays, the scene stays, the engine says why.
    auto* obj = run->engine().createObject("Odd");
    // Calls the handler directly, without a tap, since no button in the scenes leads to this name.
    obj->addComponent<tapwise::TouchController>()->changeScene("NoSuchScene");
    run->frames(1);
    EXPECT_EQ(run->engine().sceneName(), "LevelScreenScene");
    EXPECT_TRUE(run->logs().contains("NoSuchScene"));
}

TEST_F(ButtonTest, HomeButtonPulsesBetweenTheTwoScales) {
    openAt("GameScene");
    auto* home = run->find("HomeButton");
    ASSERT_NE(home, nullptr);
    EXPECT_NEAR(home->transform().localScale().x, 0.85f, 1e-4);
    EXPECT_FLOAT_EQ(home->transform().localScale().z, 1.f);
    // At 30 frames per second, 18 frames are 0.6 s, half a pulse, when the scale is smallest.
    // Another 18 complete the 1.2 s cycle. Only x and y change; z stays 1.
    run->frames(18);  // 0.6 s
    EXPECT_NEAR(home->transform().localScale().x, 0.75f, 1e-3);
    EXPECT_NEAR(home->transform().localScale().y, 0.75f, 1e-3);
    run->frames(18);  // 1.2 s
    EXPECT_NEAR(home->transform().localScale().x, 0.85f, 1e-3);
    EXPECT_FLOAT_EQ(home->transform().localScale().z, 1.f);
}

TEST_F(ButtonTest, TitleDropsFromHeightFourteen) {
    openAt("MenuScreenScene");
    auto* title = run->find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->transform().position().y, 14.f) << "jumps up at once";
    EXPECT_FLOAT_EQ(title->transform().position().x, 5.12f);
    // One second is 30 frames, and the extra one makes sure the drop has ended before the exact
    // height is checked.
    run->frames(31);
    EXPECT_NEAR(title->transform().position().y, 5.3f, 1e-4) << "back in its place after 1 s";
}

/** Reads the camera's size in its update, which runs before the scaler's (created earlier). */
class SizeProbe : public tw::Component {
  public:
    // Must be set before the first frame, because `update` uses it without a null test.
    tw::Camera* cam = nullptr;
    // One entry per frame, so the index is the frame number counted from 0.
    std::vector<float> sizes;
    void update() override { sizes.push_back(cam->orthographicSize); }
};

// The ratios are the fitted size over 1024 x 768, and the camera size is the fitted height over
// 200. Without a board, 1920 x 1080 gives 1.875, 1.40625 and 5.4. With a 4:3 board the fitted area
// is 1440 x 1080, so both ratios are 1.40625. On 560 x 780 the width is the limit: the board is
// 560 x 420, giving 0.546875 twice and 2.1.
TEST(ScreenScalerTest, FitsTheLayoutToTheScreen) {
    struct Case {
        int w, h;
        float widthRatio, heightRatio, size;
        float boardAspect = 0;  // with the app's 4:3 board, the screen it fits to is the board
    };
    for (const Case& c :
         {Case{2048, 1536, 2.f, 2.f, 7.68f}, Case{1920, 1080, 1.875f, 1.40625f, 5.4f},
          Case{1024, 768, 1.f, 1.f, 3.84f}, Case{1920, 1080, 1.40625f, 1.40625f, 5.4f, 4.f / 3.f},
          Case{560, 780, 0.546875f, 0.546875f, 2.1f, 4.f / 3.f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        tw::HeadlessRunner run;
        // Screen size and board shape are static, and both are set before the scaler starts so
        // that it measures this case.
        tw::Screen::setSize(c.w, c.h);
        tw::Screen::setBoardAspect(c.boardAspect);
        auto& e = run.engine();
        auto* camObj = e.createObject("Main Camera");
        auto* cam = camObj->addComponent<tw::Camera>();
        // Created before the scaler so that its update comes first in the frame. `sizes[0]`
        // therefore shows the size from the start step, before the scaler's first update changes
        // it.
        auto* probe = e.createObject("Probe")->addComponent<SizeProbe>();
        probe->cam = cam;
        auto* scalerObj = e.createObject("Scaler");
        auto* scaler = scalerObj->addComponent<tapwise::ScreenScaler>();
        scaler->camera = camObj;
        run.frames(2);
        ASSERT_EQ(probe->sizes.size(), 2u);
        EXPECT_FLOAT_EQ(probe->sizes[0], 3.84f) << "the size set at start holds until the first update";
        EXPECT_FLOAT_EQ(scaler->provideWidthRatio(), c.widthRatio);
        EXPECT_FLOAT_EQ(scaler->provideHeightRatio(), c.heightRatio);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
        EXPECT_EQ(scalerObj->transform().localScale(), (tw::Vec3{c.widthRatio, c.heightRatio, 1.f}));
        EXPECT_EQ(tapwise::ScreenScaler::Instance(), scaler);

        auto* second = e.createObject("Scaler 2");
        second->addComponent<tapwise::ScreenScaler>();
        run.frames(1);
        EXPECT_EQ(run.find("Scaler 2"), nullptr) << "a second scaler removes itself";
        EXPECT_EQ(tapwise::ScreenScaler::Instance(), scaler);
    }
    // The static screen values outlive the runners, so they are put back for the tests that
    // follow.
    tw::Screen::setSize(1024, 768);
    tw::Screen::setBoardAspect(0);
}

TEST(ScoreManagerTest, SixthQuestionShowsSixOfFiveAndOpensTheProgressScene) {
    tw::HeadlessRunner run;
    tapwise::registerScenes(run.engine());
    run.engine().registerScene("Counter", [](tw::Engine& e) {
        auto* obj = e.createObject("Score");
        obj->addComponent<tw::TextMesh>()->text = "0/5";
        obj->addComponent<tapwise::ScoreManager>();
    });
    run.load("Counter");
    auto* score = tapwise::ScoreManager::Instance();
    ASSERT_NE(score, nullptr);
    auto* text = run.find("Score")->getComponent<tw::TextMesh>();
    for (int n = 1; n <= 5; ++n) {
        score->increaseQuestionNumber();
        EXPECT_EQ(text->text, std::to_string(n) + "/5");
        // Checked after each of the first five calls: reaching "5/5" must not yet ask for the next
        // scene.
        EXPECT_FALSE(run.engine().pendingScene()) << n;
    }
    score->increaseQuestionNumber();
    EXPECT_EQ(text->text, "6/5");
    // The scene is only asked for here. The counter's object lives until the next frame, which is
    // why it can still be reset and its text read below.
    EXPECT_EQ(run.engine().pendingScene(), std::optional<std::string>("ProgressScene"));
    score->resetQuestionNumber();
    EXPECT_EQ(score->questionNumber, 0);
    EXPECT_EQ(text->text, "6/5") << "a reset leaves the text";
    run.frames(1);
    EXPECT_EQ(run.engine().sceneName(), "ProgressScene");
    // `score` and `text` point into the closed scene by now, so the check goes through
    // `Instance()`.
    EXPECT_EQ(tapwise::ScoreManager::Instance(), nullptr) << "the closed scene's counter is gone";
}

}  // namespace
