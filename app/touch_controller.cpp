/*
 * Offers a scene change by name to bindings; the wrapper reads the scene name from "arg", and an
 * absent argument becomes an empty name.
 */
#include "app/touch_controller.hpp"

#include "app/audio_manager.hpp"

namespace tapwise {

void TouchController::awake() {
    defineMethod("changeScene", [this](const tw::Params& p) {
        auto it = p.find("arg");
        changeScene(it == p.end() ? std::string() : it->second.stringOr(""));
    });
}

void TouchController::changeScene(const std::string& name) {
    AudioManager::playPopButton();
    engine().loadScene(name);
}

}  // namespace tapwise
