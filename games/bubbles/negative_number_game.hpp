#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show a number below 0 (category 2 and play-all
 * mode); see BubbleGame and its row kNegativeNumberGameVariant.
 */
class NegativeNumberGame : public BubbleGame {
  public:
    NegativeNumberGame();
};

}  // namespace tapwise
