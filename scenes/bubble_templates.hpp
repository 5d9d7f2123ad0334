#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource paths of the bubble games' templates.
/** A bubble: a tinted sprite, a circle collider and a child "Text" for its number. */
inline constexpr std::string_view kBubbleTemplate = "templates/bubbles/bubble";
/** A counter: a left-aligned world text on its root, on a rectangle whose size can be set. */
inline constexpr std::string_view kCounterTextTemplate = "templates/bubbles/counter-text";
/** The score pop-up panel with a child "Text". */
inline constexpr std::string_view kScorePopupTemplate = "templates/bubbles/score-popup";
/** The Play Again button: sprite, box collider, child "Text". */
inline constexpr std::string_view kPlayAgainTemplate = "templates/bubbles/play-again";

/** The spawn point's sprite (element 0 of every bubble game's spriteList). */
inline constexpr std::string_view kSpawnPointSprite = "sprites/bubbles/spawn-point";

/** Registers the templates above on the engine (again: replaces them). */
void registerBubbleTemplates(tw::Engine& engine);

/**
 * Configures the bubble games on the game scene's "GameManager": adds the
 * shared score holder NumberScore (with its colour list) and the six bubble
 * games, and sets their templates and sprite lists. Registers the templates
 * first, so a scene needs this one call.
 */
void addBubbleGames(tw::GameObject& gameManager);

}  // namespace tapwise
