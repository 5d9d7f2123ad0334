#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace tapwise {

/**
 * Everything in which the two counting games (coins, notes) and the two
 * naming games differ: each game class is a thin game built on its row, and
 * the rows stand side by side in money_variant.cpp.
 */

/** Four different pieces of money and three amounts to choose from (CoinCoutingGame, NoteCoutingGame). */
struct MoneyCountingVariant {
    std::string_view className;
    /** NewTouch::currentGame of the buttons. */
    std::string_view tapKey;
    /** Values by money index (cents or dollars); the sprite list follows the same order. */
    std::span<const int> amounts;
    /** The amount on a button. */
    std::string (*amountLabel)(int amount);
    /** The pictures "coin 1" to "coin 4". */
    std::array<tw::Vec3, 4> slots;
    /** A picture's scale for a money index; false: the picture keeps scale 1. */
    bool (*scaled)(int index);
    tw::Vec3 pictureScale;
    std::array<tw::Vec3, 3> buttons;
    float labelFontSize;
    tw::Vec3 labelScale;
};

/** One piece of money and three names to choose from (CoinRecognitionGame, NoteRecognitionGame). */
struct MoneyNamingVariant {
    std::string_view className;
    /** NewTouch::currentGame of the buttons, also the queQuestion key. */
    std::string_view tapKey;
    std::string_view questionText;
    /** What a money index is called: the value in digits and its unit. */
    std::span<const int> values;
    std::span<const std::string_view> units;
};

extern const MoneyCountingVariant kCoinCoutingGameVariant;
extern const MoneyCountingVariant kNoteCoutingGameVariant;
extern const MoneyNamingVariant kCoinRecognitionGameVariant;
extern const MoneyNamingVariant kNoteRecognitionGameVariant;

}  // namespace tapwise
