#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** The settings screen's star button: the button sound, then "RATEUSPOPUP" opens the rating pop-up. */
class RateUsButton : public tw::Component {
  public:
    /** Declares askForRating for the scene's binding. */
    void awake() override;
    void askForRating();
};

}  // namespace tapwise
