#pragma once
// The ads as the app builds them: the title scene (which makes the ad manager
// with both drivers, the music and the probe) with identifiers set for the
// run, both network stand-ins answering at once, then a small game scene whose
// one stand-in game sends "QUESTIONOVER" and calls the loop 2 s after each
// set-up, so the loop's ad checks, the ads and the resume can be followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "ads/admob_controller.hpp"
#include "ads/super_awesome_script.hpp"
#include "app/answer_vars.hpp"
#include "app/app_settings.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/music_manager.hpp"
#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/adnet/child_directed_network.hpp"
#include "engine/audio/audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "engine/storage/settings.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace adstest {

namespace fs = std::filesystem;
using tw::adnet::AdFormat;
using tw::adnet::BannerInterstitialNetwork;
using tw::adnet::ChildDirectedNetwork;

/** The placements and units the runs use (the stand-ins accept anything that is set). */
inline constexpr int kBannerPlacement = 11;
inline constexpr int kInterstitialPlacement = 12;
inline constexpr int kVideoPlacement = 13;

/**
 * The one game of category 8 in the test scene: each question lasts
 * `seconds`, then sends "QUESTIONOVER" 1.0 and calls the loop. Counts its
 * questions and how many ran at once.
 */
class StandInGame final : public tapwise::QuizGame {
  public:
    StandInGame() : QuizGame("SpellingGame") {}
    static inline double seconds = 2.0;
    static inline int setups = 0;
    static inline int running = 0;
    static inline int mostAtOnce = 0;
    static void reset() { setups = running = mostAtOnce = 0; }

    void SetupQuestion() override {
        ++setups;
        mostAtOnce = std::max(mostAtOnce, ++running);
        startRoutine(finish());
    }

  private:
    tw::Routine finish() {
        co_await tw::WaitSeconds{seconds};
        --running;
        engine().dispatcher().send("QUESTIONOVER", 1.0f);
        gameObject().getComponent<tapwise::GameDecider>()->decideWhichGame();
    }
};

class AdsWorld : public ::testing::Test {
  protected:
    apptest::RealData data;
    std::unique_ptr<tw::HeadlessRunner> run;
    fs::path dataDir;
    /** Scripts the stand-ins further before the title scene is built (so before the first loads). */
    std::function<void()> scriptNetworks;

    void SetUp() override {
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
        tw::Settings::set("bannerNetworkBannerUnit", "unit-banner");
        tw::Settings::set("bannerNetworkInterstitialUnit", "unit-interstitial");
        tw::Settings::set("childNetworkBannerPlacement", std::to_string(kBannerPlacement));
        tw::Settings::set("childNetworkInterstitialPlacement", std::to_string(kInterstitialPlacement));
        tw::Settings::set("childNetworkVideoPlacement", std::to_string(kVideoPlacement));
        dataDir =
            fs::temp_directory_path() / ("tapwise-ads-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        tw::AppData::setFolder(dataDir);
        StandInGame::reset();
        StandInGame::seconds = 2.0;
    }
    void TearDown() override {
        run.reset();
        tw::AppData::setFolder({});
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
    }

    /** A new run with the title scene open and started; `musicOn` is the stored switch. */
    void openTitle(bool musicOn = true) {
        run.reset();
        StandInGame::reset();
        tw::Prefs::setInt("music", musicOn ? 1 : 2);
        run = std::make_unique<tw::HeadlessRunner>();
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Video}) {
            bannerNet().script(f).latency = 0;
            childNet().script(f).latency = 0;
        }
        if (scriptNetworks) scriptNetworks();
        tapwise::registerScenes(run->engine());
        run->engine().registerScene("AdsGame", [](tw::Engine& e) {
            e.createObject("MainAppManager")->addComponent<tapwise::MainAppManager>();
            e.createObject("gameboard");
            auto* m = e.createObject("GameManager");
            m->addComponent<tapwise::AnswerVars>();
            m->addComponent<tapwise::GameDecider>();
            m->addComponent<StandInGame>();
        });
        run->load("MenuScreenScene");
        run->frames(1);
    }

    /**
     * The title, then the test game scene once the set-up's second has passed
     * and both networks have their ads: the first question is running.
     */
    void openGame(bool musicOn = true) {
        openTitle(musicOn);
        networkUp();
        run->advance(1.2);
        tapwise::MainAppManager::Instance()->setLevel(8);
        run->load("AdsGame");
        ASSERT_TRUE(stepUntil([] { return StandInGame::setups == 1; }, 1.0));
    }

    tw::Engine& engine() { return run->engine(); }
    BannerInterstitialNetwork& bannerNet() { return run->engine().system<BannerInterstitialNetwork>(); }
    ChildDirectedNetwork& childNet() { return run->engine().system<ChildDirectedNetwork>(); }
    tapwise::AdManager& ads() { return *tapwise::AdManager::instance(); }
    tapwise::AdmobController& admob() { return *ads().gameObject().getComponent<tapwise::AdmobController>(); }
    tapwise::SuperAwesomeScript& childDriver() {
        return *ads().gameObject().getComponent<tapwise::SuperAwesomeScript>();
    }

    /** What the probe reports when it reaches its address. */
    void networkUp() { engine().dispatcher().send("OnNetWorkCheck", true); }
    /** Makes an ad due (with the threshold the scene set). */
    void makeDue() { engine().dispatcher().send("QUESTIONOVER", 100.0f); }

    /** Steps one frame at a time until `done` or `maxSeconds` of simulated time; whether it held. */
    template <class F>
    bool stepUntil(F done, double maxSeconds = 30) {
        const double end = run->time() + maxSeconds;
        while (!done()) {
            if (run->time() > end) return false;
            run->frames(1);
        }
        return true;
    }

    /** Whether the recorded audio has a start or a stop of the music since `since`. */
    bool musicEvent(bool start, double since) {
        for (const auto& ev : engine().system<tw::AudioSystem>().eventsOf("MusicManager"))
            if (ev.start == start && ev.time >= since - 1e-9) return true;
        return false;
    }
};

}  // namespace adstest
