#pragma once
#include "games/grammar/word_class_game.hpp"

namespace tapwise {

/**
 * Category 7: tap every noun of a two-line sentence; see WordClassGame and
 * its row kNounGameVariant.
 */
class NounGame : public WordClassGame {
  public:
    NounGame();
};

}  // namespace tapwise
