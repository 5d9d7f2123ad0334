/*
 * Picks the missing-number subtraction row and leaves all behaviour to EquationGame.
 */
#include "games/arithmetic/math_minius_missing_game.hpp"

namespace tapwise {

MathMiniusMissingGame::MathMiniusMissingGame() : EquationGame(kMathMiniusMissingGameVariant) {}

}  // namespace tapwise
