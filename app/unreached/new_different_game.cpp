/*
 * Gives the pure virtual SetupQuestion() an empty body, so the class can be instantiated.
 */
#include "app/unreached/new_different_game.hpp"

#include "app/game_decider.hpp"

namespace tapwise {

void NewDifferentGame::SetupQuestion() {}

}  // namespace tapwise
