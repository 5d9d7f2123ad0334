// The grown-ups card closing under a quick double tap: its tick sits over the Feedback button, so the
// taps after the one that answered must reach nothing, or they open a second card for the mail link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/canvas_cross_promo.hpp"
#include "parent/rate_popup.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

using parenttest::ParentWorld;

class CardBurstTest : public ParentWorld {
  protected:
    /** The settings screen with the gate asked for the privacy page and an adult's year typed. */
    void gateForPrivacy() {
        openAt("SettingScreen");
        tap("PrivacyButton");
        ASSERT_TRUE(gate()->panelShown());
        gate()->textInput->setText("1980");
        waitForTheSettle();
    }
    /**
     * `taps` taps at one screen point, each press `apart` seconds after the one before; the time of
     * the frame that took the last press.
     */
    double tapBurst(tw::Vec2 at, int taps, double apart) {
        auto& pointer = engine().system<tw::PointerSystem>();
        const double start = run->time();
        double last = start;
        for (int k = 0; k < taps; ++k) {
            while (run->time() + tw::HeadlessRunner::kFrame < start + apart * k - 1e-6) run->frames(1);
            pointer.press(at);
            run->frames(1);
            last = run->time();
            pointer.release(at);
            run->frames(1);
        }
        return last;
    }
};

TEST_F(CardBurstTest, TheTapsAfterTheTickOpenTheLinkOnceAndNoSecondCard) {
    struct Case {
        int taps;
        double apart;
    };
    for (const Case c : {Case{2, 0.1}, Case{4, 0.15}}) {
        SCOPED_TRACE(std::to_string(c.taps) + " taps " + std::to_string(c.apart) + " s apart");
        gateForPrivacy();
        const tw::Vec2 tick = tw::UISystem::screenCenter(*find("GateConfirm"));
        auto* under = engine().system<tw::PointerSystem>().pick(tick);
        ASSERT_NE(under, nullptr);
        ASSERT_EQ(under->name, "GateConfirm");
        const size_t popsBefore = pops();

        const double last = tapBurst(tick, c.taps, c.apart);
        EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/privacy"}) << "once";
        EXPECT_FALSE(gate()->panelShown()) << "no second card";
        EXPECT_EQ(sent("PARENTGATE"), 1);
        EXPECT_EQ(pops(), popsBefore) << "no button under the closed card was pressed";
        ASSERT_EQ(engine().system<tw::PointerSystem>().pick(tick)->name, "ContactUsButton")
            << "what the later taps would have pressed";

        // The first tap that comes 0.3 s after the last one reaches the screen again.
        while (run->time() + tw::HeadlessRunner::kFrame < last + tw::PointerSystem::kSettle - 1e-6)
            run->frames(1);
        tapBurst(tick, 1, 0);
        EXPECT_EQ(sent("PARENTGATE"), 2) << "a deliberate tap on Feedback asks the gate for the mail";
        EXPECT_TRUE(gate()->panelShown());
    }
}

TEST_F(CardBurstTest, EveryCardOfTheSettingsScreenSettlesThePointerAsItOpensAndAsItCloses) {
    struct Card {
        const char* name;
        std::function<void(tw::Engine&)> open, close;
    };
    const Card cards[] = {
        {"the grown-ups card",
         [](tw::Engine& e) { e.dispatcher().send("PARENTGATE", std::string("PRIVACY")); },
         [](tw::Engine& e) { e.dispatcher().send("PARENTGATEHIDE", 0); }},
        {"the rating pop-up", [](tw::Engine& e) { e.dispatcher().send("RATEUSPOPUP", 0); },
         [](tw::Engine& e) { e.findObjectOfType<tapwise::RatePopup>()->hideRatePopup(); }},
        {"the cross-promotion panel",
         [](tw::Engine& e) { e.findObjectOfType<tapwise::CanvasCrossPromo>()->startShowing(); },
         [](tw::Engine& e) { e.findObjectOfType<tapwise::CanvasCrossPromo>()->OnDestroyClose(); }},
    };
    openAt("SettingScreen");
    auto& pointer = engine().system<tw::PointerSystem>();
    for (const Card& c : cards) {
        SCOPED_TRACE(c.name);
        waitForTheSettle();
        c.open(engine());
        EXPECT_TRUE(pointer.settling()) << "opening";
        waitForTheSettle();
        c.close(engine());
        EXPECT_TRUE(pointer.settling()) << "closing";
    }
}

}  // namespace
