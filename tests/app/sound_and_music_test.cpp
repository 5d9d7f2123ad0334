// Right and wrong sounds, the button sound and the music switch, on the real
// title scene with the preference store in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/audio_fx.hpp"
#include "app/audio_manager.hpp"
#include "app/music_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/storage/prefs.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using tapwise::MusicManager;

class SoundTest : public ::testing::Test {
  protected:
    apptest::ClipFolder clips{"sound"};
    fs::path prefsDir;
    std::unique_ptr<tw::HeadlessRunner> run;

    void SetUp() override {
        clips.add("audio/music/theme", 2.0);
        clips.add("audio/fx/pop", 0.2);
        clips.add("audio/fx/correct", 0.5);
        clips.add("audio/fx/mini-wrong", 0.5);
        ASSERT_TRUE(clips.commit());
        prefsDir = clips.dir() / "user";
        tw::Prefs::open(prefsDir);
    }
    void TearDown() override {
        run.reset();
        tw::Prefs::close();
    }

    /** A fresh start of the app: a new engine, the store read again from disk, the title scene. */
    void startApp() {
        run.reset();
        tw::Prefs::close();
        tw::Prefs::open(prefsDir);
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::registerScenes(run->engine());
        run->load("MenuScreenScene");
        run->frames(1);
    }
    tw::AudioSource& music() { return *run->find("MusicManager")->getComponent<tw::AudioSource>(); }
    /** Exactly this line in the log. */
    bool logged(const std::string& line) {
        for (auto& l : run->logs().lines())
            if (l == line) return true;
        return false;
    }
};

TEST_F(SoundTest, MusicFollowsTheStoredSwitch) {
    struct Case {
        std::optional<int> stored;
        bool playing;
        bool status;
        int storedAfterStart;
    };
    const Case cases[] = {
        {std::nullopt, true, true, 1},  // first start: stored as on at once
        {1, true, true, 1},
        {2, false, false, 2},
        {7, false, false, 7},  // unknown: left as the scene set it (not playing, switch off)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        tw::Prefs::deleteAll();
        if (c.stored) tw::Prefs::setInt("music", *c.stored);
        startApp();
        EXPECT_TRUE(logged(std::to_string(c.stored.value_or(0)))) << "the stored value is logged";
        EXPECT_EQ(music().isPlaying(), c.playing);
        EXPECT_EQ(MusicManager::instance()->musicStatus, c.status);
        EXPECT_EQ(tw::Prefs::getInt("music"), c.storedAfterStart);
        EXPECT_EQ(run->engine().targetFrameRate(), 30);
    }
}

TEST_F(SoundTest, SwitchSurvivesARestartWithoutACleanQuit) {
    tw::Prefs::deleteAll();
    startApp();
    ASSERT_TRUE(MusicManager::instance()->musicStatus);
    // The settings screen switches the music off...
    MusicManager::instance()->musicStatus = false;
    music().stop();
    // ...and the app goes to the background, where the system kills it: no quit callback.
    run->engine().pause(true);
    EXPECT_EQ(tw::Prefs::getInt("music"), 2);
    startApp();
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(MusicManager::instance()->musicStatus);

    // Switched on again and quit cleanly.
    MusicManager::instance()->musicStatus = true;
    run->engine().quit();
    EXPECT_EQ(tw::Prefs::getInt("music"), 1);
    startApp();
    EXPECT_TRUE(music().isPlaying());

    // Coming back from the background stores nothing new.
    tw::Prefs::setInt("music", 2);
    run->engine().pause(false);
    EXPECT_EQ(tw::Prefs::getInt("music"), 2);
}

TEST_F(SoundTest, ReturningToTheTitleKeepsOneMusicPlayerPlayingOn) {
    tw::Prefs::deleteAll();
    startApp();
    auto* first = MusicManager::instance();
    auto& audio = run->engine().system<tw::AudioSystem>();
    const size_t musicStarts = audio.eventsOf("MusicManager").size();
    run->engine().loadScene("LevelScreenScene");
    run->frames(1);
    run->engine().loadScene("MenuScreenScene");
    run->frames(2);
    EXPECT_EQ(MusicManager::instance(), first);
    EXPECT_EQ(run->engine().findObjectsOfType<MusicManager>().size(), 1u);
    EXPECT_EQ(run->engine().findObjectsOfType<tapwise::AudioManager>().size(), 1u);
    EXPECT_EQ(audio.eventsOf("MusicManager").size(), musicStarts) << "no restart, no second music";
    EXPECT_TRUE(music().isPlaying());
    // A copy that removed itself does not store its switch at quit.
    run->engine().quit();
    EXPECT_EQ(tw::Prefs::getInt("music"), 1);
}

TEST_F(SoundTest, ButtonSoundRestartsAndAnnouncesItself) {
    startApp();
    EXPECT_TRUE(logged("AudioManager Started"));
    auto& audio = run->engine().system<tw::AudioSystem>();
    audio.clearEvents();
    tapwise::AudioManager::playPopButton();
    run->frames(2);
    tapwise::AudioManager::playPopButton();
    auto events = audio.eventsOf("AudioManager");
    ASSERT_EQ(audio.startedClips("AudioManager"), (std::vector<std::string>{"audio/fx/pop", "audio/fx/pop"}));
    EXPECT_GT(events.back().time, events.front().time);
}

TEST_F(SoundTest, RightAndWrongSoundsShareOneSourceAndRestart) {
    startApp();
    auto* fxObj = run->engine().createObject("AudioFx");
    auto* src = fxObj->addComponent<tw::AudioSource>();
    fxObj->addComponent<tapwise::AudioFx>();
    run->frames(1);  // it takes its source when it starts
    auto& audio = run->engine().system<tw::AudioSystem>();
    audio.clearEvents();
    tapwise::AudioFx::playCorrectAudio();
    tapwise::AudioFx::playCorrectAudio();
    EXPECT_EQ(audio.startedClips("AudioFx"),
              (std::vector<std::string>{"audio/fx/correct", "audio/fx/correct"}));
    tapwise::AudioFx::playWrongAudio();
    EXPECT_EQ(src->clip()->path, "audio/fx/mini-wrong");
    EXPECT_EQ(tapwise::AudioFx::correctFx->path, "audio/fx/correct");
    EXPECT_EQ(tapwise::AudioFx::wrongFx->path, "audio/fx/mini-wrong");

    run->engine().destroy(fxObj);
    run->frames(1);
    tapwise::AudioFx::playCorrectAudio();
    EXPECT_TRUE(logged("AudioFx: no audio source in this scene; the right-answer sound not played"));
}

}  // namespace
