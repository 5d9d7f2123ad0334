#pragma once
#include "games/arithmetic/equation_game.hpp"

namespace tapwise {

/** The equation game of the subtraction a - b = c with one of the three numbers hidden (category 4); see
 * EquationGame and its row kMathMiniusMissingGameVariant. */
class MathMiniusMissingGame : public EquationGame {
  public:
    MathMiniusMissingGame();
};

}  // namespace tapwise
