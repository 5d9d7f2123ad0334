/*
 * Picks the missing-number addition row and leaves all behaviour to EquationGame.
 */
#include "games/arithmetic/math_add_missing_game.hpp"

namespace tapwise {

MathAddMissingGame::MathAddMissingGame() : EquationGame(kMathAddMissingGameVariant) {}

}  // namespace tapwise
