/*
 * Turns the stored music switch into a playing or stopped source at start, and writes the switch
 * back on pause and quit.
 */
#include "app/music_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/storage/prefs.hpp"

namespace tapwise {

void MusicManager::awake() {
    engine().setTargetFrameRate(30);
    keepFirst(this);
}

void MusicManager::start() {
    // A copy that lost to the kept instance must touch neither the source nor the preference.
    if (!isKept(this)) return;
    int stored = tw::Prefs::getInt("music", 0);
    tw::log(tw::toText(stored));
    auto* music = gameObject().getComponent<tw::AudioSource>();
    if (!music) tw::log("MusicManager: no audio source on " + gameObject().name);
    switch (stored) {
        // Nothing stored yet: music defaults to on, and 1 is written at once.
        case 0:
            tw::Prefs::setInt("music", 1);
            if (music) music->play();
            musicStatus = true;
            break;
        case 1:
            if (music) music->play();
            musicStatus = true;
            break;
        case 2:
            if (music) music->stop();
            musicStatus = false;
            break;
        default:
            break;  // an unknown value leaves the source and the switch as the scene set them
    }
}

void MusicManager::saveSwitch() const {
    if (!isKept(this)) return;  // a copy that destroyed itself takes no part
    // Off is 2 rather than 0, because a missing preference reads as 0 and would turn the music on
    // at the next start.
    const int value = musicStatus ? 1 : 2;
    tw::Prefs::setInt("music", value);
    tw::log("music " + tw::toText(value) + " stored");
}

void MusicManager::onApplicationQuit() {
    saveSwitch();
}

void MusicManager::onApplicationPause(bool paused) {
    if (paused) saveSwitch();
}

}  // namespace tapwise
