#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** The category screen's buttons: a category (stored, then the game scene) and home (the title screen). */
class ProgressBtnScript : public tw::Component {
  public:
    /** Declares gameSelect (integer "arg") and homebtnScreen for the scene's bindings. */
    void awake() override;
    /** Logs "Button N Pressed", button sound, stores the category unchecked, loads "GameScene". */
    void gameSelect(int buttonNumber);
    /** Button sound, "OnSceneOver", then "MenuScreenScene". */
    void homebtnScreen();
};

}  // namespace tapwise
