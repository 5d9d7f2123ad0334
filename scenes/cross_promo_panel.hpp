#pragma once
// The cross-promotion panel as a screen carries it: the component, its canvas
// with the seven fixed pictures and the twelve app tiles, and the ready
// button. Configuration only.
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

class CanvasCrossPromo;

namespace promokit {

/**
 * The object "CrossPromo" (a world canvas above the screen and the rating
 * pop-up, below the parental gate, which the links need) with the panel's
 * component, set to fetch `url` and read the object `appId`. Under it: the
 * ready button "CrossPromoButton" (bottom centre, hidden until the panel is
 * ready) and the hidden panel "CrossPromoCanvas", which dims the screen and
 * takes every press while it shows: "PromoBackground", "PromoHeader", the close
 * button "PromoClose", the featured app "PromoHeadline" with its
 * "PromoDownload" button (both link button 4), the strip "PromoStrip" with its
 * title "PromoStripTitle", and the tiles "PromoTile0" to "PromoTile11" (link
 * buttons 9, 11, ..., 31), each with "Icon" and "Name". The screen carries the
 * gate itself (parentkit::addParentGate).
 */
CanvasCrossPromo* addCrossPromo(tw::Engine& e, std::string url, std::string appId);

}  // namespace promokit
}  // namespace tapwise
