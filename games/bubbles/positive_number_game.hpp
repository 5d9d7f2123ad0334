#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show a number of 1 or more (category 2 and play-all
 * mode); see BubbleGame and its row kPositiveNumberGameVariant.
 */
class PositiveNumberGame : public BubbleGame {
  public:
    PositiveNumberGame();
};

}  // namespace tapwise
