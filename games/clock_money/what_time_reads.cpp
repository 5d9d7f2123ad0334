/*
 * Runs the shared clock-choosing game with the full-hour row.
 */
#include "games/clock_money/what_time_reads.hpp"

namespace tapwise {

WhatTimeReads::WhatTimeReads() : ClockChoiceGame(kWhatTimeReadsVariant) {}

}  // namespace tapwise
