// The settings screen: the music switch (stored at once), the links behind the
// gate with their exact addresses, the escaping of the feedback mail, and the
// buttons that only change the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_settings.hpp"
#include "app/music_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/net/url_opener.hpp"
#include "parent/setting_controller.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

using tapwise::SettingController;

// Adds to the shared world the two things these tests read most: the screen's controller and the
// text of the music switch. Both are looked up anew at each call, since a change of scene replaces
// the objects.
class SettingScreenTest : public parenttest::ParentWorld {
  protected:
    SettingController* controller() { return engine().findObjectOfType<SettingController>(); }
    std::string musicText() { return find("MusicText")->getComponent<tw::UIText>()->text; }
};

TEST_F(SettingScreenTest, TheMusicSwitchFlipsShowsAndStoresAtOnce) {
    openAt("SettingScreen");
    auto* music = tapwise::MusicManager::instance();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->musicStatus) << "first start: on";
    EXPECT_EQ(musicText(), "On");
    auto* source = find("MusicManager")->getComponent<tw::AudioSource>();
    struct Step {
        bool on;
        const char* text;
        int stored;
    };
    // The steps start from music that is on. Off is stored as 2 and on as 1.
    for (const Step& s : {Step{false, "Off", 2}, Step{true, "On", 1}, Step{false, "Off", 2}}) {
        SCOPED_TRACE(s.text);
        const size_t before = pops();
        tap("MusicButton");
        EXPECT_EQ(pops(), before + 1) << "the button sound, every tap";
        EXPECT_EQ(controller()->musicToggle, s.on);
        EXPECT_EQ(music->musicStatus, s.on);
        EXPECT_EQ(musicText(), s.text);
        // The flag alone would not prove much, so the player itself is asked whether it sounds.
        EXPECT_EQ(source->isPlaying(), s.on);
        EXPECT_EQ(tw::Prefs::getInt("music"), s.stored) << "stored now, not only at quit";
    }
    // Back on the settings screen later, the switch shows what was chosen.
    run->engine().loadScene("MenuScreenScene");
    run->frames(1);
    // Loaded on the running engine and not through openAt(), which would build a new one; the
    // point is that the choice lasts while the app runs.
    run->engine().loadScene("SettingScreen");
    run->frames(2);
    EXPECT_EQ(musicText(), "Off");
    EXPECT_FALSE(controller()->musicToggle);
}

