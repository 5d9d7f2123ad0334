/*
 * Builds the even game by handing BubbleGame its row.
 */
#include "games/bubbles/even_number_game.hpp"

namespace tapwise {

EvenNumberGame::EvenNumberGame() : BubbleGame(kEvenNumberGameVariant) {}

}  // namespace tapwise
