#pragma once
#include <array>

#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

/**
 * The rating pop-up on the settings screen: one to five stars, then the
 * rate button asks the parental gate for the feedback mail (one to three
 * stars, "CONTACTUS") or the app's store page (four or five, "RATING");
 * the settings screen opens either once the gate answers. "RATEUSPOPUP"
 * shows it and closes the gate's question if it is open ("PARENTGATEHIDE").
 * It stays open after the rate button; only hideRatePopup closes it.
 */
class RatePopup : public tw::Component {
  public:
    /** The pop-up panel. */
    tw::Handle<tw::GameObject> RateUsPanel;
    /** The five stars, left to right, each with an interface image. */
    std::array<tw::Handle<tw::GameObject>, 5> stars;
    /** The images of a chosen and of an unchosen star. */
    tw::SpritePtr fillStar;
    tw::SpritePtr emptyStar;
    /** The last star tapped, 0 (one star) to 4 (five); kept between showings. */
    int rateNum = 0;

    /** Hides the panel at once; declares the button handlers for the scene's bindings, and listens to
     * "RATEUSPOPUP" while enabled. */
    void awake() override;

    /** "RATEUSPOPUP": shows the panel, then sends "PARENTGATEHIDE" 0. */
    void OnShowRatePopup(const tw::Value& data);
    /** The close button: hides the panel. */
    void hideRatePopup();
    /** A star (0 to 4): fills stars 0..n and empties the others. Any number is stored; outside 0..4 no image
     * changes. */
    void goRateStar(int numStar);
    /** The rate button: "PARENTGATE" "CONTACTUS" for 0..2, "RATING" for 3..4, nothing otherwise. */
    void RateBtn();
};

}  // namespace tapwise
