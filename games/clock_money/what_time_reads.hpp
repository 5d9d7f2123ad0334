#pragma once
#include "games/clock_money/clock_choice_game.hpp"

namespace tapwise {

/** Three clocks on the hour, tap the one the question names (category 11); see ClockChoiceGame and its row
 * kWhatTimeReadsVariant. */
class WhatTimeReads : public ClockChoiceGame {
  public:
    WhatTimeReads();
};

}  // namespace tapwise
