// The child-directed network's driver over its stand-in: the set-up, the shared readiness flag and
// the report handlers, showing, the banner's resume, and the paced retry of failed loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ads/ads_world.hpp"

namespace adstest {
namespace {

using tapwise::AdManager;
using tapwise::SuperAwesomeScript;
using tw::adnet::AdEvent;
using tw::adnet::LoadOutcome;

class SuperAwesomeTest : public AdsWorld {
  protected:
    // Counts by adding the comparison's result, 1 for a match and 0 otherwise, over the whole
    // dispatcher history.
    int sent(const std::string& message) {
        int n = 0;
        for (const auto& s : engine().dispatcher().history()) n += s.message == message;
        return n;
    }
    // Keeps the targets in call order, so comparing the whole vector checks how many calls were
    // made as well as their values.
    std::vector<std::string> targets(const std::string& call) {
        std::vector<std::string> out;
        for (const auto& c : childNet().calls(call)) out.push_back(c.target);
        return out;
    }
};

TEST_F(SuperAwesomeTest, EnablingSetsTheLibraryUpAndLoadsVideoAndInterstitial) {
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode" : "test mode off");
        openTitle();
        // A second driver on an object of its own, configured before it is enabled.
        auto* other = engine().createObject("OtherDriver");
        // An active object would enable the component as soon as it is added, before its
        // placements and test mode are set. While inactive it waits for setActive(true) below.
        other->setActive(false);
        auto* driver = other->addComponent<SuperAwesomeScript>();
        driver->TestMode = testMode;
        driver->placementIdVideo = 21;
        driver->placementIdInterstitial = 22;
        // The title screen's own driver has already made its calls; clearing them leaves just
        // those of the second driver.
        childNet().clearJournal();
        other->setActive(true);
        EXPECT_EQ(childNet().calls("interstitial.testMode").size(), testMode ? 1u : 0u);
        EXPECT_EQ(childNet().calls("video.testMode").size(), testMode ? 1u : 0u);
        EXPECT_EQ(childNet().calls("banner.testMode").size(), testMode ? 1u : 0u);
        EXPECT_EQ(targets("banner.configuration"), std::vector<std::string>{"production"});
        EXPECT_EQ(targets("interstitial.orientation"), std::vector<std::string>{"landscape"});
        EXPECT_EQ(targets("video.orientation"), std::vector<std::string>{"landscape"});
        EXPECT_EQ(targets("video.closeButton"), std::vector<std::string>{"on"});
        EXPECT_EQ(targets("video.load"), std::vector<std::string>{"21"});
        EXPECT_EQ(targets("interstitial.load"), std::vector<std::string>{"22"});
        EXPECT_TRUE(childNet().calls("banner.load").empty()) << "the banner waits for the manager";
        // The loads have only been asked for at this point. The flag stays down until a report
        // arrives, and no frame has run since enabling.
        EXPECT_FALSE(driver->canShowAds);
        engine().destroy(other);
        run->frames(1);
    }
}

TEST_F(SuperAwesomeTest, TheSharedFlagFollowsTheLastReportOfEitherFormat) {
    openTitle();
    auto& d = childDriver();
    // The steps run on one driver without a reset, so the flag carries over from row to row. The
    // second row shows the consequence of sharing it: the interstitial's failure lowers the flag
    // that the video's load had just raised. Empty and Clicked leave it as it was and log nothing.
    struct Step {
        bool video;
        AdEvent event;
        bool flag;
        const char* logged;
    } steps[] = {
        {true, AdEvent::Loaded, true, "Ad loaded for 13"},
        {false, AdEvent::FailedToLoad, false, "adFailedToLoad for 12"},  // the video is still loaded
        {false, AdEvent::Loaded, true, "Ad loaded for 12"},
        {true, AdEvent::Shown, true, "adShown for 13"},
        {true, AdEvent::FailedToShow, false, "adFailedToShow for 13"},
        {false, AdEvent::Loaded, true, "Ad loaded for 12"},
        {false, AdEvent::Empty, true, nullptr},
        {false, AdEvent::Clicked, true, nullptr},
        {true, AdEvent::Closed, false, "adClicked for 13"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.video ? "video " : "interstitial ") +
                     std::string(tw::adnet::toString(s.event)));
        // Each step must produce its own line; "Ad loaded for 12" occurs twice in the table and
        // would otherwise be found from the earlier step.
        run->logs().clear();
        if (s.video)
            d.videoReport(kVideoPlacement, s.event);
        else
            d.interstitialReport(kInterstitialPlacement, s.event);
        EXPECT_EQ(d.canShowAds, s.flag);
        if (s.logged) {
            EXPECT_TRUE(run->logs().contains(s.logged));
        } else {
            EXPECT_TRUE(run->logs().lines().empty());
        }
    }
}

