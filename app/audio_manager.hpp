#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The button sound. One instance lives across scene loads (a later copy
 * destroys its own object); every menu and screen button calls playPopButton.
 * The clip is the one set on the object's audio source in the scene.
 */
class AudioManager : public tw::Component, public KeepFirstInstance<AudioManager> {
  public:
    /** The registered instance's audio source, taken when it starts. */
    static tw::Handle<tw::AudioSource> audioPlayer;

    /** The registered instance; when none, the first one in the open scene, registered and kept. */
    static AudioManager* instance() { return keptOrFound(); }

    /** The single-instance rule. */
    void awake() override;
    /** Logs "AudioManager Started" and takes the audio source. */
    void start() override;

    /** Plays the button sound from its beginning (cutting off one still playing). */
    static void playPopButton();
    /** Does nothing; a scene may bind it. */
    void Play() {}
};

}  // namespace tapwise
