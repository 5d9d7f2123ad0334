#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

/** Where the spelling pictures are, one per word: kPictureFolder + word. */
inline constexpr std::string_view kPictureFolder = "sprites/words/pictures/";
/** The tile letters and the faint slot letters: folder + "a" .. "z". */
inline constexpr std::string_view kTileLetterFolder = "sprites/words/tiles/";
inline constexpr std::string_view kFaintLetterFolder = "sprites/words/faint/";

/**
 * Configures the word games on the game scene's "GameManager": adds
 * SpellingGame and sets its sprite lists.
 */
void addWordGames(tw::GameObject& gameManager);

}  // namespace tapwise
