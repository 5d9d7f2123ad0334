#pragma once
#include "games/arithmetic/equation_game.hpp"

namespace tapwise {

/** The equation game of the subtraction a - b (never below 0) with the result hidden (category 4); see
 * EquationGame and its row kMathMinusGameVariant. */
class MathMinusGame : public EquationGame {
  public:
    MathMinusGame();
};

}  // namespace tapwise
