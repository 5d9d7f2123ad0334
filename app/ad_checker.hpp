#pragma once

namespace tapwise {

/**
 * The question loop's view of the ad manager: the component on the scene
 * object named "AdManager" that answers, before every question but the first
 * of a game scene, whether an ad is being shown now. The ad manager derives
 * from tw::Component and from this; the loop fetches it with getComponent.
 */
class AdChecker {
  public:
    virtual ~AdChecker() = default;
    /** True exactly when an ad has just been started; the ad manager then restarts the loop after it. */
    virtual bool OnCheckAds() = 0;
};

}  // namespace tapwise
