/*
 * Runs the shared counting game on the row of notes.
 */
#include "games/clock_money/note_couting_game.hpp"

namespace tapwise {

NoteCoutingGame::NoteCoutingGame() : MoneyCountingGame(kNoteCoutingGameVariant) {}

}  // namespace tapwise
