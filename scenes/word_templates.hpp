#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource paths of the word games' templates.
/** An alphabet word card: sprite, box collider, child "Text". */
inline constexpr std::string_view kWordCardTemplate = "templates/words/word-card";
/** A balloon on its string: tinted sprite, box collider over the balloon itself, child "Text". */
inline constexpr std::string_view kBalloonTemplate = "templates/words/balloon";

/** Where the spelling pictures are, one per word: kPictureFolder + word. */
inline constexpr std::string_view kPictureFolder = "sprites/words/pictures/";
/** The tile letters and the faint slot letters: folder + "a" .. "z". */
inline constexpr std::string_view kTileLetterFolder = "sprites/words/tiles/";
inline constexpr std::string_view kFaintLetterFolder = "sprites/words/faint/";

/** Registers the templates above on the engine (again: replaces them). */
void registerWordTemplates(tw::Engine& engine);

/**
 * Configures the word games on the game scene's "GameManager": adds
 * SpellingGame, AlphabetOrder and SynAntonyms and sets their templates and
 * sprite lists.
 * Registers the templates first, so a scene needs this one call.
 */
void addWordGames(tw::GameObject& gameManager);

}  // namespace tapwise