TEST_F(SuperAwesomeTest, ReportsAskForTheSamePlacementAgain) {
    struct Case {
        AdEvent event;
        bool loadsAtOnce;
        int closes;
    } cases[] = {
        {AdEvent::Shown, true, 0},   {AdEvent::FailedToShow, true, 0},
        {AdEvent::Closed, true, 1},  {AdEvent::FailedToLoad, false, 0},  // paced: see the retry test
        {AdEvent::Loaded, false, 0}, {AdEvent::Ended, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(tw::adnet::toString(c.event)));
        // Opening the title again for each case keeps one report's reload or pending retry from
        // counting in the next.
        openTitle();
        run->frames(1);
        int closes = 0;
        auto token = SuperAwesomeScript::AdsClosed.subscribe([&] { ++closes; });
        const size_t loads = childNet().calls("video.load").size();
        childDriver().videoReport(kVideoPlacement, c.event);
        // AdsClosed belongs to the class and outlives this pass of the loop, while the handler
        // refers to the local `closes`. It has to be removed before that variable goes out of
        // scope.
        SuperAwesomeScript::AdsClosed.unsubscribe(token);
        EXPECT_EQ(childNet().calls("video.load").size(), loads + (c.loadsAtOnce ? 1 : 0));
        if (c.loadsAtOnce) {
            EXPECT_EQ(childNet().calls("video.load").back().target, std::to_string(kVideoPlacement));
        }
        EXPECT_EQ(closes, c.closes);
    }
}

TEST_F(SuperAwesomeTest, ShowingAVideoOrAnInterstitial) {
    for (bool video : {true, false}) {
        for (bool musicOn : {true, false}) {
            SCOPED_TRACE(std::string(video ? "video" : "interstitial") +
                         (musicOn ? ", music on" : ", music off"));
            openTitle(musicOn);
            // The load reports arrive in this frame and raise the flag that showing depends on.
            run->frames(1);
            ASSERT_TRUE(childDriver().canShowAds);
            const double at = run->time();
            const std::string format = video ? "video" : "interstitial";
            const size_t loads = childNet().calls(format + ".load").size();
            (video ? AdManager::ShowSuperAVideo : AdManager::ShowSuperAInterstitual).raise();
            EXPECT_TRUE(childNet().showing());
            // The flag drops even though a new load has just been requested, because that load's
            // report has not come in yet.
            EXPECT_FALSE(childDriver().canShowAds);
            EXPECT_EQ(sent(video ? "SUPERAWESOMEVIDEOSHOWN" : "SUPERAWESOMEINTERSTITIALSHOWN"), 1);
            EXPECT_EQ(musicEvent(false, at), musicOn);
            EXPECT_EQ(childNet().calls(format + ".load").size(), loads + 1) << "a load follows at once";

            int closes = 0;
            auto token = SuperAwesomeScript::AdsClosed.subscribe([&] { ++closes; });
            ASSERT_TRUE(childNet().closeNow());
            // Gives the close report its frames to reach the driver while the handler is still
            // subscribed.
            run->frames(2);
            SuperAwesomeScript::AdsClosed.unsubscribe(token);
            EXPECT_EQ(closes, 1);
            const std::string placement = std::to_string(video ? kVideoPlacement : kInterstitialPlacement);
            EXPECT_TRUE(run->logs().contains("adClicked for " + placement));
            EXPECT_EQ(childNet().calls(format + ".load").back().target, placement);
        }
    }
}

TEST_F(SuperAwesomeTest, AShowWithTheFlagDownShowsNothingAndAsksBothFormatsToLoad) {
    openTitle();
    run->frames(1);
    // The frame above let the ads load, so the flag is forced down to reach the refusal path with
    // ads that are actually there.
    childDriver().canShowAds = false;
    const size_t videoLoads = childNet().calls("video.load").size();
    const size_t interstitialLoads = childNet().calls("interstitial.load").size();
    AdManager::ShowSuperAVideo.raise();
    EXPECT_FALSE(childNet().showing());
    EXPECT_TRUE(run->logs().contains("Fail Show SA Video"));
    EXPECT_TRUE(run->logs().contains("Fail Show SA Interstitial"));
    EXPECT_TRUE(run->logs().contains("Now trying to Load SA Video"));
    EXPECT_TRUE(run->logs().contains("Now trying to Load SA Interstitial"));
    EXPECT_EQ(childNet().calls("video.load").size(), videoLoads + 1);
    // Just the video was requested, yet the refusal asks for both formats, matching the flag they
    // share.
    EXPECT_EQ(childNet().calls("interstitial.load").size(), interstitialLoads + 1);
}

