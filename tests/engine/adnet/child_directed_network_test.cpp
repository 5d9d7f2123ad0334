// The stand-in child-directed network: per-placement states and their reports, videos that end
// by themselves, handlers that replace each other, and banner instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adnet/child_directed_network.hpp"
#include "engine/backend/headless/runner.hpp"

using namespace tw;
using namespace tw::adnet;

namespace {

// Drives the simulated ad network through one frame-stepped headless engine and compares what it
// reports with exact text. A test calls load, play or close, checks the state at once, then runs a
// frame, because reports reach the handler in a later frame and not inside the call. The handlers
// made by the fixture write into one shared list of events, which tests clear between phases.
// Apart from handlers, the network keeps a journal of calls and reports that tests read by name,
// such as "interstitial.load". A callback stays registered while its Registration lives, so tests
// hold it in a local variable.
constexpr int kInter = 111, kVideo = 222, kBanner = 333;

// Starts each test with latency 0 for the three formats, so a load is answered in the very next
// frame unless a test scripts otherwise.
class ChildNetworkTest : public ::testing::Test {
  protected:
    ChildNetworkTest() {
        for (auto f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Video}) net.script(f).latency = 0;
    }
    // Declared before the engine and so destroyed after it, because recorder's callbacks write
    // here through the captured fixture.
    std::vector<std::string> events;
    HeadlessRunner run;
    // Has to come after run, since members are initialised in declaration order and this reference
    // is taken from run's engine.
    ChildDirectedNetwork& net = run.engine().system<ChildDirectedNetwork>();

    // Gives lines such as "i111 loaded": prefix, placement, blank, event name. The prefix is
    // captured by value because the callback outlives this call, and it tells modules apart when
    // several share the list.
    AdCallback recorder(std::string prefix) {
        return [this, prefix](int p, AdEvent e) {
            events.push_back(prefix + std::to_string(p) + " " + std::string(toString(e)));
        };
    }
};

// Walks one placement through its whole cycle. The rows depend on their order, as each starts from
// the state the row before left after its frame: "load" is Loading right after the call and Loaded
// one frame later, which "load while loaded" needs.
TEST_F(ChildNetworkTest, PlacementStatesAndTheirReports) {
    Registration reg = net.interstitials().setCallback(recorder("i"));
    auto& m = net.interstitials();
    struct Step {
        const char* what;
        std::function<void()> act;
        PlacementState state;               // right after the call
        std::vector<std::string> reported;  // in the next frame
    } steps[] = {
        {"play while idle", [&] { m.play(kInter); }, PlacementState::Idle, {"i111 failedToShow"}},
        {"load", [&] { m.load(kInter); }, PlacementState::Loading, {"i111 loaded"}},
        {"load while loaded", [&] { m.load(kInter); }, PlacementState::Loaded, {"i111 alreadyLoaded"}},
        {"play", [&] { m.play(kInter); }, PlacementState::Showing, {"i111 shown"}},
        {"load while showing", [&] { m.load(kInter); }, PlacementState::Showing, {}},
        {"play while showing", [&] { m.play(kInter); }, PlacementState::Showing, {"i111 failedToShow"}},
        {"close", [&] { EXPECT_TRUE(net.closeNow()); }, PlacementState::Idle, {"i111 closed"}},
        {"no placement", [&] { m.load(0); }, PlacementState::Idle, {"i0 failedToLoad"}},
    };
    for (auto& s : steps) {
        events.clear();
        s.act();
        EXPECT_TRUE(events.empty()) << s.what << ": reports never come inside the call";
        // The last row loads placement 0, so its state is asked for 0 and not for kInter. Wrapping
        // the name in std::string compares the text, where two const char pointers would compare
        // addresses.
        EXPECT_EQ(m.state(s.what == std::string("no placement") ? 0 : kInter), s.state) << s.what;
        run.frames(1);
        EXPECT_EQ(events, s.reported) << s.what;
    }
    EXPECT_FALSE(m.hasAdAvailable(kInter));
    // Refused calls are journalled too: the four are the plain load, the ones while loaded and
    // while showing, and the one for placement 0. The two failedToShow reports come from playing
    // while idle and while showing.
    EXPECT_EQ(net.calls("interstitial.load").size(), 4u);
    EXPECT_EQ(net.reports("interstitial.failedToShow").size(), 2u);
}

