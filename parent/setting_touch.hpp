#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** The settings button that other screens carry: the button sound, then "SettingScreen". */
class SettingTouch : public tw::Component {
  public:
    /** Declares showSettingScreen for the scene's binding. */
    void awake() override;
    void showSettingScreen();
};

}  // namespace tapwise