TEST_F(SettingScreenTest, EveryLinkOpensItsExactAddressOnlyAfterTheGate) {
    struct Case {
        const char* button;
        const char* url;
    };
    // The addresses are written out in full, so a change in a setting, in the escaping or in the
    // order of the query parts shows here. The blank in the developer's name, for example, must
    // arrive as %20.
    const Case cases[] = {
        {"RateMeButton", "https://store.example.com/store/apps/details?id=io.github.tapwise.Tapwise"},
        {"MoreGamesButton", "https://store.example.com/store/apps/developer?id=Tapwise%20Makers&hl=en"},
        {"PrivacyButton", "https://www.example.com/privacy"},
        {"LikeUsButton", "https://social.example.org/tapwise"},
        {"ContactUsButton",
         "mailto:support@example.com?subject=Feedback%20for%20Tapwise%20Gplay&body=Your%20Message%3a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openAt("SettingScreen");
        ASSERT_TRUE(gate()->AndroidParentGate) << "the shipped screen asks";
        // Counted after the screen is open, so only the sound of the button tapped next is
        // measured.
        const size_t before = pops();
        tap(c.button);
        EXPECT_EQ(pops(), before + 1);
        EXPECT_TRUE(gate()->panelShown());
        EXPECT_TRUE(opened().empty()) << "nothing before the gate";

        // A wrong year: nothing opens, and the request is over.
        answerGate("2020");
        // Gives the shake time to end and close the panel, so the second tap is a fresh request.
        run->advance(0.7);
        EXPECT_FALSE(gate()->panelShown());
        EXPECT_TRUE(opened().empty());

        tap(c.button);
        answerGate("1980");
        EXPECT_EQ(opened(), std::vector<std::string>{c.url});
        // Exactly one, although the gate was asked twice: the wrong year sent no answer to the
        // screen.
        EXPECT_EQ(run->logs().count("fired PGreturn"), 1);
        // About one second more, in which a second opening of the same address would show up.
        run->frames(30);
        EXPECT_EQ(opened().size(), 1u) << "once";
    }
}

TEST_F(SettingScreenTest, WithTheGateSwitchedOffOnePressOpensTheLinkInsideTheSend) {
    openAt("SettingScreen");
    gate()->AndroidParentGate = false;
    size_t openedDuringRequest = 0;
    int depth = 0;
    // A listener after the gate's sees the link already opened, still inside the request's send.
    engine().dispatcher().add("PARENTGATE", [&](const tw::Value&) {
        // Counts the calls, so the test also shows that one press sends one request.
        ++depth;
        openedDuringRequest = opened().size();
    });
    // No frame runs between this call and the checks, so whatever they find happened inside the
    // call.
    controller()->BtnTapped("privacy");
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(openedDuringRequest, 1u);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/privacy"});
    EXPECT_FALSE(gate()->panelShown());
}

TEST_F(SettingScreenTest, KeysOutsideTheTablesAndTheSceneButtonsPassNoGate) {
    openAt("SettingScreen");
    struct Case {
        const char* key;
        const char* scene;  // the scene asked for; nullptr: stays
    };
    // "Music" with a capital is not the key of the music switch, so the music must stay as it was.
    // Keys are compared with their letter case.
    for (const Case& c : {Case{"shop", nullptr}, Case{"Music", nullptr}, Case{"", nullptr},
                          Case{"credits", "CreditScreen"}, Case{"close", "MenuScreenScene"}}) {
        SCOPED_TRACE(c.key);
        openAt("SettingScreen");
        const size_t before = pops();
        const bool musicBefore = tapwise::MusicManager::instance()->musicStatus;
        controller()->BtnTapped(c.key);
        EXPECT_EQ(pops(), before + 1) << "the button sound whatever the key";
        EXPECT_EQ(sent("PARENTGATE"), 0);
        EXPECT_EQ(tapwise::MusicManager::instance()->musicStatus, musicBefore);
        // A change of scene is only asked for here and made in a later frame, so the test reads
        // the pending scene and not the current one.
        if (c.scene)
            EXPECT_EQ(engine().pendingScene(), std::optional<std::string>(c.scene));
        else
            EXPECT_FALSE(engine().pendingScene().has_value());
    }
    // The buttons on the screen reach the same keys.
    openAt("SettingScreen");
    // tap() runs two frames, enough for the change of scene to be made, so the current scene's
    // name can be checked here.
    tap("CreditsButton");
    EXPECT_EQ(engine().sceneName(), "CreditScreen");
    openAt("SettingScreen");
    tap("CloseButton");
    EXPECT_EQ(engine().sceneName(), "MenuScreenScene");
}

TEST_F(SettingScreenTest, LinkKeysThatAreNotTheScreensOpenNothing) {
    openAt("SettingScreen");
    // None of these is a link of this screen: "tdsite" is the answer the gate gives to TDSITE,
    // "RATEME" has the wrong letter case, and the last two are not texts.
    for (const tw::Value& key : {tw::Value("tdsite"), tw::Value("RATEME"), tw::Value(3), tw::Value()}) {
        engine().dispatcher().send("PARENTGATERETURN", key);
    }
    EXPECT_TRUE(opened().empty());
    // One log line for each of the four sends proves that the screen heard them and chose to open
    // nothing.
    EXPECT_EQ(run->logs().count("fired PGreturn"), 4);
}

TEST_F(SettingScreenTest, TheAppsNameAndIdentifierComeFromTheSettingsAndAreEscaped) {
    openAt("SettingScreen");
    tw::Settings::set("appName", "Tap&cc=x@example.org Kl\xc3\xa9");
    tw::Settings::set("packageId", "org.example.kids&ref=1");
    // The screen is built again after the settings change, and the controller of this second
    // screen holds the new name.
    openAt("SettingScreen");
    EXPECT_EQ(controller()->AppName, "Tap&cc=x@example.org Kl\xc3\xa9");
    gate()->AndroidParentGate = false;
    controller()->BtnTapped("contactus");
    controller()->BtnTapped("rateme");
    // Each sign with a meaning in an address is escaped: & becomes %26, = becomes %3d and @
    // becomes %40, while the two bytes of the accented letter become %c3%a9. The & and ? that join
    // the parts stay as they are.
    EXPECT_EQ(opened(),
              (std::vector<std::string>{
                  "mailto:support@example.com?subject=Feedback%20for%20Tap%26cc%3dx%40example.org%20Kl%c3%a9"
                  "%20Gplay&body=Your%20Message%3a",
                  "https://store.example.com/store/apps/details?id=org.example.kids%26ref%3d1"}))
        << "one address, one subject: nothing in the name adds a recipient or a query key";
}

TEST_F(SettingScreenTest, AnEmptyAddressOpensNothingAndSaysWhich) {
    struct Case {
        const char* setting;
        const char* button;
    };
    // A link made of two settings appears once for each of them: the store page needs the store
    // address and the package identifier, the list of games the store address and the developer's
    // name.
    for (const Case& c :
         {Case{"privacyPage", "privacy"}, Case{"socialPage", "likeus"}, Case{"supportMail", "contactus"},
          Case{"storeAddress", "rateme"}, Case{"storeAddress", "moregames"},
          Case{"developerName", "moregames"}, Case{"packageId", "rateme"}}) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.button);
        tapwise::ensureSettings();
        // Puts back what the previous case emptied, so that exactly one setting is empty and the
        // log line can name it.
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
        tw::Settings::set(c.setting, "");
        openAt("SettingScreen");
        gate()->AndroidParentGate = false;
        controller()->BtnTapped(c.button);
        EXPECT_TRUE(opened().empty());
        EXPECT_TRUE(run->logs().contains(std::string("the setting \"") + c.setting + "\" is empty"));
    }
    // The settings outlive this test, so the last emptied one is restored for the tests that run
    // after it in the same process.
    tw::Settings::setDefaults(tapwise::kSettingDefaults);
}

