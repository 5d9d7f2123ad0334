/*
 * Runs the shared clock-setting game with the minute hand's row.
 */
#include "games/clock_money/set_minute.hpp"

namespace tapwise {

SetMinute::SetMinute() : ClockSetGame(kSetMinuteVariant) {}

}  // namespace tapwise
