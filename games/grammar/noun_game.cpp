/*
 * Runs the shared word-class game on the noun row.
 */
#include "games/grammar/noun_game.hpp"

namespace tapwise {

NounGame::NounGame() : WordClassGame(kNounGameVariant) {}

}  // namespace tapwise
