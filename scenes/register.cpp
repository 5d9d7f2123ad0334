/*
 * Readies an engine to load its first scene: bootstrap opens storage, tidies the data folder,
 * loads settings and then hands over to registerScenes, which binds each scene name to its builder
 * function. Preferences, settings and the board's aspect are reached through static or free
 * functions, so they are shared by the whole process rather than held per engine.
 */
#include "scenes/register.hpp"

#include "ads/ad_manager.hpp"
#include "ads/cross_promo_files.hpp"
#include "app/app_settings.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"
#include "parent/key_settings.hpp"
#include "parent/sticker_controller.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

void registerScenes(tw::Engine& engine) {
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

namespace {
/** Temporary files a stopped run left in the data folder, and set-aside copies beyond the newest few, go. */
void tidyDataFolder() {
    // Static storage lets the captureless lambda below read the list.
    static constexpr std::string_view kOwn[] = {AdManager::kCacheFile, crosspromo::kDocumentFile,
                                                StickerController::kStickerFile, KeySettings::kPlayerFile};
    tw::tidyFolder(tw::AppData::folder(), kOwn, [](std::string_view name) {
        for (std::string_view own : kOwn)
            if (name == own) return true;
        // Cross-promo cache names are matched by a function instead of being listed in kOwn; a
        // name that fails both tests yields false.
        return crosspromo::isCacheFileName(name);
    });
}
}  // namespace

void bootstrap(tw::Engine& engine, const std::filesystem::path& prefsDir, bool settingsLoaded) {
    if (!prefsDir.empty()) tw::Prefs::open(prefsDir);
    tidyDataFolder();
    // With settingsLoaded true, prefsDir still opens the preferences above, but its settings are
    // not read here.
    if (!settingsLoaded) loadSettings(prefsDir);
    engine.dispatcher().setRecording(false);
    tw::Screen::setBoardAspect(scenekit::kBoardAspect);
    registerScenes(engine);
}

}  // namespace tapwise
