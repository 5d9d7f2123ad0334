/*
 * Sets up the verb game by passing kVerbGameVariant to WordClassGame.
 */
#include "games/grammar/verb_game.hpp"

namespace tapwise {

VerbGame::VerbGame() : WordClassGame(kVerbGameVariant) {}

}  // namespace tapwise
