/*
 * Holds the data that turns the shared clock games into single games: one constant row per game,
 * handed over by that game's constructor. The reading rows carry label text and size, the choice
 * rows the question text, and the set rows also the hand's collider, its tolerance and a table of
 * times. The two set rows call functions for their times, so code in another file that runs before
 * main may find them not yet filled.
 */
#include "games/clock_money/clock_variant.hpp"

namespace tapwise {

using clockface::Shows;

clockface::TimesTable setMinuteTimes() {
    // 1:30, 2:15, 3:30, 4:45, 5:30, 6:50, 7:30, 8 o'clock, 9:30, 10:30, 11:30, 12:30.
    constexpr float kMinuteNumbers[12] = {6, 3, 6, 9, 6, 10, 6, 0, 6, 6, 6, 6};
    clockface::TimesTable t{};
    // Row r is hour r + 1, so r = 1 gives {2, 3}, which is 2:15, and r = 7 gives {8, 0}, with 0
    // rather than 12 for the full hour.
    for (size_t r = 0; r < t.size(); ++r) t[r] = {static_cast<float>(r + 1), kMinuteNumbers[r]};
    return t;
}

// The o'clock labels keep the template's font size and are widened together at
// the end; the half-past labels get their size and scale one by one.
const ClockReadingVariant kWhatTimeBasicVariant{"WhatTimeBasic", "whatTimeBasic", Shows::OClock,     "",
                                                " O'Clock",      std::nullopt,    {1.3f, 1.5f, 1.f}, true};
const ClockReadingVariant kWhatTimeHalfBasicVariant{"WhatTimeHalfBasic",
                                                    "whatTimeHalfBasic",
                                                    Shows::HalfPast,
                                                    "Half Past ",
                                                    "",
                                                    2.3f,
                                                    {1.f, 1.5f, 1.f},
                                                    false};

const ClockChoiceVariant kWhatTimeHalfHourVariant{
    "WhatTimeHalfHour", "whatTimeHalfHour", Shows::HalfPast, "Which clock is half past ", "",
    "WhatTimeHalfHour"};
const ClockChoiceVariant kWhatTimeReadsVariant{"WhatTimeReads",   "whatTimeReads", Shows::OClock,
                                               "Which clock is ", " o'clock",      "WhatTimeReads"};

// Hours lie 30 degrees apart, so a tolerance of 8 on either side never accepts a neighbouring
// hour.
const ClockSetVariant kSetHourHandVariant{"SetHourHand", "Hour Hand",   false, {0.f, 0.5f},
                                          {0.5f, 1.f},   "setHourHand", 8.f,   "Set the hour hand to ",
                                          false,         "setHourGame", true,  clockface::hoursTable()};
const ClockSetVariant kSetMinuteVariant{"SetMinute",  "clock",         true,  {0.f, 0.8f},
                                        {0.5f, 1.5f}, "setMinute",     3.f,   "Set the minute hand to ",
                                        true,         "setMinuteGame", false, setMinuteTimes()};

}  // namespace tapwise
