/*
 * Plays two fixed sounds through one class-wide source handle, which start() fills from its own
 * object. The static play calls need no instance, but they stay silent until some instance has
 * started.
 */
#include "app/audio_fx.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace tapwise {

tw::Handle<tw::AudioSource> AudioFx::audioFx;
tw::ClipPtr AudioFx::correctFx;
tw::ClipPtr AudioFx::wrongFx;

namespace {
void putAndPlay(const tw::ClipPtr& clip, const char* what) {
    auto* src = AudioFx::audioFx.get();
    // The handle is checked at each call because the static outlives the scene object that owns
    // the source.
    if (!src) {
        tw::log(std::string("AudioFx: no audio source in this scene; ") + what + " not played");
        return;
    }
    // The clip goes in before play(), since both sounds share this one source.
    src->setClip(clip);
    src->play();
}
}  // namespace

void AudioFx::start() {
    audioFx = gameObject().getComponent<tw::AudioSource>();
    if (!audioFx) tw::log("AudioFx: no audio source on " + gameObject().name);
}

void AudioFx::playCorrectAudio() {
    correctFx = tw::AudioClip::load("audio/fx/correct");
    putAndPlay(correctFx, "the right-answer sound");
}

void AudioFx::playWrongAudio() {
    wrongFx = tw::AudioClip::load("audio/fx/mini-wrong");
    putAndPlay(wrongFx, "the wrong-answer sound");
}

}  // namespace tapwise
