#include "scenes/register.hpp"

#include "engine/messages/dispatcher.hpp"
#include "engine/storage/prefs.hpp"

namespace tapwise {

void registerScenes(tw::Engine& engine) {
    registerTemplates(engine);
    engine.registerScene("MenuScreenScene", buildMenuScreenScene);
    engine.registerScene("LevelScreenScene", buildLevelScreenScene);
    engine.registerScene("GameScene", buildGameScene);
    engine.registerScene("ProgressScene", buildProgressScene);
}

void bootstrap(tw::Engine& engine, const std::filesystem::path& prefsDir) {
    if (!prefsDir.empty()) tw::Prefs::open(prefsDir);
    engine.dispatcher().setRecording(false);
    registerScenes(engine);
}

}  // namespace tapwise
