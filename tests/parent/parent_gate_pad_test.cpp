// The grown-ups question as the settings screen builds it, answered without a
// keyboard: the digit pad types into the year field like the keyboard, the
// field keeps the focus through taps on the card, and only the close button
// (or the panel closing) ends it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/render_system.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

using parenttest::ParentWorld;

class GatePadTest : public ParentWorld {
  protected:
    void openGate() {
        openAt("SettingScreen");
        tap("PrivacyButton");
        ASSERT_TRUE(gate()->panelShown());
    }
    tw::UIInputField* field() { return gate()->textInput.get(); }
    /** Taps the pad's keys for every character of `keys` ('<' is the delete key). */
    void pad(const std::string& keys) {
        for (char k : keys) tapUI(k == '<' ? std::string("GateDelete") : "GateKey" + std::string(1, k));
    }
    /** The caret's left edge in world units; NaN when no caret is drawn. */
    float caretX() {
        for (const auto& it : engine().system<tw::RenderSystem>().rebuild().items)
            if (it.kind == tw::DrawItem::Kind::Rect && it.color == field()->color)
                return it.position.x - it.size.x / 2;
        return std::nanf("");
    }
};

TEST_F(GatePadTest, ThePadAloneAnswersTheQuestion) {
    openGate();
    ASSERT_TRUE(field()->focused()) << "the year can be entered at once";
    for (int d = 0; d <= 9; ++d) ASSERT_NE(find("GateKey" + std::to_string(d)), nullptr) << d;

    pad("1975");
    EXPECT_EQ(field()->text(), "1975");
    pad("3");
    EXPECT_EQ(field()->text(), "1975") << "four digits at most, as typed on the keyboard";
    pad("<<");
    EXPECT_EQ(field()->text(), "19");
    pad("80");
    EXPECT_EQ(field()->text(), "1980");
    EXPECT_TRUE(opened().empty()) << "the pad types; only the tick judges";
    tapUI("GateConfirm");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/privacy"});
    EXPECT_FALSE(gate()->panelShown());
    EXPECT_EQ(engine().system<tw::UISystem>().focusedField(), nullptr) << "the closed panel ends the edit";

    // A year out of bounds entered on the pad shakes the question away, as a typed one does.
    tap("PrivacyButton");
    pad("2099");
    tapUI("GateConfirm");
    run->advance(0.7);
    EXPECT_FALSE(gate()->panelShown());
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_TRUE(run->logs().contains("Year Entered Wrong"));
}

TEST_F(GatePadTest, TheKeyboardAndThePadTypeIntoTheSameFieldThatKeepsTheFocus) {
    openGate();
    auto& ui = engine().system<tw::UISystem>();
    ui.typeWhenFocused("1a9");  // the keyboard, through the same filters
    EXPECT_EQ(field()->text(), "19");
    const float caretAfter19 = caretX();
    ASSERT_FALSE(std::isnan(caretAfter19)) << "a caret while the field has the focus";

    // Taps on the card's title, question and background leave the typing where it was.
    for (const char* where : {"GateTitle", "GateQuestion", "GateCard"}) {
        SCOPED_TRACE(where);
        tapUI(where);
        EXPECT_TRUE(field()->focused());
        EXPECT_EQ(ui.focusedField(), field());
    }
    pad("6");
    ui.typeWhenFocused("2");
    EXPECT_EQ(field()->text(), "1962");
    EXPECT_GT(caretX(), caretAfter19) << "the caret follows the text";

    tapUI("GateClose");
    EXPECT_FALSE(gate()->panelShown());
    EXPECT_EQ(ui.focusedField(), nullptr);
    EXPECT_TRUE(std::isnan(caretX()));
    gate()->padKey("1");  // a pad key of a hidden panel
    EXPECT_EQ(field()->text(), "1962");
    gate()->padKey("x");
    gate()->padKey("12");
    EXPECT_EQ(field()->text(), "1962");
    EXPECT_TRUE(opened().empty());
}

TEST_F(GatePadTest, EveryKeyIsLargeAndOnTheCard) {
    openGate();
    auto rectOf = [&](const std::string& name) {
        auto* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<tw::RectTransform>()->canvasRect() : tw::RectTransform::Rect{};
    };
    const auto card = rectOf("GateCard");
    std::vector<std::string> keys{"GateDelete", "GateConfirm"};
    for (int d = 0; d <= 9; ++d) keys.push_back("GateKey" + std::to_string(d));
    for (const auto& k : keys) {
        SCOPED_TRACE(k);
        const auto r = rectOf(k);
        EXPECT_GE(r.w, 90.f);
        EXPECT_GE(r.h, 90.f);
        EXPECT_TRUE(card.contains({r.x, r.y}) && card.contains({r.x + r.w, r.y + r.h}));
        // A tap on the key's centre reaches the key itself.
        EXPECT_EQ(engine().system<tw::UISystem>().pick(tw::UISystem::screenCenter(*find(k))), find(k));
    }
}

}  // namespace
