/*
 * Runs the shared clock-setting game with the hour hand's row.
 */
#include "games/clock_money/set_hour_hand.hpp"

namespace tapwise {

SetHourHand::SetHourHand() : ClockSetGame(kSetHourHandVariant) {}

}  // namespace tapwise
