/*
 * Keeps one button-sound source in a static handle that outlives scene loads, so playPopButton can
 * be called without an instance. awake() settles which instance stays before start() fills the
 * handle.
 */
#include "app/audio_manager.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

tw::Handle<tw::AudioSource> AudioManager::audioPlayer;
void AudioManager::awake() {
    keepFirst(this);
}

void AudioManager::start() {
    // A surplus copy must not replace the shared handle with the source on its own object.
    if (!isKept(this)) return;
    tw::log("AudioManager Started");
    audioPlayer = gameObject().getComponent<tw::AudioSource>();
    if (!audioPlayer) tw::log("AudioManager: no audio source on " + gameObject().name);
}

void AudioManager::playPopButton() {
    auto* src = audioPlayer.get();
    if (!src) {
        tw::log("AudioManager: no button sound source; button sound not played");
        return;
    }
    src->play();
}

}  // namespace tapwise
