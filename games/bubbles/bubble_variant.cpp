/*
 * Defines the six constant rows that turn the one BubbleGame body into six games. BubbleGame keeps
 * a reference to its row, not a copy, so the rows live for the whole program, and their texts are
 * views of string literals, which live as long. The include must stay: the header's extern
 * declarations give these const rows the external linkage that the game classes need to reach
 * them.
 */
#include "games/bubbles/bubble_variant.hpp"

namespace tapwise {

// Only the positive game lets its decoys sink as low as y 0; only the even and
// less games stop their spawners at once when the twentieth bubble is out; only
// the odd game sends 5.0 (and a second 1.0 in play-all mode); the negative game
// logs every number and the less game its spawning flag.

const BubbleVariant kEvenNumberGameVariant{
    .className = "EvenNumberGame",
    .rule = BubbleVariant::Rule::Even,
    .questionText = "Pop the even number",
    .spokenKey = "evenNumberGame",
    .tapKey = "evenNumberGame",
    .drawFrom = 1,
    .drawTo = 59,
    .completeTween = "completeTweenEven",
    .completeDelete = "completeDeleteEven",
    .completeTweenFx = "completeTweenEvenFx",
    .completeDeleteFx = "completeDeleteEvenFx",
    .decoyDriftYFrom = 3.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = true,
    .countEndMessage = 8.f,
    .playAllCountEndMessage = std::nullopt,
    .logsNumber = false,
    .logsTimerBool = false,
};

// Of the numbers 1 to 59, 30 are odd and fit, 29 do not. Since countEndStopsSpawners is false,
// each spawner ends only when it next wakes and finds timerBool cleared.
const BubbleVariant kOddNumberGameVariant{
    .className = "OddNumberGame",
    .rule = BubbleVariant::Rule::Odd,
    .questionText = "Pop the odd number",
    .spokenKey = "oddNumberGame",
    .tapKey = "oddNumberGame",
    .drawFrom = 1,
    .drawTo = 59,
    .completeTween = "completeTweenOdd",
    .completeDelete = "completeDeleteOdd",
    .completeTweenFx = "completeTweenOddFx",
    .completeDeleteFx = "completeDeleteOddFx",
    .decoyDriftYFrom = 3.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = false,
    .countEndMessage = 5.f,
    .playAllCountEndMessage = 1.f,
    .logsNumber = false,
    .logsTimerBool = false,
};

// The draw reaches below zero so that wrong bubbles turn up at all: 1 to 59 fit and -60 to 0 do
// not, which makes 59 of the 120 numbers right.
const BubbleVariant kPositiveNumberGameVariant{
    .className = "PositiveNumberGame",
    .rule = BubbleVariant::Rule::Positive,
    .questionText = "Pop the positive numbers",
    .spokenKey = "positiveNumberGame",
    .tapKey = "positiveNumberGame",
    .drawFrom = -60,
    .drawTo = 59,
    .completeTween = "completeTweenPos",
    .completeDelete = "completeDeletePos",
    .completeTweenFx = "completeTweenPosFx",
    .completeDeleteFx = "completeDeletePosFx",
    .decoyDriftYFrom = 0.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = false,
    .countEndMessage = 8.f,
    .playAllCountEndMessage = std::nullopt,
    .logsNumber = false,
    .logsTimerBool = false,
};

// Over the same range as the positive game, -60 to -1 fit, 60 of the 120 numbers. A bubble showing
// 0 is wrong in both games.
const BubbleVariant kNegativeNumberGameVariant{
    .className = "NegativeNumberGame",
    .rule = BubbleVariant::Rule::Negative,
    .questionText = "Pop the negative numbers",
    .spokenKey = "negativeNumberGame",
    .tapKey = "negativeNumberGame",
    .drawFrom = -60,
    .drawTo = 59,
    .completeTween = "completeTweenNeg",
    .completeDelete = "completeDeleteNeg",
    .completeTweenFx = "completeTweenNegFx",
    .completeDeleteFx = "completeDeleteNegFx",
    .decoyDriftYFrom = 3.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = false,
    .countEndMessage = 8.f,
    .playAllCountEndMessage = std::nullopt,
    .logsNumber = true,
    .logsTimerBool = false,
};

// The text ends in a space because N follows it: with N 25 the question reads "Pop the numbers
// greater than 25 ?". Even the highest N, 39, leaves 40 to 59 to fit. A first draw equal to N is
// redrawn from -60 to 59, so a bubble can show a number below drawFrom.
const BubbleVariant kGreaterNumberGameVariant{
    .className = "GreaterNumberGame",
    .rule = BubbleVariant::Rule::Greater,
    .questionText = "Pop the numbers greater than ",
    .spokenKey = "greaterNumberGame",
    .tapKey = "greaterNumberGame",
    .drawFrom = 1,
    .drawTo = 59,
    .completeTween = "completeTweenGreater",
    .completeDelete = "completeDeleteGreater",
    .completeTweenFx = "completeTweenGreaterFx",
    .completeDeleteFx = "completeDeleteGreaterFx",
    .decoyDriftYFrom = 3.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = false,
    .countEndMessage = 8.f,
    .playAllCountEndMessage = std::nullopt,
    .logsNumber = false,
    .logsTimerBool = false,
};

// With the lowest N, 10, the first draw fits for 1 to 9; with the highest, 39, for 1 to 38. A
// redraw of N can also give a negative number, which fits here.
const BubbleVariant kLessNumberGameVariant{
    .className = "LessNumberGame",
    .rule = BubbleVariant::Rule::Less,
    .questionText = "Pop the numbers less than ",
    .spokenKey = "lessNumberGame",
    .tapKey = "lessNumberGame",
    .drawFrom = 1,
    .drawTo = 59,
    .completeTween = "completeTweenLess",
    .completeDelete = "completeDeleteLess",
    .completeTweenFx = "completeTweenLessFx",
    .completeDeleteFx = "completeDeleteLessFx",
    .decoyDriftYFrom = 3.f,
    .decoyDriftYTo = 6.f,
    .countEndStopsSpawners = true,
    .countEndMessage = 8.f,
    .playAllCountEndMessage = std::nullopt,
    .logsNumber = false,
    .logsTimerBool = true,
};

}  // namespace tapwise
