/*
 * Holds the four rows of settings that turn the one EquationGame body into four games. The rows
 * are filled by position, so their values must follow the field order of EquationVariant, and a
 * new field needs a value at the same place in all four. EquationGame keeps a reference to its row
 * rather than a copy, which works because the rows live as long as the program.
 */
#include "games/arithmetic/equation_variant.hpp"

namespace tapwise {

namespace {
using Step = EndStep;
// Exclusive upper bounds for the operands. At level 1 a sum runs from 2 to 18 and a difference
// from 0 to 8; at level 5 they reach 188 and 93.
constexpr std::array<int, 5> kLadder{10, 15, 25, 45, 95};
// The missing addition starts smaller: at level 1 its operands are 1 to 4.
constexpr std::array<int, 5> kMissingAddLadder{5, 15, 25, 45, 95};
}  // namespace

// The addition game's menu path sends its point after the next question's
// ad check (the other three before it), and the subtraction game leaves the
// sorting orders of its badge and operand-box sprites to the templates.

const EquationVariant kMathAddGameVariant{"MathAddGame",
                                          "Addition",
                                          kLadder,
                                          false,
                                          false,
                                          "mathAddGame",
                                          true,
                                          "mathAddGame",
                                          2,
                                          3,
                                          2,
                                          3,
                                          "Play all again",
                                          {5.01f, 3.2f, 0},
                                          2.3f,
                                          {Step::DestroyGroup, Step::DecideWhichGame, Step::QuestionOver}};

// operandTextOrder is a plain int with no "keep the template's" value, so this row has to give
// one, and it is 2 here against 3 in the others.
const EquationVariant kMathMinusGameVariant{"MathMinusGame",
                                            "Subtraction",
                                            kLadder,
                                            true,
                                            false,
                                            "mathMinusGame",
                                            true,
                                            "mathMinusGame",
                                            std::nullopt,
                                            std::nullopt,
                                            std::nullopt,
                                            2,
                                            "Play all again",
                                            {5.01f, 3.2f, 0},
                                            2.3f,
                                            {Step::DestroyGroup, Step::QuestionOver, Step::DecideWhichGame}};

// The operands are not passed to the spoken question, since one of them may be the number to find.
const EquationVariant kMathAddMissingGameVariant{
    "MathAddMissingGame",
    "What is the missing number?",
    kMissingAddLadder,
    false,
    true,
    "mathAddMissingGame",
    false,
    "mathMissingAddGame",
    2,
    3,
    2,
    3,
    "Play all math games",
    {6.5f, 3.2f, 0},
    2.5f,
    {Step::QuestionOver, Step::DestroyGroup, Step::DecideWhichGame}};

// Shares question text and spokenKey with the missing addition; tapKey is what tells the two apart
// when a button is tapped. With equal operands the result is 0, so 0 can be the hidden number and
// stand on the right button.
const EquationVariant kMathMiniusMissingGameVariant{
    "MathMiniusMissingGame",
    "What is the missing number?",
    kLadder,
    true,
    true,
    "mathAddMissingGame",
    false,
    "mathMissingMinusGame",
    2,
    3,
    2,
    3,
    "Play all math games",
    {5.01f, 3.2f, 0},
    2.5f,
    {Step::QuestionOver, Step::DestroyGroup, Step::DecideWhichGame}};

}  // namespace tapwise
