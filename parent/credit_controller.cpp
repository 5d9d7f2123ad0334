/*
 * Turns the bound button numbers into a scene change or a gate request, and opens the maker's page
 * only when the gate's answer comes back as a message. The link is built once before asking and
 * again on the answer, since only its key travels between.
 */
#include "parent/credit_controller.hpp"

#include "app/app_settings.hpp"
#include "app/audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/url_opener.hpp"
#include "parent/outside_links.hpp"

namespace tapwise {

void CreditController::awake() {
    defineMethod("creditEvent", [this](const tw::Params& p) {
        auto it = p.find("arg");
        // A missing "arg" becomes 0, which sounds the button and does nothing more.
        creditEvent(it == p.end() ? 0 : it->second.intOr(0));
    });
    // Once: the engine adds these at every enable and drops them at every disable.
    listenWhileEnabled("PARENTGATERETURN", [this](const tw::Value& v) { OnParentGateReturn(v); });
}

void CreditController::creditEvent(int numTapped) {
    AudioManager::playPopButton();
    if (numTapped == 1)
        engine().loadScene("SettingScreen");
    else if (numTapped == 2)
        askGateForLink(engine(), "TDSITE", "tdsite");
}

void CreditController::OnParentGateReturn(const tw::Value& data) {
    tw::log("fired PGreturn");
    if (data.stringOr("") != "tdsite") return;
    openOutsideLink(engine(), outsideLink("tdsite"));
}

}  // namespace tapwise
