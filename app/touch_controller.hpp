#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/** A general scene button: button sound, then the scene named on the button. */
class TouchController : public tw::Component {
  public:
    /** Declares changeScene (string "arg") for the scene's binding. */
    void awake() override;
    void changeScene(const std::string& name);
};

}  // namespace tapwise
