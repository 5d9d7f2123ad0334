#pragma once
#include "games/grammar/word_class_game.hpp"

namespace tapwise {

/**
 * Category 7: tap every adjective of a two-line sentence; see WordClassGame and
 * its row kAdjectiveGameVariant.
 */
class AdjectiveGame : public WordClassGame {
  public:
    AdjectiveGame();
};

}  // namespace tapwise
