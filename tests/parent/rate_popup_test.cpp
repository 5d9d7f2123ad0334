// The rating pop-up: stars filled up to the one tapped, the rate button's
// request to the gate by the number of stars, and showing over the gate.
#include "parent/rate_popup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/ui.hpp"
#include "parent/rate_us_button.hpp"

namespace {

using tapwise::RatePopup;

// A pop-up with five stars, built without a scene or a gate. The fixture listens to "PARENTGATE"
// in the gate's place and keeps the keys in requests.
class RatePopupTest : public ::testing::Test {
  protected:
    RatePopupTest() {
        e.beginBuild();  // as a scene sets the fields before the pop-up wakes
        auto* obj = e.createObject("RatePopup");
        popup = obj->addComponent<RatePopup>();
        panel = e.createObject("RateUsPanel", obj);
        popup->RateUsPanel = panel;
        popup->fillStar = fill;
        popup->emptyStar = empty;
        // The names count from 1 but the array from 0, so "Star1" is number 0 for goRateStar().
        for (size_t i = 0; i < 5; ++i) {
            auto* star = e.createObject("Star" + std::to_string(i + 1), panel);
            star->addComponent<tw::RectTransform>();
            star->addComponent<tw::UIImage>()->sprite = empty;
            popup->stars[i] = star;
        }
        e.endBuild();
        // Data that is not a text is recorded as "?", so it cannot pass for one of the expected
        // keys.
        e.dispatcher().add("PARENTGATE", [this](const tw::Value& v) { requests.push_back(v.stringOr("?")); });
        run.frames(1);
    }
    /** "F" for a filled star, "e" for an empty one, left to right. */
    std::string stars() {
        std::string s;
        for (auto& h : popup->stars) s += h->getComponent<tw::UIImage>()->sprite == fill ? 'F' : 'e';
        return s;
    }

    tw::HeadlessRunner run;
    tw::Engine& e = run.engine();
    // stars() tells the two apart by comparing pointers, so they have to be two separate sprites.
    tw::SpritePtr fill = tw::Sprite::solid(9, 9), empty = tw::Sprite::solid(8, 8);
    RatePopup* popup = nullptr;
    tw::GameObject* panel = nullptr;
    std::vector<std::string> requests;
};

TEST_F(RatePopupTest, StarsFillUpToTheOneTappedAndTheNumberDecidesTheRequest) {
    EXPECT_FALSE(panel->activeSelf()) << "hidden as soon as it is made";
    EXPECT_EQ(popup->rateNum, 0);
    popup->RateBtn();
    EXPECT_EQ(requests, std::vector<std::string>{"CONTACTUS"}) << "no star tapped: the feedback mail";

    struct Case {
        int star;
        const char* shown;
        const char* request;  // nullptr: none
    };
    // The rows build on each other and their order matters. Numbers count from 0, so 2 fills three
    // stars. Row 3 leaves "FFFFe", and the numbers outside 0 to 4 after it must keep just that
    // picture. 0 to 2 ask for the mail, 3 and 4 for the store.
    const Case cases[] = {
        {2, "FFFee", "CONTACTUS"}, {4, "FFFFF", "RATING"}, {0, "Feeee", "CONTACTUS"},
        {1, "FFeee", "CONTACTUS"}, {3, "FFFFe", "RATING"}, {7, "FFFFe", nullptr},  // images stay, 7 is kept
        {-1, "FFFFe", nullptr},    {5, "FFFFe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        requests.clear();
        popup->goRateStar(c.star);
        EXPECT_EQ(stars(), c.shown);
        // A number outside the stars is stored as well, and that is why the rate button then sends
        // nothing instead of repeating the last valid request.
        EXPECT_EQ(popup->rateNum, c.star);
        popup->RateBtn();
        if (c.request)
            EXPECT_EQ(requests, std::vector<std::string>{c.request});
        else
            EXPECT_TRUE(requests.empty());
    }
}

TEST_F(RatePopupTest, ShowingClosesTheGateAndTheRateButtonLeavesItOpen) {
    std::vector<std::string> order;
    e.dispatcher().add("PARENTGATEHIDE", [&](const tw::Value& v) {
        // Notes whether the panel is already active when the gate is told to hide, which fixes the
        // order of the two steps. Data that is not a number would show as -1.
        order.push_back("hide " + std::to_string(v.intOr(-1)) + (panel->activeSelf() ? " shown" : ""));
    });
    e.dispatcher().send("RATEUSPOPUP", tw::Value{});
    EXPECT_EQ(order, std::vector<std::string>{"hide 0 shown"}) << "the panel shows, then the gate hides";
    popup->goRateStar(3);
    popup->RateBtn();
    EXPECT_TRUE(panel->activeSelf()) << "stays open after the rate button";
    popup->hideRatePopup();
    EXPECT_FALSE(panel->activeSelf());
    popup->goRateStar(1);
    // The 5 sent along is not taken as a rating: the number set before, 1, and its two filled
    // stars remain.
    e.dispatcher().send("RATEUSPOPUP", 5);
    EXPECT_EQ(popup->rateNum, 1) << "kept between showings";
    EXPECT_EQ(stars(), "FFeee");

    // The settings screen's star button is what sends it.
    auto* button = e.createObject("StarsButton")->addComponent<tapwise::RateUsButton>();
    popup->hideRatePopup();
    // The button is called directly and no frame runs, so the panel must be shown by the time the
    // call returns.
    button->askForRating();
    EXPECT_TRUE(panel->activeSelf());

    // Off, the pop-up hears nothing.
    popup->hideRatePopup();
    // The panel is a child of this object, but activeSelf() reads its own flag, so the check below
    // shows that the message was not heard.
    popup->gameObject().setActive(false);
    e.dispatcher().send("RATEUSPOPUP", 0);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
