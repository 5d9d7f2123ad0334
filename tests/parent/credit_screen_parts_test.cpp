// The credits screen's parts: its buttons, the maker's tap target that asks
// the gate without a sound, the answer that opens the maker's apps page, and
// the info group that slides in and out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_settings.hpp"
#include "app/audio_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/url_opener.hpp"
#include "parent/credit_close.hpp"
#include "parent/credit_controller.hpp"
#include "parent/info_script.hpp"
#include "parent/parent_lock.hpp"

namespace {

using namespace tapwise;

// Sets up a credits screen whose gate approves at once, so a request sent on "PARENTGATE" is
// answered and the address opened before creditEvent returns. Tests follow that route through
// three records: pops played, requests heard by the gate's channel, and addresses opened. Presses
// reach it either through the controller's numbered events or through tappable targets carrying a
// key. The InfoScript tests at the end share none of this and run an engine of their own.
class CreditPartsTest : public ::testing::Test {
  protected:
    CreditPartsTest() {
        tw::Settings::setDefaults(kSettingDefaults);
        e.registerScene("SettingScreen", [](tw::Engine&) {});
        auto* sounds = e.createObject("AudioManager");
        sounds->addComponent<AudioManager>();
        // A clip built in memory, so no sound file is needed; 800 samples at 8000 per second last
        // 0.1 s.
        auto clip = std::make_shared<tw::AudioClip>();
        clip->path = "audio/fx/pop";
        clip->sampleRate = 8000;
        clip->samples = 800;
        sounds->addComponent<tw::AudioSource>()->setClip(clip);
        controller = e.createObject("CreditController")->addComponent<CreditController>();
        gate = e.createObject("ParentGate")->addComponent<ParentLock>();
        gate->AndroidParentGate = false;  // approves at once: what reaches the screen is the gate's answer
        // Listens beside the gate, so a request is recorded whether or not it is approved; a
        // payload that is not a string shows up as "?".
        e.dispatcher().add("PARENTGATE", [this](const tw::Value& v) { requests.push_back(v.stringOr("?")); });
        run.frames(1);
    }
    // Settings are static and outlive the fixture: a "makerSite" set by one test must not reach
    // the next.
    ~CreditPartsTest() override { tw::Settings::setDefaults(kSettingDefaults); }
    // A running total that is never reset, so tests compare it with a count taken just before the
    // press.
    size_t pops() { return e.system<tw::AudioSystem>().startedClips("AudioManager").size(); }
    const std::vector<std::string>& opened() { return e.system<tw::UrlOpener>().opened(); }
    // Gives the object its key first, then runs a frame so that it has started before a tap
    // arrives. Callers space the targets along x so that a tap meets one of them.
    tw::GameObject* target(const std::string& key, float x) {
        auto* o = e.createObject("Target " + key);
        o->transform().setPosition({x, 0.f, 0.f});
        o->addComponent<tw::BoxCollider2D>();
        o->addComponent<CreditClose>()->tapped = key;
        run.frames(1);
        return o;
    }

