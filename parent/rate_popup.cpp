/*
 * Turns a star tap into a stored number and a row of images, and that number later into a question
 * for the parental gate. rateNum is the link between goRateStar and a later RateBtn; hiding the
 * panel leaves it and the star images alone, so a reopened panel still shows the last choice.
 */
#include "parent/rate_popup.hpp"

#include <string>

#include "engine/messages/dispatcher.hpp"
#include "engine/render/ui.hpp"
#include "parent/outside_links.hpp"

namespace tapwise {

void RatePopup::awake() {
    if (auto* panel = RateUsPanel.get()) panel->setActive(false);
    defineMethod("hideRatePopup", [this](const tw::Params&) { hideRatePopup(); });
    defineMethod("RateBtn", [this](const tw::Params&) { RateBtn(); });
    defineMethod("goRateStar", [this](const tw::Params& p) {
        auto it = p.find("arg");
        goRateStar(it == p.end() ? 0 : it->second.intOr(0));
    });
    // Once: the engine adds these at every enable and drops them at every disable.
    listenWhileEnabled("RATEUSPOPUP", [this](const tw::Value& v) { OnShowRatePopup(v); });
}

void RatePopup::OnShowRatePopup(const tw::Value&) {
    if (auto* panel = RateUsPanel.get()) panel->setActive(true);
    engine().dispatcher().send("PARENTGATEHIDE", 0);
}

void RatePopup::hideRatePopup() {
    if (auto* panel = RateUsPanel.get()) panel->setActive(false);
}

void RatePopup::goRateStar(int numStar) {
    if (numStar >= 0 && numStar <= 4) {
        for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
            auto* star = stars[static_cast<size_t>(i)].get();
            auto* image = star ? star->getComponent<tw::UIImage>() : nullptr;
            // With numStar 2, stars 0, 1 and 2 get fillStar, and stars 3 and 4 get emptyStar.
            if (image) image->sprite = i <= numStar ? fillStar : emptyStar;
        }
    }
    rateNum = numStar;
}

void RatePopup::RateBtn() {
    // Before any star is tapped rateNum is 0, so the button asks for the feedback mail.
    if (rateNum >= 0 && rateNum <= 2)
        askGateForLink(engine(), "CONTACTUS", "contactus");
    else if (rateNum >= 3 && rateNum <= 4)
        askGateForLink(engine(), "RATING", "rateme");
}

}  // namespace tapwise
