#pragma once
#include "games/clock_money/money_naming_game.hpp"

namespace tapwise {

/** One coin, tap the button that names it (category 3); see MoneyNamingGame and its row
 * kCoinRecognitionGameVariant. */
class CoinRecognitionGame : public MoneyNamingGame {
  public:
    CoinRecognitionGame();
};

}  // namespace tapwise
