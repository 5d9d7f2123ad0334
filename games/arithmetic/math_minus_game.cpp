/*
 * Hands the row for this subtraction to EquationGame; nothing else is set up here.
 */
#include "games/arithmetic/math_minus_game.hpp"

namespace tapwise {

MathMinusGame::MathMinusGame() : EquationGame(kMathMinusGameVariant) {}

}  // namespace tapwise
