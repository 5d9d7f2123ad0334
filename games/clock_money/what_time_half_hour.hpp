#pragma once
#include "games/clock_money/clock_choice_game.hpp"

namespace tapwise {

/** Three clocks at half past, tap the one the question names (category 11); see ClockChoiceGame and its row
 * kWhatTimeHalfHourVariant. */
class WhatTimeHalfHour : public ClockChoiceGame {
  public:
    WhatTimeHalfHour();
};

}  // namespace tapwise
