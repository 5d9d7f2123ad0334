#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show an odd number (category 2 and play-all
 * mode); see BubbleGame and its row kOddNumberGameVariant.
 */
class OddNumberGame : public BubbleGame {
  public:
    OddNumberGame();
};

}  // namespace tapwise
