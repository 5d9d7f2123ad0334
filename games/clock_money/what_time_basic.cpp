/*
 * Runs the shared clock-reading game with the full-hour row.
 */
#include "games/clock_money/what_time_basic.hpp"

namespace tapwise {

WhatTimeBasic::WhatTimeBasic() : ClockReadingGame(kWhatTimeBasicVariant) {}

}  // namespace tapwise
