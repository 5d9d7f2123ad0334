/*
 * Exposes the Play tap to the scene by name, and sends the scene-over message before requesting
 * the next scene.
 */
#include "app/play_btn.hpp"

#include "app/audio_manager.hpp"
#include "engine/messages/dispatcher.hpp"

namespace tapwise {

void PlayBtn::awake() {
    defineMethod("tapPlayBtn", [this](const tw::Params&) { tapPlayBtn(); });
}

void PlayBtn::tapPlayBtn() {
    AudioManager::playPopButton();
    engine().dispatcher().send("OnSceneOver", 1.0f);
    engine().loadScene("LevelScreenScene");
}

}  // namespace tapwise
