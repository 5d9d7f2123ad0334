#pragma once
#include <optional>
#include <string_view>

namespace tapwise {

/**
 * Everything in which the six number-bubble games differ. Each game class is
 * a thin BubbleGame built on one row; the rows stand side by side in
 * bubble_variant.cpp so that the differences read as one table. Whatever is
 * not in a row (positions, sizes, times, ranges of the flight) is the same in
 * all six and lives in BubbleGame.
 */
struct BubbleVariant {
    /** Which numbers fit the game (answerNumber 0); N is the round's threshold. */
    enum class Rule {
        Even,      // n % 2 == 0
        Odd,       // n % 2 != 0
        Positive,  // n >= 1 (0 does not fit)
        Negative,  // n < 0 (0 does not fit)
        Greater,   // n > N
        Less,      // n < N
    };

    std::string_view className;  // for log lines
    Rule rule;
    /** The question shown; the greater and less games follow it with N and " ?". */
    std::string_view questionText;
    /** The spoken-question key; the greater and less games pass N as its first text. */
    std::string_view spokenKey;
    /** NewTouch::currentGame of the bubbles and NumberScore::currentGame of the Play Again button. */
    std::string_view tapKey;
    /** The first draw of a bubble's number, both ends included. */
    int drawFrom, drawTo;

    // The completion methods the tweens call by name on "GameManager". Every
    // component there with a method of that name is reached, so no two rows
    // share a name.
    std::string_view completeTween, completeDelete;      // numbered bubble: end of lift, end of drift
    std::string_view completeTweenFx, completeDeleteFx;  // decoy: end of lift, end of drift

    /** The height a decoy drifts to, drawn from..to (both included). */
    float decoyDriftYFrom, decoyDriftYTo;
    /** Whether the end by count stops both spawners at once (else they end at their next wake-up). */
    bool countEndStopsSpawners;
    /** "QUESTIONOVER" value of a category-2 count end that brings the round counter to 3. */
    float countEndMessage;
    /** A second "QUESTIONOVER" sent after the score pop-up at a play-all count end. */
    std::optional<float> playAllCountEndMessage;
    /** Writes every bubble's number to the debug log when it is drawn. */
    bool logsNumber;
    /** Writes the spawning flag followed by " BOol" to the debug log at set-up. */
    bool logsTimerBool;

    /** Greater and less games: the round has a threshold N (numberOne). */
    [[nodiscard]] bool hasThreshold() const { return rule == Rule::Greater || rule == Rule::Less; }
};

extern const BubbleVariant kEvenNumberGameVariant;
extern const BubbleVariant kOddNumberGameVariant;
extern const BubbleVariant kPositiveNumberGameVariant;
extern const BubbleVariant kNegativeNumberGameVariant;
extern const BubbleVariant kGreaterNumberGameVariant;
extern const BubbleVariant kLessNumberGameVariant;

}  // namespace tapwise
