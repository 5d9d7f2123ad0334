/*
 * Plays the button sound and then loads the settings screen when the scene's binding calls the
 * declared method.
 */
#include "parent/setting_touch.hpp"

#include "app/audio_manager.hpp"

namespace tapwise {

void SettingTouch::awake() {
    defineMethod("showSettingScreen", [this](const tw::Params&) { showSettingScreen(); });
}

void SettingTouch::showSettingScreen() {
    AudioManager::playPopButton();
    engine().loadScene("SettingScreen");
}

}  // namespace tapwise
