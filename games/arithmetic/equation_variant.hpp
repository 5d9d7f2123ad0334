#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "app/question_game.hpp"
#include "engine/core/math.hpp"

namespace tapwise {

/**
 * Everything in which the four equation games differ. Each game class is a
 * thin EquationGame built on one row; the rows stand side by side in
 * equation_variant.cpp so the differences read as one table.
 */
struct EquationVariant {
    std::string_view className;     // for log lines
    std::string_view questionText;  // shown with setQuestionText
    /** maxNum at levels 1 to 5; operands are drawn from 1 to maxNum - 1. */
    std::array<int, 5> maxNumByLevel;
    /** Subtraction: numTwo first, numOne from numTwo up, Answer the difference. */
    bool subtract;
    /** Missing number: one of the three numbers (drawn) is hidden, and no wrong value equals any of them. */
    bool missing;
    std::string_view spokenKey;  // queQuestion key
    bool speakOperands;          // pass numOne and numTwo to queQuestion
    std::string_view tapKey;  // NewTouch::currentGame of the buttons and mathLevel::currentGame of the menu
    /** Sorting orders of the level badge's sprite and text; empty: the template's. */
    std::optional<int> badgeSpriteOrder, badgeTextOrder;
    /** Sorting orders of the two operand boxes; an empty sprite order keeps the template's. */
    std::optional<int> operandSpriteOrder;
    int operandTextOrder;
    /** The button of the one-button menu after level 5. */
    std::string_view oneButtonText;
    tw::Vec3 oneButtonPosition;
    float oneButtonFontSize;
    /** The steps of destroyObjects after its log line, in the order the row gives. */
    EndOrder destroyOrder;
};

extern const EquationVariant kMathAddGameVariant;
extern const EquationVariant kMathMinusGameVariant;
extern const EquationVariant kMathAddMissingGameVariant;
extern const EquationVariant kMathMiniusMissingGameVariant;

}  // namespace tapwise
