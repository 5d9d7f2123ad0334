/*
 * Hands the row for this addition to EquationGame; nothing else is set up here.
 */
#include "games/arithmetic/math_add_game.hpp"

namespace tapwise {

MathAddGame::MathAddGame() : EquationGame(kMathAddGameVariant) {}

}  // namespace tapwise
