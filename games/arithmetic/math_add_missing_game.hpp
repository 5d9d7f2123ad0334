#pragma once
#include "games/arithmetic/equation_game.hpp"

namespace tapwise {

/** The equation game of the addition a + b = c with one of the three numbers hidden (category 4); see
 * EquationGame and its row kMathAddMissingGameVariant. */
class MathAddMissingGame : public EquationGame {
  public:
    MathAddMissingGame();
};

}  // namespace tapwise
