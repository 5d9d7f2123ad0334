#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The right-answer and wrong-answer sounds, class-wide, on the audio source
 * of the most recently started AudioFx (a source of their own, so they play
 * over the spoken clips). Once that object is gone a call plays nothing and logs.
 */
class AudioFx : public tw::Component {
  public:
    static tw::Handle<tw::AudioSource> audioFx;
    /** The clips of the last calls. */
    static tw::ClipPtr correctFx, wrongFx;

    /** Takes its object's audio source. */
    void start() override;

    /** Loads "audio/fx/correct" and plays it from its beginning. */
    static void playCorrectAudio();
    /** Loads "audio/fx/mini-wrong" and plays it from its beginning. */
    static void playWrongAudio();
};

}  // namespace tapwise
