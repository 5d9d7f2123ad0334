#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** The game scene's pulsing home button: back to the category screen. */
class HomeBtnPressed : public tw::Component {
  public:
    /** Declares HomeBtnPress for the scene's binding. */
    void awake() override;
    /** Scale 0.85, then a linear ping-pong to 0.75 and back, 0.6 s each way, until the scene closes. */
    void start() override;
    /** Button sound, "OnSceneOver", then "LevelScreenScene". */
    void HomeBtnPress();
};

}  // namespace tapwise