    tw::HeadlessRunner run;
    // Must stay below run: members are initialised in declaration order, and this refers to the
    // engine that run owns.
    tw::Engine& e = run.engine();
    CreditController* controller = nullptr;
    ParentLock* gate = nullptr;
    std::vector<std::string> requests;
};

TEST_F(CreditPartsTest, ButtonsSoundFirstThenGoBackOrAskTheGate) {
    struct Case {
        int number;
        const char* scene;    // asked for; nullptr: none
        const char* request;  // to the gate; nullptr: none
    };
    // The scene change comes last: its load ends this screen.
    for (const Case& c : {Case{2, nullptr, "TDSITE"}, Case{0, nullptr, nullptr}, Case{3, nullptr, nullptr},
                          Case{-1, nullptr, nullptr}, Case{1, "SettingScreen", nullptr}}) {
        SCOPED_TRACE(c.number);
        requests.clear();
        e.system<tw::UrlOpener>().clearOpened();
        const size_t before = pops();
        controller->creditEvent(c.number);
        // One pop for each number, including 0, 3 and -1, which lead to nothing else.
        EXPECT_EQ(pops(), before + 1);
        // No frame runs between the call and this check, so a requested scene is still pending and
        // can be read.
        EXPECT_EQ(e.pendingScene(), c.scene ? std::optional<std::string>(c.scene) : std::nullopt);
        if (c.request) {
            EXPECT_EQ(requests, std::vector<std::string>{c.request});
            EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/app"});
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(opened().empty());
        }
    }
}

TEST_F(CreditPartsTest, TheMakersNameAsksTheGateWithoutASoundAndCloseOnlySounds) {
    auto* maker = target("tandrel", -3.f);
    auto* close = target("close", 0.f);
    // Differs from the maker's key only in its capital letter, which is enough for the tap to do
    // nothing.
    auto* other = target("Tandrel", 3.f);
    auto& pointer = e.system<tw::PointerSystem>();

    size_t before = pops();
    pointer.tapObject(maker);
    // One frame takes the press, the next the release.
    run.frames(2);
    EXPECT_EQ(pops(), before) << "no sound";
    EXPECT_EQ(requests, std::vector<std::string>{"TDSITE"});
    EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/app"})
        << "the page of creditEvent 2";

    requests.clear();
    before = pops();
    pointer.tapObject(close);
    run.frames(2);
    EXPECT_EQ(pops(), before + 1);
    EXPECT_TRUE(requests.empty());

    before = pops();
    pointer.tapObject(other);
    run.frames(2);
    EXPECT_EQ(pops(), before);
    EXPECT_TRUE(requests.empty());
    // The list was not cleared after the maker's tap, so one entry means that neither later target
    // opened anything.
    EXPECT_EQ(opened().size(), 1u);

    // With the question asked, the tap only opens it.
    gate->AndroidParentGate = true;
    auto* panel = e.createObject("ParentPanel");
    gate->popUpPanel = panel;
    pointer.tapObject(maker);
    run.frames(2);
    EXPECT_TRUE(gate->panelShown());
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(CreditPartsTest, BothWaysToTheMakersSiteAskNoGateWhenItWouldOpenNothing) {
    auto* maker = target("tandrel", -3.f);
    // Nothing set, a space inside the address, and a user name before the host: in the last, the
    // real host is evil.example.
    for (const char* site : {"", "https://maker.example.net/a b", "https://maker.example.net@evil.example"}) {
        SCOPED_TRACE(site);
        tw::Settings::set("makerSite", site);
        requests.clear();
        controller->creditEvent(2);
        e.system<tw::PointerSystem>().tapObject(maker);
        run.frames(2);
        EXPECT_TRUE(requests.empty()) << "no gate";
        EXPECT_TRUE(opened().empty());
    }
    EXPECT_TRUE(
        run.logs().contains("the setting \"makerSite\" is empty; the maker's apps page opens nothing"));
    EXPECT_TRUE(run.logs().contains(
        "URL refused (a user name or password before the host): "
        "https://maker.example.net@evil.example/app; the maker's apps page opens nothing"));
}

TEST_F(CreditPartsTest, OnlyTheSitesKeyOpensAndTheSiteComesFromTheSettings) {
    // The answer must be the lower-case string "tdsite"; the request's own spelling, a number and
    // an empty value are all ignored.
    for (const tw::Value& key : {tw::Value("rateme"), tw::Value("TDSITE"), tw::Value(2), tw::Value()})
        e.dispatcher().send("PARENTGATERETURN", key);
    EXPECT_TRUE(opened().empty());
    // The answer is logged before its key matters, so all four ignored ones still count.
    EXPECT_EQ(run.logs().count("fired PGreturn"), 4);

    struct Case {
        const char* site;
        const char* page;  // nullptr: nothing
    };
    // With or without its trailing slash, the site gives a single slash before "app".
    for (const Case& c : {Case{"https://maker.example.net/", "https://maker.example.net/app"},
                          Case{"https://maker.example.net", "https://maker.example.net/app"},
                          Case{"", nullptr}, Case{"javascript:alert(1)//", nullptr}}) {
        SCOPED_TRACE(c.site);
        e.system<tw::UrlOpener>().clearOpened();
        tw::Settings::set("makerSite", c.site);
        e.dispatcher().send("PARENTGATERETURN", "tdsite");
        if (c.page)
            EXPECT_EQ(opened(), std::vector<std::string>{c.page});
        else
            EXPECT_TRUE(opened().empty());
    }
    EXPECT_TRUE(run.logs().contains("the setting \"makerSite\" is empty"));
    // Both trailing slashes are dropped before "/app" is added, so "javascript:alert(1)//" is
    // reported as "javascript:alert(1)/app".
    EXPECT_TRUE(run.logs().contains("URL refused (not an address this app opens): javascript:alert(1)/app"));
}

TEST(InfoScriptTest, TwoTapsSlideTheGroupInAndOutAgain) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    auto* group = e.createObject("settingGroup");
    group->transform().setPosition({5.f, -3.f, 2.f});  // wherever the scene put it: treated as out of view
    auto* info = e.createObject("InfoButton")->addComponent<InfoScript>();
    // Set beforehand so that the reset at start can be seen.
    InfoScript::showSetting = 1;
    run.frames(1);
    EXPECT_EQ(InfoScript::showSetting, 0) << "reset when it starts";

    info->tapSettings("anything");
    EXPECT_EQ(InfoScript::showSetting, 1);
    run.advance(1.0);
    // Only y moves, to 0 in view and to -8 out of view; x and z stay as the scene placed them, and
    // the starting -3 is not returned to.
    EXPECT_EQ(group->transform().position(), (tw::Vec3{5.f, 0.f, 2.f}));
    info->tapSettings("");
    EXPECT_EQ(InfoScript::showSetting, 0);
    run.advance(0.5);
    // An even slide from 0 to -8 would be at -4 by now; below -7 means over seven eighths is done.
    EXPECT_LT(group->transform().position().y, -7.f) << "eased out: most of the way after half the time";
    run.advance(0.5);
    EXPECT_EQ(group->transform().position(), (tw::Vec3{5.f, -8.f, 2.f}));

    // The flag is the class's: a second InfoScript sees and resets it.
    info->tapSettings("");
    auto* other = e.createObject("Other")->addComponent<InfoScript>();
    run.frames(1);
    EXPECT_EQ(InfoScript::showSetting, 0);
    // The reset makes this tap count as a first one: the flag goes from 0 to 1 and the group ends
    // in view. Had the flag stayed at 1, the tap would have sent the group out to -8.
    other->tapSettings("");
    EXPECT_EQ(InfoScript::showSetting, 1);
    run.advance(1.0);
    EXPECT_FLOAT_EQ(group->transform().position().y, 0.f);
}

TEST(InfoScriptTest, WithoutTheGroupItSaysSoAndDoesNothing) {
    tw::HeadlessRunner run;
    auto* info = run.engine().createObject("InfoButton")->addComponent<InfoScript>();
    run.frames(1);
    EXPECT_TRUE(run.logs().contains("InfoScript: no settingGroup object"));
    info->tapSettings("");
    // The flag still flips without a group, and the second that follows shows that no slide was
    // left running on a missing object.
    EXPECT_EQ(InfoScript::showSetting, 1);
    run.advance(1.0);
}

}  // namespace
