// The credits and progress screens and the rating pop-up as the scenes build
// them: every way out through the gate, the sliding panels, and the layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parent/info_script.hpp"
#include "parent/rate_popup.hpp"
#include "parent/stats_contoller.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

using parenttest::ParentWorld;

// Follows each way a tap on the credits screen can go: a wrong year, a right one, a question
// closed unanswered, a card that only sounds, the info strip and the way back.
TEST_F(ParentWorld, CreditsOpenTheMakersPageOnlyThroughTheGate) {
    openAt("CreditScreen");
    ASSERT_TRUE(gate()->AndroidParentGate);
    tap("WebsiteButton");
    ASSERT_TRUE(gate()->panelShown());
    answerGate("2024");  // too young
    // Lets the shake after the wrong year run out, so that the next tap starts from a closed
    // panel.
    run->advance(0.7);
    EXPECT_TRUE(opened().empty());

    tap("WebsiteButton");
    answerGate("1975");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/app"});

    // The maker's name opens the question, silently; the card around it only sounds.
    size_t before = pops();
    // Only the count of button sounds is compared, before and after, since earlier taps have
    // already added to it.
    tap("MakerName");
    EXPECT_EQ(pops(), before);
    EXPECT_TRUE(gate()->panelShown());
    EXPECT_EQ(opened().size(), 1u) << "the question, not the page";
    tapUI("GateClose");
    EXPECT_FALSE(gate()->panelShown());
    before = pops();
    tap("CreditCard");
    EXPECT_EQ(pops(), before + 1);
    EXPECT_EQ(engine().sceneName(), "CreditScreen");
    EXPECT_EQ(opened().size(), 1u);

    // The info strip slides up over the card and back below the screen.
    auto* group = find("settingGroup");
    // Checked before use, because the lines below read its position through the pointer.
    ASSERT_NE(group, nullptr);
    tap("InfoButton");
    run->advance(1.0);
    EXPECT_FLOAT_EQ(group->transform().position().y, 0.f);
    tap("InfoButton");
    run->advance(1.0);
    // At -8 the strip is out of sight and at 0 it is open; one second is enough for the slide
    // either way.
    EXPECT_FLOAT_EQ(group->transform().position().y, -8.f);
    // Read through the class, not through an object, so the value is shared state that the second
    // tap must bring back to 0.
    EXPECT_EQ(tapwise::InfoScript::showSetting, 0);

    tap("BackButton");
    EXPECT_EQ(engine().sceneName(), "SettingScreen");
}

TEST_F(ParentWorld, TheRatingLeadsToTheMailOrTheStoreAfterTheGate) {
    struct Case {
        const char* star;  // the star tapped; nullptr: a number outside the stars
        const char* url;   // nullptr: nothing is asked
    };
    // Star2 and Star4 lie on either side of the split between feedback mail and store page. The
    // last row has no star to tap, so its number is handed to the pop-up directly.
    const Case cases[] = {
        {"Star2",
         "mailto:support@example.com?subject=Feedback%20for%20Tapwise%20Gplay&body=Your%20Message%3a"},
        {"Star4", "https://store.example.com/store/apps/details?id=io.github.tapwise.Tapwise"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star ? c.star : "7");
        // Opening builds a new engine each time, so the opened addresses and sent messages of the
        // previous case do not count here.
        openAt("SettingScreen");
        auto* popup = engine().findObjectOfType<tapwise::RatePopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->RateUsPanel->activeSelf());
        tap("StarsButton");
        ASSERT_TRUE(popup->RateUsPanel->activeSelf());
        if (c.star)
            tapUI(c.star);
        else
            popup->goRateStar(7);
        tapUI("RateSendButton");
        if (!c.url) {
            EXPECT_FALSE(gate()->panelShown()) << "nothing asked";
            EXPECT_EQ(sent("PARENTGATE"), 0);
            // Without an open question answerGate() would fail on its own check, so this case ends
            // here.
            continue;
        }
        ASSERT_TRUE(gate()->panelShown()) << "the gate's question comes over the pop-up";
        answerGate("1985");
        EXPECT_EQ(opened(), std::vector<std::string>{c.url});
        EXPECT_TRUE(popup->RateUsPanel->activeSelf()) << "the pop-up stays open";
    }

    // The pop-up showing closes the gate's question.
    openAt("SettingScreen");
    tap("PrivacyButton");
    ASSERT_TRUE(gate()->panelShown());
    // Sent directly, because the open question covers the stars button and a tap would not reach
    // it.
    engine().dispatcher().send("RATEUSPOPUP", 0);
    EXPECT_FALSE(gate()->panelShown());
    tapUI("RateCloseButton");
    EXPECT_FALSE(engine().findObjectOfType<tapwise::RatePopup>()->RateUsPanel->activeSelf());
}