// Expects latency to be counted in frames of 1/30 second: 0.2 s is 6 frames and 1.0 s is 30, while
// latency 0 still takes 1 frame. Only a fill leaves the placement Loaded; the other outcomes
// return it to Idle.
TEST_F(ChildNetworkTest, ScriptedFillsAndLatencies) {
    struct Case {
        LoadOutcome outcome;
        double latency;
        std::string reported;
        PlacementState after;
        int frames;
    } cases[] = {
        {LoadOutcome::Fill, 0, "v222 loaded", PlacementState::Loaded, 1},
        {LoadOutcome::NoFill, 0.2, "v222 empty", PlacementState::Idle, 6},
        {LoadOutcome::Error, 1.0, "v222 failedToLoad", PlacementState::Idle, 30},
    };
    for (const auto& c : cases) {
        HeadlessRunner fresh;  // placements start idle
        auto& n = fresh.engine().system<ChildDirectedNetwork>();
        n.script(AdFormat::Video).outcome = c.outcome;
        n.script(AdFormat::Video).latency = c.latency;
        // Declared after fresh, so it is released before that engine goes. The recorder still
        // writes into the fixture's events, though the network is another one.
        Registration r = n.videos().setCallback(recorder("v"));
        events.clear();
        n.videos().load(kVideo);
        int frames = 0;
        // The limit of 100 turns a report that never comes into a failed comparison instead of an
        // endless loop.
        while (events.empty() && frames < 100) {
            fresh.frames(1);
            ++frames;
        }
        EXPECT_EQ(events, std::vector<std::string>{c.reported});
        EXPECT_EQ(frames, c.frames) << c.reported;
        EXPECT_EQ(n.videos().state(kVideo), c.after);
    }
}

TEST_F(ChildNetworkTest, AVideoEndsByItselfOrClosesOnItsButton) {
    Registration reg = net.videos().setCallback(recorder("v"));
    auto& v = net.videos();
    auto& spots = run.engine().system<AdPlaceholders>();
    net.script(AdFormat::Video).autoClose = 3.0;

    v.load(kVideo);
    run.frames(1);
    v.play(kVideo);
    EXPECT_EQ(spots.closeButton(), nullptr) << "no close button until it is switched on";
    // The video is scripted to end after 3.0 s: at 2.9 it still shows, at 3.1 it is gone. The
    // extra frame afterwards lets the last reports arrive before the list is compared.
    run.advance(2.9);
    EXPECT_TRUE(net.showing());
    run.advance(0.2);
    EXPECT_FALSE(net.showing());
    run.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"v222 loaded", "v222 shown", "v222 ended", "v222 closed"}));

    events.clear();
    v.enableCloseButton();
    v.load(kVideo);
    run.frames(1);
    v.play(kVideo);
    ASSERT_NE(spots.closeButton(), nullptr);
    EXPECT_TRUE(net.closeNow());
    run.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"v222 loaded", "v222 shown", "v222 closed"}))
        << "closed early: no ended";

    // A video scripted never to end and set without a close button still gets one.
    v.disableCloseButton();
    // Leaves autoClose without a value, so the video has no end of its own and the button is the
    // way out.
    net.script(AdFormat::Video).autoClose.reset();
    v.load(kVideo);
    run.frames(1);
    v.play(kVideo);
    EXPECT_NE(spots.closeButton(), nullptr);
}

// The lists are declared before the registrations, so they outlive the callbacks that hold
// references to them.
TEST_F(ChildNetworkTest, ASecondCallbackReplacesTheFirstAndOnlyTheCurrentOneUnregisters) {
    std::vector<std::string> first, second;
    auto& m = net.interstitials();
    Registration a = m.setCallback(
        [&](int p, AdEvent e) { first.push_back(std::to_string(p) + std::string(toString(e))); });
    Registration b = m.setCallback(
        [&](int p, AdEvent e) { second.push_back(std::to_string(p) + std::string(toString(e))); });
    m.load(kInter);
    run.frames(1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"111loaded"});

    a.reset();  // the replaced registration lets go of nothing
    m.play(kInter);
    run.frames(1);
    EXPECT_EQ(second.size(), 2u);

    b.reset();  // the current one does: reports then reach nobody
    // Closes the ad with no handler registered. The second list stays at its two entries, loaded
    // and shown, while the journal still gains the closed report.
    net.closeNow();
    run.frames(1);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(net.reports("interstitial.closed").size(), 1u) << "the report still happened";

    // A handler registered between the report and its frame is the one that gets it.
    m.load(kInter);
    Registration c = m.setCallback([&](int, AdEvent) { first.push_back("late"); });
    run.frames(1);
    EXPECT_EQ(first, std::vector<std::string>{"late"});
}

