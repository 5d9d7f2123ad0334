#pragma once
#include "games/clock_money/clock_set_game.hpp"

namespace tapwise {

/** Drag the minute hand to the asked time (category 11); see ClockSetGame and its row kSetMinuteVariant. */
class SetMinute : public ClockSetGame {
  public:
    SetMinute();
};

}  // namespace tapwise
