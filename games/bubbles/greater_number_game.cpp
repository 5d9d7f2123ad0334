/*
 * Builds the greater game by handing BubbleGame its row.
 */
#include "games/bubbles/greater_number_game.hpp"

namespace tapwise {

GreaterNumberGame::GreaterNumberGame() : BubbleGame(kGreaterNumberGameVariant) {}

}  // namespace tapwise
