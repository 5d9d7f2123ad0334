/*
 * Turns a tap on a credits target into the button sound or a parental gate request, depending on
 * its key.
 */
#include "parent/credit_close.hpp"

#include "app/audio_manager.hpp"
#include "engine/messages/dispatcher.hpp"

namespace tapwise {

void CreditClose::onPointerDown() {
    if (tapped == "close")
        AudioManager::playPopButton();
    else if (tapped == "tandrel")
        engine().dispatcher().send("PARENTGATE", std::string("TDSITE"));
}

}  // namespace tapwise
