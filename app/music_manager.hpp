#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The background music on the audio source of its own object ("MusicManager").
 * One instance lives across scene loads, so a scene change never restarts the
 * music. Sets the frame rate to 30 and keeps the user's music switch in the
 * preference "music": 1 on, 2 off, missing (0) before the first start.
 *
 * The settings screen and the ad code switch the music through musicStatus and
 * the audio source; musicStatus is the one record of the user's choice, saved
 * at quit and also whenever the app is paused or sent to the background (a
 * killed app gets no quit).
 */
class MusicManager : public tw::Component, public KeepFirstInstance<MusicManager> {
  public:
    /** Whether the music is switched on; set from the stored switch at start. */
    bool musicStatus = false;

    /** The registered instance; when none, the first one in the open scene, registered and kept. */
    static MusicManager* instance() { return keptOrFound(); }

    /** Frame rate 30 (every copy), then the single-instance rule. */
    void awake() override;
    /** Reads "music" and plays or stops the music by it. */
    void start() override;
    /** Stores the switch. */
    void onApplicationQuit() override;
    /** Stores the switch when the app goes to the background. */
    void onApplicationPause(bool paused) override;

    /** Does nothing; a scene may bind it. */
    void Play() {}

    /**
     * Stores musicStatus in "music" now (1 on, 2 off) and logs "music N
     * stored". Besides the quit and the pause, the settings screen calls it at
     * every switch, so a choice made just before the system kills the app is
     * kept. A copy that removed itself stores nothing.
     */
    void saveSwitch() const;
};

}  // namespace tapwise
