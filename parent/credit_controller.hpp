#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The credits screen ("CreditScreen"): creditEvent 1 goes back to the
 * settings screen, 2 asks the parental gate for the maker's site ("TDSITE");
 * the gate's answer "tdsite" opens <makerSite>/app, the maker's page of its
 * apps (setting "makerSite"; empty: nothing opens).
 */
class CreditController : public tw::Component {
  public:
    /** Declares creditEvent (integer "arg") for the scene's bindings, and listens to "PARENTGATERETURN" while
     * enabled. */
    void awake() override;

    /** The screen's buttons by number, after the button sound: 1 "SettingScreen", 2 the gate. */
    void creditEvent(int numTapped);
    /** "PARENTGATERETURN": logs "fired PGreturn"; "tdsite" opens the maker's apps page. */
    void OnParentGateReturn(const tw::Value& data);
};

}  // namespace tapwise
