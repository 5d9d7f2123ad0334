#pragma once
// The pieces the parent-area screens share: interface helpers for the objects
// on a canvas (scenekit::addWorldCanvas makes one), the wide labelled button,
// the parental gate's panel and the rating pop-up. Configuration only, like
// the scene files that use them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/render/ui.hpp"

namespace tapwise {

class ParentLock;
class RatePopup;

namespace parentkit {

/** An interface object: a rectangle of `size` pixels centred at `at` (pixels from the parent's centre). */
tw::GameObject* uiObject(tw::Engine& e, std::string name, tw::GameObject* parent, tw::Vec2 size, tw::Vec2 at);
/** An interface picture (`sprite` empty: a plain rectangle of `color`). */
tw::GameObject* uiImage(tw::Engine& e, std::string name, tw::GameObject* parent, std::string_view sprite,
                        tw::Vec2 size, tw::Vec2 at, tw::Color color = tw::Color::white());
/** An interface text, wrapped to its rectangle. */
tw::UIText* uiText(tw::Engine& e, std::string name, tw::GameObject* parent, std::string text, int fontSize,
                   tw::Vec2 size, tw::Vec2 at, tw::Color color);
/** A picture that is a button calling `onClick`. */
tw::GameObject* uiButton(tw::Engine& e, std::string name, tw::GameObject* parent, std::string_view sprite,
                         tw::Vec2 size, tw::Vec2 at, std::function<void()> onClick);

/**
 * A panel over the whole view, a plain rectangle of `dim`, that takes every
 * press on it (its button does nothing), so nothing under it reacts while it
 * shows. It is a tw::ScreenPanel: showing or hiding it during play lets the
 * pointer settle, so the rest of the taps that opened or closed it reach
 * nothing.
 */
tw::GameObject* addModalPanel(tw::Engine& e, std::string name, tw::GameObject* canvas, tw::Color dim);

/**
 * A wide world button (the category tile) with an icon from
 * sprites/parent/icon-<icon> on its disc and a label: a box collider and a
 * binding of `method` with `argument` on the components of `target` (nullptr:
 * the button's own).
 */
tw::GameObject* addWideButton(tw::Engine& e, std::string name, std::string_view icon, std::string label,
                              tw::Vec3 at, std::string method, tw::Value argument, tw::GameObject* target);

/**
 * The parental gate of a screen: the object "ParentGate" (ParentLock and its
 * close sound) on a world canvas above everything, and its hidden panel
 * "ParentPanel", which dims the screen and takes every press while it shows:
 * the question, the year field "YearField", the digit pad's keys "GateKey0"
 * to "GateKey9" and "GateDelete", and the buttons "GateConfirm" and
 * "GateClose". The switch is on; the accepted years run from 1900 to 18 years
 * before the clock's current year.
 */
ParentLock* addParentGate(tw::Engine& e);

/**
 * The rating pop-up "RatePopup" on a world canvas below the gate's: the hidden
 * panel "RateUsPanel" with the stars "Star1" to "Star5", "RateSendButton" and
 * "RateCloseButton".
 */
RatePopup* addRatePopup(tw::Engine& e);

}  // namespace parentkit
}  // namespace tapwise
