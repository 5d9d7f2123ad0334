/*
 * Plays the button sound and asks for the rating pop-up by message, so it needs no reference to
 * the pop-up.
 */
#include "parent/rate_us_button.hpp"

#include "app/audio_manager.hpp"
#include "engine/messages/dispatcher.hpp"

namespace tapwise {

void RateUsButton::awake() {
    defineMethod("askForRating", [this](const tw::Params&) { askForRating(); });
}

void RateUsButton::askForRating() {
    AudioManager::playPopButton();
    engine().dispatcher().send("RATEUSPOPUP", 0);
}

}  // namespace tapwise
