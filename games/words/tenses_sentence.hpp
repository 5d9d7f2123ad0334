#pragma once
#include <array>
#include <string>

#include "games/words/tense_game.hpp"

namespace tapwise {

/**
 * Category 5: fill the gap of a sentence with the verb form of the named
 * tense. The question text names the tense ("Past Tense"), the sentence shows
 * "______" for its verb, and four buttons offer forms; NewTouch routes their
 * taps under "tensesSentence". The right tap shows the whole sentence (after
 * one space) and clears every button with a "blast" where the right one
 * stood. Rows 2 to 27 of the table are asked.
 */
class TensesSentence : public TenseGame {
  public:
    TensesSentence();

    static constexpr std::array<tw::Vec3, 4> kButtonPlaces{
        {{3.f, 3.5f, 0.f}, {7.f, 3.5f, 0.f}, {3.f, 2.f, 0.f}, {7.f, 2.f, 0.f}}};
    static constexpr tw::Vec3 kSentencePlace{5.02f, 5.f, 0.f};
    /** The gap that stands for the verb. */
    static constexpr std::string_view kGap = "______";

    /** The whole sentence of the question, after one leading space; shown after the right tap. */
    std::string allSentence;
    tw::Handle<tw::GameObject> btn1, btn2, btn3, btn4;
    /** Per row, the four choices of slots 0 to 3; filled when the game is made. */
    std::vector<std::array<std::string, 4>> selectWords;

    /** Reseeds, draws a row from 2 to 27 and builds its question. */
    void SetupQuestion() override;
    /** Builds the question of row `r` (0 to 27). */
    void setUpRow(int r);
    /** The right tap: buttons off and gone, the sentence complete, a "blast", praise; the end 4 s later. */
    void spinCorrect() override;
};

}  // namespace tapwise
