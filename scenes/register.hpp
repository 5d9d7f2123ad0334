#pragma once
#include <filesystem>
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

/** The scene the app opens first. */
inline constexpr std::string_view kFirstScene = "MenuScreenScene";

/**
 * Registers the app's scenes ("MenuScreenScene", "LevelScreenScene",
 * "GameScene", "ProgressScene", "SettingScreen", "CreditScreen",
 * "StickerScene") and its
 * templates with an engine, and makes sure the settings have their built-in
 * values. The one entry point of every front end: register, then load
 * kFirstScene.
 */
void registerScenes(tw::Engine& engine);
/** Registers the templates loaded by path (the particle bursts under "Prefabs/", the stickers under
 * "prefabs/"). */
void registerTemplates(tw::Engine& engine);

/**
 * The app's set-up before its first scene: opens the preference store in
 * `prefsDir` (left closed when empty, so nothing is written to disk), loads
 * the settings (the data folder's settings.json, and the one in `prefsDir`
 * over it) unless the caller has loaded them already, turns the dispatcher's
 * history off, fixes the board's shape (4:3, shown whole in any window) and
 * registers scenes and templates.
 */
void bootstrap(tw::Engine& engine, const std::filesystem::path& prefsDir, bool settingsLoaded = false);

// The scene builders (registerScenes binds them to their names).
void buildMenuScreenScene(tw::Engine& engine);
void buildLevelScreenScene(tw::Engine& engine);
void buildGameScene(tw::Engine& engine);
void buildProgressScene(tw::Engine& engine);
void buildSettingScreen(tw::Engine& engine);
void buildCreditScreen(tw::Engine& engine);
void buildStickerScene(tw::Engine& engine);

}  // namespace tapwise
