#include "app/audio_manager.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

tw::Handle<tw::AudioSource> AudioManager::audioPlayer;
tw::Handle<AudioManager> AudioManager::instance_;

AudioManager* AudioManager::instance() {
    if (!instance_) {
        auto* e = tw::Engine::current();
        if (auto* found = e ? e->findObjectOfType<AudioManager>() : nullptr) {
            instance_ = found;
            e->dontDestroyOnLoad(&found->gameObject());
        }
    }
    return instance_.get();
}

void AudioManager::awake() {
    if (!instance_) {
        instance_ = this;
        engine().dontDestroyOnLoad(&gameObject());
    } else if (instance_.get() != this) {
        engine().destroy(&gameObject());
    }
}

void AudioManager::start() {
    if (instance_.get() != this) return;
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
