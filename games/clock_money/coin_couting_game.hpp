#pragma once
#include "games/clock_money/money_counting_game.hpp"

namespace tapwise {

/** Four different coins, tap the button with their total (category 3); see MoneyCountingGame and its row
 * kCoinCoutingGameVariant. */
class CoinCoutingGame : public MoneyCountingGame {
  public:
    CoinCoutingGame();
};

}  // namespace tapwise
