#pragma once
#include <array>
#include <vector>

#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_face.hpp"
#include "games/clock_money/clock_money_game.hpp"
#include "games/clock_money/clock_variant.hpp"

namespace tapwise {

/**
 * The shared body of the two one-clock games (WhatTimeBasic on the hour,
 * WhatTimeHalfBasic at half past): "What time is it?", one clock and four
 * buttons naming four different hours, one of them the clock's. Each game
 * class passes its row of ClockReadingVariant; nothing else differs.
 *
 * Lives on "GameManager" beside the loop. SetupQuestion builds everything
 * under the group "Game Objects" (allObject), which it finally scales to
 * 0.9 and moves 0.5 right; the tap handler calls spinCorrect on the right
 * button (then the question ends 3 s later) and wrongAnswer on the others.
 */
class ClockReadingGame : public ClockMoneyGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** Scene: [0] hour hand, [1] minute hand, [2] face. */
    std::vector<tw::SpritePtr> spriteList;
    /** Scene: the button, with a box collider and a world text on it or a child. */
    tw::Template btnPrefabs;
    /** Row r: hour r + 1 on the hour. */
    clockface::TimesTable timesArray;

    // ---- written by SetupQuestion
    tw::Handle<tw::GameObject> allObject;
    tw::Handle<tw::GameObject> clockBoard, hourHand, hourHandchild, minuteHand, minuteHandchild;
    tw::Handle<tw::GameObject> btn1, btn2, btn3, btn4;
    /** Slots 0 to 3: the hours on buttons 0 to 3. */
    std::vector<int> ranAnswer;
    /** The position of the right button, 0 to 3 (also the answer slot). */
    int ranPlace = 0;

    explicit ClockReadingGame(const ClockReadingVariant& variant);

    [[nodiscard]] const ClockReadingVariant& variant() const { return variant_; }

    void SetupQuestion() override;
    /** The right button: all four go dead, it spins with a burst, praise, "Yes", the end in 3 s. */
    void spinCorrect() override;
    /** A wrong button (already dead and about to sink): "No", "Idle" a second later. */
    void wrongAnswer() override;

  private:
    [[nodiscard]] tw::GameObject* questionGroup() const override;

    const ClockReadingVariant& variant_;
};

}  // namespace tapwise
