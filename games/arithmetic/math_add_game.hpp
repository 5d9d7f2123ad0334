#pragma once
#include "games/arithmetic/equation_game.hpp"

namespace tapwise {

/** The equation game of the addition a + b with the result hidden (category 4); see EquationGame and its row
 * kMathAddGameVariant. */
class MathAddGame : public EquationGame {
  public:
    MathAddGame();
};

}  // namespace tapwise
