#pragma once
#include "games/clock_money/money_naming_game.hpp"

namespace tapwise {

/** One note, tap the button that names it (category 3); see MoneyNamingGame and its row
 * kNoteRecognitionGameVariant. */
class NoteRecognitionGame : public MoneyNamingGame {
  public:
    NoteRecognitionGame();
};

}  // namespace tapwise
