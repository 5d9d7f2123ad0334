#pragma once
#include "games/clock_money/money_counting_game.hpp"

namespace tapwise {

/** Four different notes, tap the button with their total (category 3); see MoneyCountingGame and its row
 * kNoteCoutingGameVariant. */
class NoteCoutingGame : public MoneyCountingGame {
  public:
    NoteCoutingGame();
};

}  // namespace tapwise
