#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show a number greater than the round's N (category 2 and play-all
 * mode); see BubbleGame and its row kGreaterNumberGameVariant.
 */
class GreaterNumberGame : public BubbleGame {
  public:
    GreaterNumberGame();
};

}  // namespace tapwise
