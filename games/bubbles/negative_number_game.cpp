/*
 * Builds the negative game by handing BubbleGame its row.
 */
#include "games/bubbles/negative_number_game.hpp"

namespace tapwise {

NegativeNumberGame::NegativeNumberGame() : BubbleGame(kNegativeNumberGameVariant) {}

}  // namespace tapwise
