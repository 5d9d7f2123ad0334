#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** The title screen's Play button: button sound, "OnSceneOver", then the category screen. */
class PlayBtn : public tw::Component {
  public:
    /** Declares tapPlayBtn for the scene's binding. */
    void awake() override;
    void tapPlayBtn();
};

}  // namespace tapwise
