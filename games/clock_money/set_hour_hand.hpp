#pragma once
#include "games/clock_money/clock_set_game.hpp"

namespace tapwise {

/** Drag the hour hand to the asked hour (category 11); see ClockSetGame and its row kSetHourHandVariant. */
class SetHourHand : public ClockSetGame {
  public:
    SetHourHand();
};

}  // namespace tapwise
