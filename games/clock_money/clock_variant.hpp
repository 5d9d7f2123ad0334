#pragma once
#include <optional>
#include <string_view>

#include "engine/core/math.hpp"
#include "games/clock_money/clock_face.hpp"

namespace tapwise {

/**
 * Everything in which the clock games of one kind differ. Each game class is
 * a thin game built on its row; the rows stand side by side in
 * clock_variant.cpp so the differences read as one table.
 */

/** One clock and four buttons naming hours (WhatTimeBasic, WhatTimeHalfBasic). */
struct ClockReadingVariant {
    std::string_view className;
    /** NewTouch::currentGame of the buttons. */
    std::string_view tapKey;
    clockface::Shows shows;
    /** A label is labelPrefix + the hour + labelSuffix: "3 O'Clock", "Half Past 3". */
    std::string_view labelPrefix, labelSuffix;
    /** Set with the text; empty: the template's size. */
    std::optional<float> labelFontSize;
    tw::Vec3 labelScale;
    /** The scale goes on all four labels once the fourth button is built, instead of right after each text.
     */
    bool scaleLabelsAtEnd;
};

/** Three clocks, one of them showing the asked time (WhatTimeHalfHour, WhatTimeReads). */
struct ClockChoiceVariant {
    std::string_view className;
    std::string_view tapKey;
    clockface::Shows shows;
    /** The question is questionPrefix + the hour + questionSuffix. */
    std::string_view questionPrefix, questionSuffix;
    /** queQuestion key; the hour is its one word. */
    std::string_view spokenKey;
};

/** One clock whose hour or minute hand the child drags (SetHourHand, SetMinute). */
struct ClockSetVariant {
    std::string_view className;
    std::string_view faceName;
    /** The minute hand is dragged (else the hour hand). */
    bool dragsMinute;
    /** The dragged pivot's box collider, in the pivot's own axes. */
    tw::Vec2 colliderOffset, colliderSize;
    /** ClockHandScript::currentGame: which game judges the hand. */
    std::string_view handKey;
    /** Degrees either side of the target that still count as right (bounds excluded). */
    float tolerance;
    /** The question is questionPrefix + hour (+ ":" + minutes when they are not 0) + " o'clock". */
    std::string_view questionPrefix;
    bool asksMinutes;
    /** queQuestion key: with the hour, and the minutes when asksMinutes ("0" on the hour). */
    std::string_view spokenKey;
    /** The public wrongAnswer() also shows "No" (else it only returns the mascot to "Idle" later). */
    bool wrongAnswerSaysNo;
    /** Row r: the hour, and the clock number the minute hand points at. */
    clockface::TimesTable times;
};

extern const ClockReadingVariant kWhatTimeBasicVariant;
extern const ClockReadingVariant kWhatTimeHalfBasicVariant;
extern const ClockChoiceVariant kWhatTimeHalfHourVariant;
extern const ClockChoiceVariant kWhatTimeReadsVariant;
extern const ClockSetVariant kSetHourHandVariant;
extern const ClockSetVariant kSetMinuteVariant;

/** The times SetMinute asks for: hours 1 to 12, the minute hand mostly at half past. */
[[nodiscard]] clockface::TimesTable setMinuteTimes();

}  // namespace tapwise
