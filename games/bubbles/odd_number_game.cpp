/*
 * Builds the odd game by handing BubbleGame its row.
 */
#include "games/bubbles/odd_number_game.hpp"

namespace tapwise {

OddNumberGame::OddNumberGame() : BubbleGame(kOddNumberGameVariant) {}

}  // namespace tapwise
