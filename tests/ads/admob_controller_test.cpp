// The banner-and-interstitial network's driver over its stand-in: the set-up and the requests, the
// banner's start, hide and show, showing an interstitial (music, message, the reload 3.0 s later)
// and what comes back to the ad manager.
#include <gtest/gtest.h>

#include <string>

#include "tests/ads/ads_world.hpp"

namespace adstest {
namespace {

using tapwise::AdManager;
using tapwise::AdmobController;

class AdmobControllerTest : public AdsWorld {
  protected:
    /** The sends of one message so far. */
    int sent(const std::string& message) {
        int n = 0;
        for (const auto& s : engine().dispatcher().history()) n += s.message == message;
        return n;
    }
};

TEST_F(AdmobControllerTest, SetUpMakesBothAdsWithTheGeneralAudienceRequestAndLoadsTheInterstitial) {
    openTitle();
    auto created = bannerNet().calls("banner.create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].target, "unit-banner");
    EXPECT_EQ(created[0].extras.at("size"), "adaptive full width");
    EXPECT_EQ(created[0].extras.at("position"), "bottom");
    auto loads = bannerNet().calls("interstitial.load");
    ASSERT_EQ(loads.size(), 1u) << "the interstitial at once, the banner not yet";
    EXPECT_EQ(loads[0].target, "unit-interstitial");
    EXPECT_EQ(loads[0].extras.at("max_ad_content_rating"), "G");
    EXPECT_TRUE(bannerNet().calls("banner.load").empty());
    run->frames(1);
    EXPECT_TRUE(admob().admobInterstitualReceived);

    // One second after the set-up: the banner is allowed and shown, then loaded with the same extras.
    run->advance(1.0);
    auto bannerLoads = bannerNet().calls("banner.load");
    ASSERT_EQ(bannerLoads.size(), 1u);
    EXPECT_EQ(bannerLoads[0].extras.at("max_ad_content_rating"), "G");
    // The show may carry the same simulated time as the load; the 1e-9 lets equal times pass,
    // which a plain less-than would refuse.
    EXPECT_LT(bannerNet().calls("banner.show")[0].time, bannerLoads[0].time + 1e-9);
    EXPECT_TRUE(run->logs().contains("Starting BAnners"));
    EXPECT_TRUE(run->logs().contains("Init Admob"));
    run->frames(1);
    EXPECT_TRUE(admob().bannerView.visible());
    EXPECT_TRUE(run->logs().contains("banner Ad Loaded  "));
}

TEST_F(AdmobControllerTest, NoAdUnitMeansNothingIsRequested) {
    // Both units are emptied before openTitle(), because the driver's set-up already runs inside
    // it.
    tw::Settings::set("bannerNetworkBannerUnit", "");
    tw::Settings::set("bannerNetworkInterstitialUnit", "");
    openTitle();
    // Goes past the one-second mark at which a configured banner would be loaded, so a late
    // request would be seen too.
    run->advance(1.5);
    EXPECT_TRUE(bannerNet().calls("banner.load").empty());
    EXPECT_TRUE(bannerNet().calls("interstitial.load").empty());
    EXPECT_FALSE(admob().admobInterstitualReceived);
}

TEST_F(AdmobControllerTest, TheBannerHidesAndComesBackWithoutANewLoad) {
    openTitle();
    run->advance(1.2);
    ASSERT_TRUE(admob().bannerView.visible());
    const size_t loads = bannerNet().calls("banner.load").size();
    admob().OnTempHideBanner();
    EXPECT_FALSE(admob().bannerView.visible());
    admob().OnTempShowBanner();
    EXPECT_TRUE(admob().bannerView.visible());
    EXPECT_EQ(bannerNet().calls("banner.load").size(), loads);

    // A later load report while allowed shows it again too.
    admob().OnTempHideBanner();
    // Starts a new load while the banner is hidden; it is the report of that load, delivered in
    // the next frame, that makes the banner visible again.
    admob().HandleInitAds();
    run->frames(1);
    EXPECT_TRUE(admob().bannerView.visible());

    // A banner that fails to load hands over to the other network's banner.
    bannerNet().script(AdFormat::Banner).outcome = tw::adnet::LoadOutcome::Error;
    // The other network may already have loaded a banner by now, so the check is for one load more
    // than this count, not for exactly one.
    const size_t childLoads = childNet().calls("banner.load").size();
    admob().HandleInitAds();
    run->frames(1);
    EXPECT_TRUE(run->logs().contains("Banner Failed to load: Network error"));
    EXPECT_EQ(childNet().calls("banner.load").size(), childLoads + 1);
}

TEST_F(AdmobControllerTest, ShowingStopsTheMusicSendsTheMessageAndReloadsOnce3SecondsLater) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        openTitle(musicOn);
        run->advance(1.2);  // past the set-up's preload
        ASSERT_TRUE(admob().admobInterstitualReceived);
        // Taken just before the show, so that a music stop from the set-up is not mistaken for the
        // one the interstitial causes.
        const double at = run->time();
        const size_t loads = bannerNet().calls("interstitial.load").size();
        AdManager::ShowAdmobInterstitual.raise();
        EXPECT_TRUE(run->logs().contains("Showing AdmobInterstitual"));
        EXPECT_TRUE(bannerNet().showing());
        EXPECT_FALSE(admob().admobInterstitualReceived);
        // The history belongs to this round's engine, so the second round also expects 1 and not
        // 2.
        EXPECT_EQ(sent("ADMOBINTERSTITIALSHOWN"), 1);
        // With the music switched off there is nothing to stop, so a stop is expected in the first
        // round and none in the second.
        EXPECT_EQ(musicEvent(false, at), musicOn);

        // At 30 frames a second the delay is 90 frames: after 89 the count must be unchanged, and
        // the next frame adds exactly one load.
        run->frames(89);  // 2.97 s
        EXPECT_EQ(bannerNet().calls("interstitial.load").size(), loads);
        run->frames(1);  // 3.0 s
        EXPECT_EQ(bannerNet().calls("interstitial.load").size(), loads + 1);
        ASSERT_TRUE(bannerNet().closeNow());
        // Longer than the reload delay, so a second reload set off by the close would be counted
        // here.
        run->advance(5.0);
        EXPECT_EQ(bannerNet().calls("interstitial.load").size(), loads + 1) << "closing asks for none";
        EXPECT_TRUE(run->logs().contains("OnClose Ads"));
    }
}

TEST_F(AdmobControllerTest, ASecondShowWithNothingLoadedAsksForALoadAndHandsOver) {
    openTitle();
    run->frames(1);
    int notLoaded = 0;
    auto token = AdmobController::InterstitualNotLoaded.subscribe([&] { ++notLoaded; });
    // Uses up the interstitial loaded at the set-up. No frame runs before the second show, so the
    // delayed reload has not come and that show finds nothing loaded.
    AdManager::ShowAdmobInterstitual.raise();
    const size_t loads = bannerNet().calls("interstitial.load").size();
    const size_t videoPlays = childNet().calls("video.play").size();
    AdManager::ShowAdmobInterstitual.raise();
    // The event is static and the listener refers to a local variable, so it has to be removed
    // before the test returns.
    AdmobController::InterstitualNotLoaded.unsubscribe(token);
    EXPECT_EQ(notLoaded, 1);
    EXPECT_TRUE(run->logs().contains("No Ad Loaded "));
    EXPECT_EQ(bannerNet().calls("interstitial.load").size(), loads + 1);
    // The one show is the first; the second must not reach the network without a loaded ad.
    EXPECT_EQ(bannerNet().calls("interstitial.show").size(), 1u);
    EXPECT_EQ(childNet().calls("video.play").size(), videoPlays + 1) << "the manager's fallback: the video";
}

TEST_F(AdmobControllerTest, LoadFailuresClearTheFlagAndAreNotRetriedByTheDriver) {
    bool first = true;
    for (auto outcome : {tw::adnet::LoadOutcome::Error, tw::adnet::LoadOutcome::NoFill}) {
        openTitle();
        bannerNet().script(AdFormat::Interstitial).outcome = outcome;
        run->advance(1.2);  // past the set-up's preload
        admob().HandleLoadAdmobInterstitual();
        run->frames(1);
        EXPECT_FALSE(admob().admobInterstitualReceived);
        EXPECT_TRUE(run->logs().contains(first ? "Interstitial Failed to load: Network error"
                                               : "Interstitial Failed to load: No fill"));
        const size_t loads = bannerNet().calls("interstitial.load").size();
        // Well past the 3.0 s that a reload after a show would take, so a retry by the driver
        // would raise the count.
        run->advance(10.0);
        EXPECT_EQ(bannerNet().calls("interstitial.load").size(), loads);
        first = false;
    }
}

}  // namespace
}  // namespace adstest
