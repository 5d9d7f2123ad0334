#pragma once
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

/**
 * The bubble game whose bubbles to pop show a number less than the round's N (category 2 and play-all
 * mode); see BubbleGame and its row kLessNumberGameVariant.
 */
class LessNumberGame : public BubbleGame {
  public:
    LessNumberGame();
};

}  // namespace tapwise
