/*
 * Builds the positive game by handing BubbleGame its row.
 */
#include "games/bubbles/positive_number_game.hpp"

namespace tapwise {

PositiveNumberGame::PositiveNumberGame() : BubbleGame(kPositiveNumberGameVariant) {}

}  // namespace tapwise
