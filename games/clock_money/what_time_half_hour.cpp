/*
 * Runs the shared clock-choosing game with the half-past row.
 */
#include "games/clock_money/what_time_half_hour.hpp"

namespace tapwise {

WhatTimeHalfHour::WhatTimeHalfHour() : ClockChoiceGame(kWhatTimeHalfHourVariant) {}

}  // namespace tapwise
