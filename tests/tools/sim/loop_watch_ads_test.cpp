// The simulator's invariants around ads: a loop that goes on through ads breaks none; a question
// under an ad, a restart over a running question and a loop left stopped after a close are reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ads/ads_world.hpp"
#include "tools/sim/loop_watch.hpp"

namespace adstest {
namespace {

using tapwise::AdManager;

class LoopWatchAdsTest : public AdsWorld {
  protected:
    std::vector<std::string> reports;

    void SetUp() override {
        AdsWorld::SetUp();
        scriptNetworks = [this] {
            for (AdFormat f : {AdFormat::Interstitial, AdFormat::Video}) {
                bannerNet().script(f).autoClose = 1.5;
                childNet().script(f).autoClose = 1.5;
            }
        };
    }
    /** Plays `seconds` under the watch, calling `each` before every frame. */
    template <class F>
    tapwise::sim::LoopWatch& watchFor(tapwise::sim::LoopWatch& watch, double seconds, F each) {
        const double end = run->time() + seconds;
        while (run->time() < end) {
            each();
            run->frames(1);
            watch.afterFrame();
        }
        return watch;
    }
    bool reported(const std::string& text) const {
        for (const auto& r : reports)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LoopWatchAdsTest, ALoopThatGoesOnThroughAdsBreaksNothing) {
    openGame();
    ads().numberOfActivitiesBetweenAds = 1;  // an ad after every question
    tapwise::sim::LoopWatch watch(engine(), [this](const std::string& line) { reports.push_back(line); });
    watchFor(watch, 120.0, [] {});
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_GE(watch.ads(), 10);
    EXPECT_GE(watch.questions(), 20);
    EXPECT_EQ(StandInGame::mostAtOnce, 1);
}

TEST_F(LoopWatchAdsTest, AnAdThatDoesNotStopTheLoopIsReportedWhenTheNextQuestionStartsUnderIt) {
    openGame();
    ads().AdmobWeight = 99;
    bannerNet().script(AdFormat::Interstitial).autoClose = 5.0;
    tapwise::sim::LoopWatch watch(engine(), [this](const std::string& line) { reports.push_back(line); });
    ads().chooseNetwork();  // shows, but nothing waits for it
    ASSERT_TRUE(bannerNet().showing());
    watchFor(watch, 4.0, [] {});
    EXPECT_TRUE(reported("a question started under an ad on screen (SpellingGame)"));
}

TEST_F(LoopWatchAdsTest, ARestartOverARunningQuestionIsReported) {
    openGame();
    tapwise::sim::LoopWatch watch(engine(), [this](const std::string& line) { reports.push_back(line); });
    watchFor(watch, 2.5, [] {});  // the watch has seen the next question start
    ASSERT_EQ(StandInGame::setups, 2);
    ASSERT_TRUE(reports.empty());
    AdManager::OnLoopRestart.raise(ads());  // what a resume that forgot the loop was running does
    engine().find("GameManager")->getComponent<tapwise::GameDecider>()->decideWhichGame();
    watchFor(watch, 0.5, [] {});
    EXPECT_TRUE(
        reported("two questions running at once (the loop was restarted after an ad over a running one)"));
}

TEST_F(LoopWatchAdsTest, ALoopLeftStoppedAfterAnAdClosedIsReported) {
    openGame();
    ads().AdmobWeight = 99;
    tapwise::sim::LoopWatch watch(engine(), [this](const std::string& line) { reports.push_back(line); });
    makeDue();
    bool deaf = false;
    watchFor(watch, 6.0, [&] {
        // Once the ad is up, the manager stops listening: nobody hears the close.
        if (!deaf && bannerNet().showing()) {
            ads().setEnabled(false);
            deaf = true;
        }
    });
    ASSERT_TRUE(deaf);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reported("the question loop stayed stopped after an ad closed"));
}

}  // namespace
}  // namespace adstest
