#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The button sound. One instance lives across scene loads (a later copy
 * destroys its own object); every menu and screen button calls playPopButton.
 * The clip is the one set on the object's audio source in the scene.
 */
class AudioManager : public tw::Component {
  public:
    /** The registered instance's audio source, taken when it starts. */
    static tw::Handle<tw::AudioSource> audioPlayer;

    /** The registered instance; when none, the first one in the open scene, registered and kept. */
    static AudioManager* instance();

    /** The single-instance rule. */
    void awake() override;
    /** Logs "AudioManager Started" and takes the audio source. */
    void start() override;

    /** Plays the button sound from its beginning (cutting off one still playing). */
    static void playPopButton();
    /** Does nothing; a scene may bind it. */
    void Play() {}

  private:
    static tw::Handle<AudioManager> instance_;
};

}  // namespace tapwise
