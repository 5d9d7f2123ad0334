/*
 * Runs the shared naming game on the row of notes.
 */
#include "games/clock_money/note_recognition_game.hpp"

namespace tapwise {

NoteRecognitionGame::NoteRecognitionGame() : MoneyNamingGame(kNoteRecognitionGameVariant) {}

}  // namespace tapwise
