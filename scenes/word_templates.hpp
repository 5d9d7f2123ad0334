#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource paths of the word games' templates.
/** An alphabet word card: sprite, box collider, child "Text". */
inline constexpr std::string_view kWordCardTemplate = "templates/words/word-card";
/** A balloon on its string: tinted sprite, box collider over the balloon itself, child "Text". */
inline constexpr std::string_view kBalloonTemplate = "templates/words/balloon";
/** The sentence of the tense games: a world text on its root, shrinking to fit the screen's width. */
inline constexpr std::string_view kSentenceTextTemplate = "templates/words/sentence-text";
/** A verb-form button: sprite, box collider, child "Text" (white). */
inline constexpr std::string_view kVerbButtonTemplate = "templates/words/verb-button";
/** A tense button: tinted sprite, box collider, child "Text" (white). */
inline constexpr std::string_view kTenseButtonTemplate = "templates/words/tense-button";

/** Where the spelling pictures are, one per word: kPictureFolder + word. */
inline constexpr std::string_view kPictureFolder = "sprites/words/pictures/";
/** The tile letters and the faint slot letters: folder + "a" .. "z". */
inline constexpr std::string_view kTileLetterFolder = "sprites/words/tiles/";
inline constexpr std::string_view kFaintLetterFolder = "sprites/words/faint/";

/** Registers the templates above on the engine (again: replaces them). */
void registerWordTemplates(tw::Engine& engine);

/**
 * Configures the word games on the game scene's "GameManager": adds
 * SpellingGame, AlphabetOrder, SynAntonyms, TensesSentence and TensesWord and
 * sets their templates and sprite lists. Registers the templates first, so a
 * scene needs this one call.
 */
void addWordGames(tw::GameObject& gameManager);

}  // namespace tapwise