TEST_F(SettingScreenTest, ALinkThatWouldOpenNothingAsksNoGateAndSaysWhyOnceOnStderr) {
    struct Case {
        const char* setting;
        const char* value;
        const char* button;
        std::string said;
    };
    const Case cases[] = {
        {"privacyPage", "", "privacy",
         "the setting \"privacyPage\" is empty; the privacy page opens nothing"},
        {"supportMail", "a@b.c?cc=x@evil.example&bcc=y@evil.example", "contactus",
         "URL refused (a mail field other than one subject and one body): "
         "mailto:a@b.c?cc=x@evil.example&bcc=y@evil.example; the feedback mail opens nothing"},
        {"supportMail", "\"a\"@b.c", "contactus", "URL refused (not one plain mail address)"},
        {"socialPage", "https://user:pass@evil.example\\@www.example.com/", "likeus",
         "URL refused (a user name or password before the host): "
         "https://user:pass@evil.example\\x5c@www.example.com/; the social page opens nothing"},
        {"storeAddress", "javascript:alert(1)//", "rateme", "URL refused (not an address this app opens)"},
        {"developerName", "", "moregames", "the setting \"developerName\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.button);
        tw::Log::resetWarnedKeys();
        tapwise::ensureSettings();
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
        tw::Settings::set(c.setting, c.value);
        openAt("SettingScreen");
        ASSERT_TRUE(gate()->AndroidParentGate);
        tw::Log::setWarningsToStderr(true, "tapwise: ");
        ::testing::internal::CaptureStderr();
        controller()->BtnTapped(c.button);
        controller()->BtnTapped(c.button);
        const std::string err = ::testing::internal::GetCapturedStderr();
        tw::Log::setWarningsToStderr(false);
        EXPECT_EQ(sent("PARENTGATE"), 0) << "no gate for a link that opens nothing";
        EXPECT_FALSE(gate()->panelShown());
        EXPECT_TRUE(opened().empty());
        EXPECT_EQ(err.find("tapwise: "), 0u) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line, the first time: " << err;
    }
    tw::Log::resetWarnedKeys();
    tw::Settings::setDefaults(tapwise::kSettingDefaults);
}

TEST_F(SettingScreenTest, TheTitleSettingsButtonSoundsThenOpensTheScreen) {
    openAt("MenuScreenScene");
    const size_t before = pops();
    tap("SettingButton");
    EXPECT_EQ(pops(), before + 1);
    EXPECT_EQ(engine().sceneName(), "SettingScreen");
    // The title changes to the settings without sending this message.
    EXPECT_EQ(sent("OnSceneOver"), 0);
}

}  // namespace
