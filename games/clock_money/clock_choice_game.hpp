#pragma once
#include <array>
#include <vector>

#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_face.hpp"
#include "games/clock_money/clock_money_game.hpp"
#include "games/clock_money/clock_variant.hpp"

namespace tapwise {

/**
 * The shared body of the two three-clock games (WhatTimeHalfHour at half
 * past, WhatTimeReads on the hour): three clocks at three different hours,
 * left high, middle low, right high, and a question naming one of them. The
 * faces are the answer objects: each carries a box collider the size of its
 * sprite and a tap handler, and its hands hang under it, so they ride along
 * when the face spins or sinks. Each game class passes its row of
 * ClockChoiceVariant; nothing else differs.
 */
class ClockChoiceGame : public ClockMoneyGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    static constexpr size_t kClocks = 3;

    /** Scene: [0] hour hand, [1] minute hand, [2] face. */
    std::vector<tw::SpritePtr> spriteList;
    /** Row r: hour r + 1 on the hour. */
    clockface::TimesTable timesArray;

    // ---- written by SetupQuestion, indexed by clock position 0 to 2
    tw::Handle<tw::GameObject> allObject;
    std::array<tw::Handle<tw::GameObject>, kClocks> clockBoard, hourHand, hourHandchild, minuteHand,
        minuteHandchild;
    /** The centres of the clocks. */
    std::array<float, kClocks> posX{}, posY{};
    /** Slots 0 to 2: the table rows the clocks show. */
    std::vector<int> ranAnswer;
    /** The position of the clock that shows the asked time (also the answer slot). */
    int ranPlace = 0;

    explicit ClockChoiceGame(const ClockChoiceVariant& variant);

    [[nodiscard]] const ClockChoiceVariant& variant() const { return variant_; }

    void SetupQuestion() override;
    /** The right clock: all faces go dead, it spins with its hands and a burst, praise, "Yes", the end in 3
     * s. */
    void spinCorrect() override;
    /** A wrong clock (dead and about to sink with its hands): "No", "Idle" a second later. */
    void wrongAnswer() override;

  private:
    [[nodiscard]] tw::GameObject* questionGroup() const override;

    const ClockChoiceVariant& variant_;
};

}  // namespace tapwise
