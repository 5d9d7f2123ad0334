#pragma once
#include <array>

#include "games/words/tense_game.hpp"

namespace tapwise {

/**
 * Category 5: name the tense of a whole sentence with one of three buttons,
 * "Past" (1), "Present" (2) and "Future" (3); NewTouch routes their taps
 * under "tensesWord". The right tap makes the right button grow to 2 in
 * 0.5 s and settle at (1.4, 1.2, 1) between 1 and 1.5 s, while the other two
 * vanish. Every row of the table is asked.
 */
class TensesWord : public TenseGame {
  public:
    TensesWord();

    static constexpr std::array<tw::Vec3, 3> kButtonPlaces{
        {{2.f, 2.f, 0.f}, {5.f, 2.f, 0.f}, {8.f, 2.f, 0.f}}};
    static constexpr std::array<const char*, 3> kLabels{"Past", "Present", "Future"};
    static constexpr tw::Vec3 kSentencePlace{5.02f, 4.5f, 1.f};

    tw::Handle<tw::GameObject> btn1, btn2, btn3;

    /** Reseeds, draws a row from 0 to 28 and builds its question. */
    void SetupQuestion() override;
    /** Builds the question of row `r` (0 to 28). */
    void setUpRow(int r);
    /** The right tap: buttons off, the right one grows and settles, the others vanish, praise; the end 4 s
     * later. */
    void spinCorrect() override;

    /** The tense number of a tense word: "past" 1, "present" 2, "future" 3, anything else 0. */
    [[nodiscard]] static int tenseNumber(std::string_view tense);
};

}  // namespace tapwise
