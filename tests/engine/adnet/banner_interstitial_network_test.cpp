// The stand-in banner-and-interstitial network: reports a frame later at the earliest, the
// journal of calls with their extras, scripted fills and closes, and owners that go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/backend/headless/runner.hpp"

using namespace tw;
using namespace tw::adnet;

namespace {

// Tests step time through run and let the callbacks append to seen, so a comparison of that one
// list checks which reports came, in what order and, where the frame number is recorded, when. run
// is declared before net because net is a reference taken from its engine.
class BannerNetworkTest : public ::testing::Test {
  protected:
    BannerNetworkTest() {
        net.script(AdFormat::Banner).latency = 0;
        net.script(AdFormat::Interstitial).latency = 0;
    }
    std::vector<std::string> seen;
    HeadlessRunner run;
    BannerInterstitialNetwork& net = run.engine().system<BannerInterstitialNetwork>();
    AdRequest request = AdRequest::Builder().addExtra("max_ad_content_rating", "G").build();

    // Loaded and closed entries carry the frame number, so tests that don't care about timing
    // compare only the start of the string. The lambdas write into the fixture, which outlives the
    // ads local to a test.
    void watch(InterstitialAd& ad) {
        ad.setOnAdLoaded([this] { seen.push_back("loaded@" + std::to_string(run.engine().frameCount())); });
        ad.setOnAdFailedToLoad([this](const std::string& m) { seen.push_back("failed: " + m); });
        ad.setOnAdOpening([this] { seen.push_back("opening"); });
        ad.setOnAdFailedToShow([this](const std::string& m) { seen.push_back("failedToShow: " + m); });
        ad.setOnAdClosed([this] { seen.push_back("closed@" + std::to_string(run.engine().frameCount())); });
    }
};

TEST_F(BannerNetworkTest, ReportsComeAtTheStartOfALaterFrameAfterTheScriptedLatency) {
    // The expected frame is the latency times 30, with a minimum of one: 0.1 gives 3, 0.5 gives
    // 15, and 0 still waits for frame 1.
    struct Case {
        double latency;
        int frame;  // frames after the load in which the report arrives
    } cases[] = {{0, 1}, {0.1, 3}, {0.5, 15}, {1.0, 30}};
    for (const auto& c : cases) {
        net.script(AdFormat::Interstitial).latency = c.latency;
        InterstitialAd ad("unit-i");
        watch(ad);
        seen.clear();
        // The frame count keeps growing from case to case, so the expectation is relative to this
        // start. The wait below gives up after 100 frames, and a missing report then fails the
        // comparison instead of hanging the test.
        const long long at = run.engine().frameCount();
        ad.loadAd(request);
        EXPECT_TRUE(seen.empty()) << "never inside the call";
        EXPECT_EQ(ad.state(), PlacementState::Loading);
        while (seen.empty() && run.engine().frameCount() < at + 100) run.frames(1);
        EXPECT_EQ(seen, std::vector<std::string>{"loaded@" + std::to_string(at + c.frame)}) << c.latency;
        EXPECT_TRUE(ad.isLoaded());
    }
}

TEST_F(BannerNetworkTest, EveryLoadIsJournalledWithTheExtrasOfItsRequest) {
    BannerView banner("unit-b", AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    InterstitialAd inter("unit-i");
    banner.loadAd(request);
    inter.loadAd(request);
    // This load comes while the previous one is still pending and is journalled all the same. A
    // key added twice keeps its last value, so "a" ends as "2".
    inter.loadAd(AdRequest::Builder().addExtra("a", "1").addExtra("a", "2").build());
    // No frame has run: the journal is written during the calls, not when their reports arrive.
    auto loads = net.calls("banner.load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].target, "unit-b");
    EXPECT_EQ(loads[0].extras, (std::map<std::string, std::string>{{"max_ad_content_rating", "G"}}));
    auto iloads = net.calls("interstitial.load");
    ASSERT_EQ(iloads.size(), 2u);
    EXPECT_EQ(iloads[0].extras.at("max_ad_content_rating"), "G");
    EXPECT_EQ(iloads[1].extras, (std::map<std::string, std::string>{{"a", "2"}}));
    auto created = net.calls("banner.create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].extras.at("size"), "adaptive full width");
    EXPECT_EQ(created[0].extras.at("position"), "bottom");
}

TEST_F(BannerNetworkTest, ScriptedOutcomesOfLoads) {
    struct Case {
        LoadOutcome outcome;
        std::string unit;
        std::string expected;
        PlacementState after;
    } cases[] = {
        {LoadOutcome::Fill, "unit-i", "loaded", PlacementState::Loaded},
        {LoadOutcome::NoFill, "unit-i", "failed: No fill", PlacementState::Idle},
        {LoadOutcome::Error, "unit-i", "failed: Network error", PlacementState::Idle},
        {LoadOutcome::Fill, "", "failed: Invalid ad unit: none given", PlacementState::Idle},
    };
    // Each case gets a new ad, so the state left by one outcome can't affect the next. In the last
    // case the script says Fill but the empty unit still fails, so the unit check outranks the
    // script.
    for (const auto& c : cases) {
        net.script(AdFormat::Interstitial).outcome = c.outcome;
        InterstitialAd ad(c.unit);
        watch(ad);
        seen.clear();
        ad.loadAd(request);
        run.frames(1);
        ASSERT_EQ(seen.size(), 1u);
        // Only the prefix is compared, since a fill is logged as "loaded@" plus a frame number.
        EXPECT_EQ(seen[0].substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(ad.state(), c.after) << c.expected;
    }
}

TEST_F(BannerNetworkTest, ShowingClosingAndFailingToShow) {
    InterstitialAd ad("unit-i");
    watch(ad);
    // Even a refusal that is known at once is reported in the next frame, not inside show().
    ad.show();  // not loaded
    EXPECT_TRUE(seen.empty());
    run.frames(1);
    EXPECT_EQ(seen, std::vector<std::string>{"failedToShow: Not loaded"});
    EXPECT_FALSE(net.showing());

    seen.clear();
    ad.loadAd(request);
    run.frames(1);
    ad.show();
    EXPECT_TRUE(net.showing());
    EXPECT_EQ(ad.state(), PlacementState::Showing);
    ad.loadAd(request);  // a load while on screen adds nothing
    run.frames(1);
    const long long closedAt = run.engine().frameCount();
    EXPECT_TRUE(net.closeNow());
    EXPECT_FALSE(net.showing());
    EXPECT_EQ(ad.state(), PlacementState::Idle);
    EXPECT_FALSE(net.closeNow()) << "nothing left to close";
    run.frames(2);
    // With closedAt = N, the load was reported in frame N-1 and the opening in frame N. closeNow()
    // ran between frames, so its report lands in N+1. The second of the two frames would expose a
    // repeated close or a report from the ignored load.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded@" + std::to_string(closedAt - 1), "opening",
                                              "closed@" + std::to_string(closedAt + 1)}));

    // A scripted failure spends the ad; the show after it works again.
    seen.clear();
    ad.loadAd(request);
    run.frames(1);
    net.failNextShow();
    ad.show();
    EXPECT_FALSE(net.showing());
    ad.loadAd(request);
    run.frames(1);
    ad.show();
    EXPECT_TRUE(net.showing());
    run.frames(1);
    // The list now holds loaded, failedToShow, loaded, opening. The failed show was queued before
    // the second load, so it sits at index 1.
    EXPECT_EQ(seen[1], "failedToShow: The ad could not be shown");
    EXPECT_EQ(seen.back(), "opening");
}

TEST_F(BannerNetworkTest, AnInterstitialClosesItselfWhenScripted) {
    net.script(AdFormat::Interstitial).autoClose = 2.0;
    InterstitialAd ad("unit-i");
    watch(ad);
    ad.loadAd(request);
    run.frames(1);
    ad.show();
    // The two steps straddle the scripted 2.0 seconds: 1.9 is still short of it, 2.1 is past it.
    run.advance(1.9);
    EXPECT_TRUE(net.showing());
    run.advance(0.2);
    EXPECT_FALSE(net.showing());
    // One more frame lets the report of the close come through.
    run.frames(1);
    EXPECT_EQ(seen.back().substr(0, 7), "closed@");
}

TEST_F(BannerNetworkTest, ASecondCallbackReplacesTheFirst) {
    InterstitialAd ad("unit-i");
    int first = 0, second = 0;
    ad.setOnAdLoaded([&] { ++first; });
    ad.setOnAdLoaded([&] { ++second; });
    ad.loadAd(request);
    run.frames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // After this the second load must leave the counter at 1.
    ad.clearCallbacks();
    ad.loadAd(request);
    run.frames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(BannerNetworkTest, TheBannerStripShowsWhileShownAndLoaded) {
    BannerView banner("unit-b", AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    int loaded = 0;
    banner.setOnAdLoaded([&] { ++loaded; });
    auto& spots = run.engine().system<AdPlaceholders>();
    // The request to show is remembered: the strip appears once the fill arrives, with no further
    // show().
    banner.show();  // allowed before any ad: nothing to see yet
    EXPECT_FALSE(banner.visible());
    banner.loadAd(request);
    EXPECT_FALSE(banner.visible());
    run.frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner.visible());
    EXPECT_EQ(spots.strips().size(), 1u);
    banner.hide();
    EXPECT_FALSE(banner.visible());
    EXPECT_TRUE(spots.strips().empty());
    banner.show();  // shown again without a new load
    EXPECT_TRUE(banner.visible());

    // The banner is on screen with an ad when this refresh fails, so the failure must reach the
    // callback without taking the strip down.
    net.script(AdFormat::Banner).outcome = LoadOutcome::NoFill;
    std::string failure;
    banner.setOnAdFailedToLoad([&](const std::string& m) { failure = m; });
    banner.loadAd(request);
    run.frames(1);
    EXPECT_EQ(failure, "No fill");
    EXPECT_TRUE(banner.visible()) << "a failed refresh keeps the ad it has";

    banner.destroy();
    EXPECT_FALSE(banner.visible());
    // Unlike hide(), destroy() is final for this banner: showing it again brings nothing back.
    banner.show();
    EXPECT_FALSE(banner.visible());
}

TEST_F(BannerNetworkTest, OwnersThatGoTakeTheirAdsAndReportsWithThem) {
    net.script(AdFormat::Interstitial).latency = 0.5;
    int reports = 0;
    {
        InterstitialAd pending("unit-i");
        pending.setOnAdLoaded([&] { ++reports; });
        pending.loadAd(request);
        EXPECT_EQ(net.pendingReports(), 1u);
    }
    // One second is well past the 0.5 latency, so the report would have come by now had the ad
    // lived.
    run.advance(1);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(net.reports().empty()) << "nothing is reported for an ad that is gone";

    net.script(AdFormat::Interstitial).latency = 0;
    {
        InterstitialAd shown("unit-i");
        shown.setOnAdClosed([&] { ++reports; });
        shown.loadAd(request);
        run.frames(1);
        shown.show();
        EXPECT_TRUE(net.showing());
        BannerView banner("unit-b", AdSize::Banner, AdPosition::Top);
        banner.loadAd(request);
        banner.show();
        run.frames(1);
        EXPECT_TRUE(banner.visible());
    }
    // Leaving the scope ended both the open panel and the strip with no closeNow() or destroy().
    // The frames below confirm that the close callback, which refers to a local of this test, is
    // not called for an ad whose owner is gone.
    EXPECT_FALSE(net.showing());
    EXPECT_FALSE(run.engine().system<AdPlaceholders>().panelOpen());
    EXPECT_TRUE(run.engine().system<AdPlaceholders>().strips().empty());
    run.frames(2);
    EXPECT_EQ(reports, 0);

    // A handle that outlives its engine does nothing, and does not crash.
    InterstitialAd survivor;
    {
        HeadlessRunner other;
        survivor = InterstitialAd("unit-i");
        // No frame runs before the inner engine goes, so this load is still unanswered when the
        // handle loses its engine.
        survivor.loadAd(request);
    }
    survivor.loadAd(request);
    survivor.show();
    EXPECT_FALSE(survivor.isLoaded());
}

}  // namespace
