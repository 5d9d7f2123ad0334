#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * A tester's button: each press gives the ad manager 8.0 activity points, as
 * if questions had been answered, so the next ad check comes sooner. A scene
 * binds "callAds" to a button; the app's scenes offer none.
 */
class TestCallAds : public tw::Component {
  public:
    /** Makes "callAds" reachable by a button binding. */
    void awake() override;
    /** Sends "QUESTIONOVER" with 8.0. */
    void callAds();
};

}  // namespace tapwise
