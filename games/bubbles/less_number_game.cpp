/*
 * Builds the less game by handing BubbleGame its row.
 */
#include "games/bubbles/less_number_game.hpp"

namespace tapwise {

LessNumberGame::LessNumberGame() : BubbleGame(kLessNumberGameVariant) {}

}  // namespace tapwise
