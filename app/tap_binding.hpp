#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * Binds a tap on its object's collider to a named operation of a component
 * on the same object (or on `target`), with the argument set in the scene (a
 * category number, a scene name), the way the scenes wire their buttons. The
 * bound component declares the operation by name; the argument arrives as "arg".
 */
class TapBinding : public tw::Component {
  public:
    /** The operation to call, e.g. "gameSelect". */
    std::string method;
    /** Its argument, e.g. 4 or "LevelScreenScene"; empty for none. */
    tw::Value argument;
    /**
     * The object whose components offer the operation, when it is not this
     * one: several buttons of a screen share one controller. Set and gone
     * (destroyed) is logged like a missing operation.
     */
    tw::Handle<tw::GameObject> target;
    bool hasTarget = false;
    /** Sets the target (and hasTarget). */
    void setTarget(tw::GameObject* obj) {
        target = obj;
        hasTarget = true;
    }

    /** Calls the operation; logs when no component on the object offers it. */
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }
    /** The same as a tap (tests and tools). */
    void click();
};

}  // namespace tapwise
