#pragma once
#include "games/clock_money/clock_reading_game.hpp"

namespace tapwise {

/** The one-clock game on the hour: four buttons "n O'Clock" (category 11); see ClockReadingGame and its row
 * kWhatTimeBasicVariant. */
class WhatTimeBasic : public ClockReadingGame {
  public:
    WhatTimeBasic();
};

}  // namespace tapwise