TEST_F(SuperAwesomeTest, AFailedLoadIsRetriedAfterAWaitThatDoublesUpToAMinute) {
    tw::Settings::set("childNetworkInterstitialPlacement", "0");  // only the video is asked for
    // Installed before the title opens so that the very first load, made at enabling, already
    // fails and starts the series of waits.
    scriptNetworks = [this] { childNet().script(AdFormat::Video).outcome = LoadOutcome::Error; };
    openTitle();
    // The video's loads, from the one at enabling: 1, 2, 4, ... s apart (and the frame its report
    // takes), then a minute.
    std::vector<double> gaps;
    while (gaps.size() < 9) {
        run->frames(1);
        auto loads = childNet().calls("video.load");
        // One gap needs two loads, so n gaps need n + 1. With no gap recorded, a single load is
        // not enough (1 > 1 fails), and the second one gives the first gap.
        if (loads.size() > gaps.size() + 1) gaps.push_back(loads.back().time - loads[loads.size() - 2].time);
    }
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    // The wait runs from the failure report, which comes a frame after the load, so the first gap
    // is 1 + 1/30 s. Half a frame of tolerance tells neighbouring frames apart. The seventh wait
    // would double from 32 to 64 and is held at 60.
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i] + 1.0 / 30, 0.5 / 30) << i;
    EXPECT_GE(run->logs().count("adFailedToLoad for 13"), 9);

    // Once it loads, the next failure waits a second again.
    childNet().script(AdFormat::Video).outcome = LoadOutcome::Fill;
    // Longer than the longest wait of 60 s, so the retry still pending from the loop has gone out
    // and been filled.
    run->advance(61.0);
    ASSERT_TRUE(childDriver().canShowAds);
    EXPECT_EQ(childDriver().retryDelay(AdFormat::Video, kVideoPlacement), SuperAwesomeScript::kFirstRetry);
    childNet().script(AdFormat::Video).outcome = LoadOutcome::Error;
    AdManager::ShowSuperAVideo.raise();  // shown, and a load right after fails
    ASSERT_TRUE(childNet().closeNow());
    run->frames(2);
    // Counted after the failed load, so the wait below ends only on a further one. The wide
    // tolerance covers the frames between the failure report and `failedAt`.
    const size_t after = childNet().calls("video.load").size();
    const double failedAt = run->time();
    ASSERT_TRUE(stepUntil([&] { return childNet().calls("video.load").size() > after; }, 5.0));
    EXPECT_NEAR(childNet().calls("video.load").back().time - failedAt, 1.0, 2.5 / 30);
}

TEST_F(SuperAwesomeTest, TheResumeReplacesABannerThatHasNoAdWithAFreshOne) {
    openTitle();
    ads().admobBanner = false;
    ads().saBanner = true;
    AdManager::SuperAStartBanners.raise();  // no ad yet: loaded, and shown by its report
    EXPECT_TRUE(run->logs().contains("Show SA Banner is False"));
    run->frames(1);
    ASSERT_TRUE(childDriver().banner.visible());
    EXPECT_TRUE(run->logs().contains("Banner Event loaded"));

    // Hidden for an ad: closed, and with it its ad.
    childDriver().OnTEmpHideBannerAds();
    EXPECT_FALSE(childDriver().banner.visible());
    const auto made = childNet().calls("banner.create").size();
    // Clearing makes calls[0] below the first thing the resume does. `made` is read before this,
    // as the journal forgets the earlier creation.
    childNet().clearJournal();
    childDriver().OnTEmpShowBannerAds();
    auto calls = childNet().calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, "banner.close") << "the old banner goes first";
    EXPECT_EQ(childNet().calls("banner.create").size(), 1u);
    EXPECT_EQ(targets("banner.load"), std::vector<std::string>{std::to_string(kBannerPlacement)});
    EXPECT_GE(made, 1u);
    run->frames(1);
    EXPECT_TRUE(childDriver().banner.visible());
    // A second strip here would mean the old banner was left on screen beneath the new one.
    EXPECT_EQ(engine().system<tw::adnet::AdPlaceholders>().strips().size(), 1u) << "one strip, the new one";

    // With its ad still there it is simply shown again.
    childNet().clearJournal();
    // The banner now holds an ad and was not hidden, so this call takes the other path and keeps
    // the existing object.
    childDriver().OnTEmpShowBannerAds();
    EXPECT_TRUE(childNet().calls("banner.create").empty());
}

}  // namespace
}  // namespace adstest
