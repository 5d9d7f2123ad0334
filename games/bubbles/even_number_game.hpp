#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show an even number (category 2 and play-all
 * mode); see BubbleGame and its row kEvenNumberGameVariant.
 */
class EvenNumberGame : public BubbleGame {
  public:
    EvenNumberGame();
};

}  // namespace tapwise
