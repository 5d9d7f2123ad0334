#pragma once
#include <vector>

#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_face.hpp"
#include "games/clock_money/clock_money_game.hpp"
#include "games/clock_money/clock_variant.hpp"

namespace tapwise {

/**
 * The shared body of the two set-the-clock games (SetHourHand drags the
 * hour hand to an hour, SetMinute the minute hand to the minutes of a
 * time). One clock; the dragged hand's pivot carries a box collider and a
 * ClockHandScript, which turns it towards the pointer and, on release, calls
 * checkAngle here. An invisible target hand "temp Answer" points at the
 * answer; the release is judged by the shorter way round between the two
 * hands, so a target on 12 is reached from either side. No tap handler is
 * involved, so each sound plays once.
 *
 * The dragged hand starts on the hour of a second, independent draw, so it
 * may already point at the answer and a bare tap on it can be right.
 * SetMinute draws its hour hand where the hour hand stands at that time
 * (halfway to the next hour at half past), which only changes the picture.
 */
class ClockSetGame : public ClockMoneyGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** Scene: [0] hour hand, [1] minute hand, [2] face. */
    std::vector<tw::SpritePtr> spriteList;
    /** Row r: the hour and the clock number of the minute hand (the row's variant table). */
    clockface::TimesTable timesArray;
    /** Degrees per clock number; set at every question. */
    float angleTemp = clockface::kDegreesPerNumber;

    // ---- written by SetupQuestion
    tw::Handle<tw::GameObject> allObject;
    tw::Handle<tw::GameObject> clockBoard, hourHand, hourHandchild, minuteHand, minuteHandchild;
    /** The invisible target hand and its sprite object. */
    tw::Handle<tw::GameObject> tempObjAnswer, tempObjAnswerChild;
    /** The asked row and the row the dragged hand started on. */
    int answerRow = 0, startRow = 0;

    explicit ClockSetGame(const ClockSetVariant& variant);

    [[nodiscard]] const ClockSetVariant& variant() const { return variant_; }
    /** The dragged hand's pivot of the current question (hourHand or minuteHand). */
    [[nodiscard]] tw::GameObject* draggedHand() const;

    void SetupQuestion() override;
    /**
     * Judges the dragged hand against the target on its release (the argument
     * is not used). Right: the right sound, "Yes", spinCorrect. Wrong: "No"
     * and the wrong sound; the hand stays where it was let go and can be
     * dragged again. Either way the mascot returns to "Idle" 1 s later.
     */
    void checkAngle(tw::GameObject* angleNum);
    /** The right answer's effects: the hand goes dead, a burst at the centre, praise, the end in 3 s. */
    void spinCorrect() override;
    /** Public, called by nothing: SetHourHand shows "No"; both return to "Idle" 1 s later. */
    void wrongAnswer() override;

  private:
    [[nodiscard]] tw::GameObject* questionGroup() const override;

    const ClockSetVariant& variant_;
};

}  // namespace tapwise
