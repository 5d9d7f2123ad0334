#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource paths of the arithmetic games' templates.
/** Answer button and number box: sprite, box collider, child "Text" (white). */
inline constexpr std::string_view kAnswerButtonTemplate = "templates/arithmetic/answer-button";
/** The question-mark box, named "missing-box", with its child "question-mark". */
inline constexpr std::string_view kMissingBoxTemplate = "templates/arithmetic/missing-box";
/** The level badge: sprite with a child "Text". */
inline constexpr std::string_view kLevelBadgeTemplate = "templates/arithmetic/level-badge";
/** The level-up menu title: a text on its root, over a ribbon. */
inline constexpr std::string_view kMenuTitleTemplate = "templates/arithmetic/menu-title";
/** A level-up menu button: sprite, box collider, child "Text". */
inline constexpr std::string_view kMenuButtonTemplate = "templates/arithmetic/menu-button";
/** A place-value answer button: sprite, box collider, child "Text". */
inline constexpr std::string_view kPlaceButtonTemplate = "templates/arithmetic/place-button";
/** A world text on a rectangle: the place-value question line and number. */
inline constexpr std::string_view kPlaceTextTemplate = "templates/arithmetic/place-text";

/** Registers the templates above on the engine (again: replaces them). */
void registerArithmeticTemplates(tw::Engine& engine);

/**
 * Configures the arithmetic games on the game scene's "GameManager": adds the
 * level holder mathLevel, the four equation games, MultiplyGame and
 * DigitalValues, and sets their templates and sprite lists. Registers the
 * templates first, so a scene needs this one call.
 */
void addArithmeticGames(tw::GameObject& gameManager);

}  // namespace tapwise
