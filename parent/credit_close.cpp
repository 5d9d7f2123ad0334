/*
 * A pressed target acts on its key, and the link is checked before the gate is asked.
 */
#include "parent/credit_close.hpp"

#include "app/audio_manager.hpp"
#include "engine/messages/dispatcher.hpp"
#include "parent/outside_links.hpp"

namespace tapwise {

void CreditClose::onPointerDown() {
    if (tapped == "close")
        AudioManager::playPopButton();
    else if (tapped == "tandrel")
        askGateForLink(engine(), "TDSITE", "tdsite");
}

}  // namespace tapwise
