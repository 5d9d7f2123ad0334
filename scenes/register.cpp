/*
 * Sets the app up before its first scene and ties each scene name to the builder function that
 * fills that scene with objects.
 */
#include "scenes/register.hpp"

#include "app/app_settings.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/prefs.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

void registerScenes(tw::Engine& engine) {
    // First, because scene builders read settings by name: the title screen takes its ad units and
    // probe address from them.
    ensureSettings();
    registerTemplates(engine);
    engine.registerScene("MenuScreenScene", buildMenuScreenScene);
    engine.registerScene("LevelScreenScene", buildLevelScreenScene);
    engine.registerScene("GameScene", buildGameScene);
    engine.registerScene("ProgressScene", buildProgressScene);
    engine.registerScene("SettingScreen", buildSettingScreen);
    engine.registerScene("CreditScreen", buildCreditScreen);
    engine.registerScene("StickerScene", buildStickerScene);
}

void bootstrap(tw::Engine& engine, const std::filesystem::path& prefsDir, bool settingsLoaded) {
    if (!prefsDir.empty()) tw::Prefs::open(prefsDir);
    if (!settingsLoaded) loadSettings(prefsDir);
    engine.dispatcher().setRecording(false);
    tw::Screen::setBoardAspect(scenekit::kBoardAspect);
    // Last, so the settings loaded above are in place first.
    registerScenes(engine);
}

}  // namespace tapwise
