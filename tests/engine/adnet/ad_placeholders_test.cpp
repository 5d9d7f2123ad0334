// The placeholders the stand-in networks put on screen: a full-screen panel that takes every
// press away from the scene beneath, its close button, and banner strips.
#include <gtest/gtest.h>

#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/adnet/child_directed_network.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/ui_system.hpp"
#include "tests/engine/input/input_fixture.hpp"

using namespace tw;
using namespace tw::adnet;

namespace {

class AdPlaceholdersTest : public twtest::InputTest {
  protected:
    // Zero latency lets a load report within the next frame, which showAd() relies on. The body
    // can use net and ad because their initialisers have already run.
    AdPlaceholdersTest() {
        net.script(AdFormat::Interstitial).latency = 0;
        net.script(AdFormat::Banner).latency = 0;
        ad.setOnAdClosed([this] { ++closed; });
    }
    BannerInterstitialNetwork& net = e.system<BannerInterstitialNetwork>();
    AdPlaceholders& spots = e.system<AdPlaceholders>();
    InterstitialAd ad{"unit-i"};
    AdRequest request = AdRequest::Builder().build();
    int closed = 0;

    void showAd() {
        ad.loadAd(request);
        run.frames(1);
        ad.show();
        ASSERT_TRUE(net.showing());
        run.frames(1);  // its objects start
        waitForTheSettle();
    }
    /** Steps until a press reaches something again (a panel opening or closing settles the pointer). */
    void waitForTheSettle() {
        while (pointer.settling()) run.frames(1);
    }
};

TEST_F(AdPlaceholdersTest, APanelTakesEveryPressAndItsCloseButtonEndsTheAd) {
    box("under", {0, 0, 0}, {20, 20});  // covers the whole view
    run.frames(1);
    pointer.tapObject(e.find("under"));
    run.frames(2);
    EXPECT_EQ(pointerEvents().size(), 2u) << "reachable while no ad is up";
    events.clear();

    showAd();
    ASSERT_NE(spots.panelObject(), nullptr);
    EXPECT_EQ(spots.panelObject()->name, "AdPanel");
    for (Vec2 at : {Vec2{512, 384}, Vec2{5, 5}, Vec2{1019, 763}}) {
        pointer.move(at);
        pointer.press(at);
        pointer.release(at);
        run.frames(2);
    }
    EXPECT_TRUE(pointerEvents().empty()) << "nothing reaches the scene under the panel";
    EXPECT_EQ(net.calls("interstitial.click").size(), 3u) << "a tap on the panel is a click on the ad";
    EXPECT_TRUE(net.showing());

    e.system<UISystem>().tap(spots.closeButton());
    run.frames(1);  // the press
    EXPECT_TRUE(net.showing());
    run.frames(1);  // the release on the button closes it; the report waits for the next frame
    EXPECT_FALSE(net.showing());
    EXPECT_EQ(closed, 0);
    run.frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(e.find("AdPanel"), nullptr);

    waitForTheSettle();
    pointer.tapObject(e.find("under"));
    run.frames(2);
    EXPECT_EQ(pointerEvents().size(), 2u) << "the scene takes presses again";
}

TEST_F(AdPlaceholdersTest, ABurstOfTapsAsAPanelOpensOrClosesClicksNothing) {
    // A child tapping the scene when an ad comes up: the rest of the burst must not click the ad.
    box("under", {0, 0, 0}, {20, 20});
    run.frames(1);
    const Vec2 at{512, 384};
    const auto burst = [&](int taps) {
        double last = 0;
        const double start = e.time();
        for (int k = 0; k < taps; ++k) {
            while (e.time() + HeadlessRunner::kFrame < start + 0.15 * k - 1e-6) run.frames(1);
            pointer.move(at);
            pointer.press(at);
            run.frames(1);
            last = e.time();
            pointer.release(at);
            run.frames(1);
        }
        return last;
    };
    ad.loadAd(request);
    run.frames(1);
    ad.show();
    ASSERT_TRUE(net.showing());
    const double last = burst(4);
    EXPECT_TRUE(net.calls("interstitial.click").empty()) << "the burst went on as the panel opened";
    EXPECT_TRUE(pointerEvents().empty());
    // The first tap 0.3 s after the last one is the child's own, on what it now sees.
    while (e.time() + HeadlessRunner::kFrame < last + PointerSystem::kSettle - 1e-6) run.frames(1);
    burst(1);
    EXPECT_EQ(net.calls("interstitial.click").size(), 1u);

    // Closed by the network (its own timer): the taps on the panel that go on reach nothing beneath it.
    waitForTheSettle();
    EXPECT_TRUE(net.closeNow());
    run.frames(1);
    burst(4);
    EXPECT_TRUE(pointerEvents().empty()) << "the scene under the closed panel took none of the burst";
}

TEST_F(AdPlaceholdersTest, PanelAndStripsAreDrawnAboveEverythingAndSurviveSceneLoads) {
    e.registerScene("next", [](Engine& en) { en.createObject("thing"); });
    BannerView banner("unit-b", AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    banner.loadAd(request);
    // Shown before its fill has arrived; the first frame inside showAd() delivers the banner's
    // load together with the interstitial's.
    banner.show();
    showAd();
    e.loadScene("next");
    run.frames(1);
    EXPECT_NE(e.find("AdPanels/AdPanel"), nullptr);
    EXPECT_NE(e.find("AdBanners/AdBanner"), nullptr);
    const auto& items = e.system<RenderSystem>().rebuild().items;
    ASSERT_FALSE(items.empty());
    bool sawTitle = false;
    for (const auto& it : items) sawTitle = sawTitle || it.text == "Advertisement";
    EXPECT_TRUE(sawTitle);
    EXPECT_EQ(items.back().screenSpace, true);
    // A banner that comes up while a panel is open stays beneath the panel.
    BannerView late("unit-late", AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    late.loadAd(request);
    late.show();
    run.frames(1);
    ASSERT_TRUE(late.visible());
    const auto& after = e.system<RenderSystem>().rebuild().items;
    // Positions in the item list stand for drawing order, and -1 means not found. Comparing the
    // last strip with the first panel title covers every pairing of the two. The match is on the
    // whole text, so a strip does not count as a panel title, and a missing panel fails the
    // comparison because lastStrip is at least 0.
    long lastStrip = -1, firstPanel = -1;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].text == "Advertisement \xc2\xb7 banner") lastStrip = static_cast<long>(i);
        if (after[i].text == "Advertisement" && firstPanel < 0) firstPanel = static_cast<long>(i);
    }
    ASSERT_GE(lastStrip, 0);
    EXPECT_LT(lastStrip, firstPanel);

    // Only one full-screen ad at a time, whichever network asks.
    auto& child = e.system<ChildDirectedNetwork>();
    child.script(AdFormat::Video).latency = 0;
    child.videos().load(5);
    run.frames(1);
    child.videos().play(5);
    // The refused play does not use up the video: once the other network's ad is closed, the same
    // play(5) succeeds without a second load.
    EXPECT_FALSE(child.showing());
    EXPECT_TRUE(net.closeNow());
    child.videos().play(5);
    EXPECT_TRUE(child.showing());
}

}  // namespace
