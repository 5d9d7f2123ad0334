/*
 * Handles the category screen's buttons: a category number is stored in the kept app-state holder
 * before the game scene is requested, so that scene can read it.
 */
#include "app/progress_btn_script.hpp"

#include "app/audio_manager.hpp"
#include "app/main_app_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/messages/dispatcher.hpp"

namespace tapwise {

void ProgressBtnScript::awake() {
    defineMethod("gameSelect", [this](const tw::Params& p) {
        auto it = p.find("arg");
        // A missing "arg", or one that gives no integer, selects category 0, the play-all mode.
        gameSelect(it == p.end() ? 0 : it->second.intOr(0));
    });
    defineMethod("homebtnScreen", [this](const tw::Params&) { homebtnScreen(); });
}

void ProgressBtnScript::gameSelect(int buttonNumber) {
    tw::log("Button " + tw::toText(buttonNumber) + " Pressed");
    AudioManager::playPopButton();
    // Without a holder the game scene still loads, and playAllNow reports play-all while none
    // exists.
    if (auto* holder = MainAppManager::Instance())
        holder->setLevel(buttonNumber);
    else
        tw::log("ProgressBtnScript: no MainAppManager holder; the category is not stored");
    engine().loadScene("GameScene");
}

void ProgressBtnScript::homebtnScreen() {
    AudioManager::playPopButton();
    engine().dispatcher().send("OnSceneOver", 1.0f);
    engine().loadScene("MenuScreenScene");
}

}  // namespace tapwise
