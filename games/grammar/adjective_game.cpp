/*
 * Runs the shared word-class game on the adjective row.
 */
#include "games/grammar/adjective_game.hpp"

namespace tapwise {

AdjectiveGame::AdjectiveGame() : WordClassGame(kAdjectiveGameVariant) {}

}  // namespace tapwise
