/*
 * Runs the shared clock-reading game with the half-past row.
 */
#include "games/clock_money/what_time_half_basic.hpp"

namespace tapwise {

WhatTimeHalfBasic::WhatTimeHalfBasic() : ClockReadingGame(kWhatTimeHalfBasicVariant) {}

}  // namespace tapwise
