#pragma once
#include "games/clock_money/clock_reading_game.hpp"

namespace tapwise {

/** The one-clock game at half past: four buttons "Half Past n" (category 11); see ClockReadingGame and its
 * row kWhatTimeHalfBasicVariant. */
class WhatTimeHalfBasic : public ClockReadingGame {
  public:
    WhatTimeHalfBasic();
};

}  // namespace tapwise