// Switches take effect and are journalled within the call, so no frame is run before checking
// them. A show made to fail by failNextShow ends in Idle and the ad must be loaded again, unlike a
// show refused because another ad is on screen, which leaves it Loaded.
TEST_F(ChildNetworkTest, ModeSwitchesAreJournalledAndFailNextShowSpendsTheAd) {
    auto& i = net.interstitials();
    auto& v = net.videos();
    i.enableTestMode();
    v.enableTestMode();
    i.setOrientationLandscape();
    v.setOrientationLandscape();
    v.enableCloseButton();
    EXPECT_TRUE(i.testMode());
    EXPECT_EQ(v.orientation(), Orientation::Landscape);
    EXPECT_TRUE(v.closeButton());
    EXPECT_EQ(net.calls("interstitial.testMode").size(), 1u);
    EXPECT_EQ(net.calls("video.orientation").at(0).target, "landscape");
    i.disableTestMode();
    EXPECT_FALSE(i.testMode());

    Registration reg = i.setCallback(recorder("i"));
    i.load(kInter);
    run.frames(1);
    net.failNextShow();
    i.play(kInter);
    EXPECT_FALSE(net.showing());
    EXPECT_EQ(i.state(kInter), PlacementState::Idle);
    run.frames(1);
    EXPECT_EQ(events.back(), "i111 failedToShow");
}

TEST_F(ChildNetworkTest, OneFullScreenAdAtATimeAcrossModules) {
    Registration ri = net.interstitials().setCallback(recorder("i"));
    Registration rv = net.videos().setCallback(recorder("v"));
    net.interstitials().load(kInter);
    net.videos().load(kVideo);
    run.frames(1);
    net.interstitials().play(kInter);
    // Played in the same frame as the interstitial, so the refusal rests on the state set inside
    // play and not on a delivered report.
    net.videos().play(kVideo);
    EXPECT_EQ(net.videos().state(kVideo), PlacementState::Loaded) << "refused, still loaded";
    run.frames(1);
    EXPECT_EQ(events.back(), "v222 failedToShow");
}

// A banner owns its callback and its strip, so no Registration is kept here. createBanner is
// static, yet its calls land in this engine's journal, as the final count of "banner.create"
// shows.
TEST_F(ChildNetworkTest, BannerInstances) {
    auto& spots = run.engine().system<AdPlaceholders>();
    ChildBanner banner = ChildDirectedNetwork::createBanner();
    ASSERT_TRUE(banner.valid());
    banner.enableTestMode();
    banner.setConfigurationProduction();
    banner.setCallback(recorder("b"));
    banner.play();  // nothing loaded
    run.frames(1);
    // The placement is 0 because no load has given the banner one yet.
    EXPECT_EQ(events, std::vector<std::string>{"b0 failedToShow"});

    events.clear();
    banner.load(kBanner);
    EXPECT_FALSE(banner.hasAdAvailable());
    run.frames(1);
    EXPECT_TRUE(banner.hasAdAvailable());
    // This load and the play below share a frame, and their reports must arrive in call order:
    // alreadyLoaded, then shown.
    banner.load(kBanner);
    banner.play();
    EXPECT_TRUE(banner.visible());
    EXPECT_EQ(spots.strips().size(), 1u);
    run.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"b333 loaded", "b333 alreadyLoaded", "b333 shown"}));

    events.clear();
    banner.close();
    EXPECT_FALSE(banner.visible());
    EXPECT_FALSE(banner.hasAdAvailable()) << "a closed banner has spent its ad";
    run.frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"b333 closed"});
    EXPECT_EQ(net.calls("banner.configuration").at(0).target, "production");

    // A second callback replaces the first; a new instance starts afresh; an instance that goes takes its
    // strip.
    std::vector<std::string> other;
    banner.setCallback([&](int, AdEvent e) { other.push_back(std::string(toString(e))); });
    banner.load(kBanner);
    run.frames(1);
    EXPECT_EQ(other, std::vector<std::string>{"loaded"});
    banner.play();
    EXPECT_EQ(spots.strips().size(), 1u);
    // The new instance is created before the old one is replaced, and the old one is still showing
    // at that moment. Its strip must go with it, and the loaded ad must not carry over.
    banner = ChildDirectedNetwork::createBanner();
    EXPECT_TRUE(spots.strips().empty());
    EXPECT_FALSE(banner.hasAdAvailable());
    EXPECT_EQ(net.calls("banner.create").size(), 2u);
}

}  // namespace