TEST_F(ParentWorld, TheGateTakesEveryPressWhileItAsks) {
    openAt("SettingScreen");
    tap("PrivacyButton");
    ASSERT_TRUE(gate()->panelShown());
    EXPECT_TRUE(gate()->textInput->focused()) << "the year can be typed at once";
    // The state is remembered rather than assumed, so the test holds whether the music starts on
    // or off.
    const bool music = find("MusicText")->getComponent<tw::UIText>()->text == "On";
    tap("MusicButton");  // under the dimmed panel
    EXPECT_EQ(find("MusicText")->getComponent<tw::UIText>()->text == "On", music);
    EXPECT_EQ(gate()->goingTo, "PRIVACY");
    // The single request is the one from the privacy button; the covered tap added none.
    EXPECT_EQ(sent("PARENTGATE"), 1);
}

TEST_F(ParentWorld, TheStatsPanelSlidesInAndTheTabsSwitchTheViews) {
    openAt("ProgressScene");
    auto* panel = find("statsPanel");
    ASSERT_NE(panel, nullptr);
    tap("StatsButton");
    // The tap puts the panel at its starting point at once; the slide itself only begins after the
    // wait.
    const tw::Vec3 start = panel->transform().position();
    EXPECT_FLOAT_EQ(start.x, 331.f);
    EXPECT_FLOAT_EQ(start.y, -170.f);
    EXPECT_FLOAT_EQ(start.z, 0.f);
    // The tap has already run two frames, about 0.07 s, so this reaches roughly 0.47 s, just short
    // of the half second.
    run->advance(0.4);
    EXPECT_FLOAT_EQ(panel->transform().position().y, -170.f) << "it waits half a second";
    run->advance(1.1);  // 1.5 s after the tap
    EXPECT_FLOAT_EQ(panel->transform().position().y, 170.f);
    // Only y changes on the way from -170 to 170; x has to stay where the tap put it.
    EXPECT_FLOAT_EQ(panel->transform().position().x, 331.f);

    auto* stats = engine().findObjectOfType<tapwise::StatsContoller>();
    tapUI("detailedReportBtn");
    EXPECT_EQ(find("summaryBlueBtn/Text")->getComponent<tw::UIText>()->text, "Detailed Report");
    EXPECT_FALSE(stats->summaryViews->activeSelf());
    EXPECT_TRUE(stats->DetailViews->activeSelf());
    EXPECT_FALSE(stats->ActiveView->activeSelf());
    // The blue button marks the chosen tab by moving to the place of the button that was tapped,
    // and its text changes with it.
    EXPECT_EQ(stats->blueBtn->transform().position(), find("detailedReportBtn")->transform().position());
    tapUI("ActionBtn");
    EXPECT_TRUE(stats->ActiveView->activeSelf());

    // Taken after the tab taps, so only a sound from the home button itself could change the
    // count.
    const size_t before = pops();
    tap("HomeButton");
    EXPECT_EQ(pops(), before) << "home without a sound";
    EXPECT_EQ(engine().sceneName(), "MenuScreenScene");
}

}  // namespace

namespace {

TEST_F(ParentWorld, EveryPictureAndSoundOfTheParentScreensIsThere) {
    // Without the data folder every picture and sound would be reported as not found, so the test
    // is skipped instead of failing.
    if (!data.ok()) GTEST_SKIP() << "the build's data folder is not there";
    for (const char* scene : {"MenuScreenScene", "SettingScreen", "CreditScreen", "ProgressScene"}) {
        SCOPED_TRACE(scene);
        openAt(scene);
        run->frames(2);
        // The title is loaded first for each scene, so its log lines are searched in every round
        // too.
        for (const auto& line : run->logs().lines())
            EXPECT_EQ(line.find("Resource not found"), std::string::npos) << line;
    }
}

}  // namespace
