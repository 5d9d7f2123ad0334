/*
 * Turns a press into a call by name on the chosen object, taking a result of 0 to mean that no
 * component answered.
 */
#include "app/tap_binding.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

void TapBinding::onPointerDown() {
    click();
}

void TapBinding::click() {
    if (method.empty()) return;
    // A target that was set but is gone gives null, not this object.
    tw::GameObject* on = hasTarget ? target.get() : &gameObject();
    if (!on || on->callMethod(method, {{"arg", argument}}) == 0)
        tw::log("TapBinding: nothing on " + (on ? on->name : gameObject().name + "'s target") + " offers " +
                method);
}

}  // namespace tapwise
