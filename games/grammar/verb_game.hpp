#pragma once
#include "games/grammar/word_class_game.hpp"

namespace tapwise {

/**
 * Category 7: tap every verb of a two-line sentence; see WordClassGame and
 * its row kVerbGameVariant.
 */
class VerbGame : public WordClassGame {
  public:
    VerbGame();
};

}  // namespace tapwise
