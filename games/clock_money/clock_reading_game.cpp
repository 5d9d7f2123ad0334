/*
 * Asks for the time on one clock and offers four hours on buttons. SetupQuestion draws a row,
 * derives both the answer and the hand angles from it, then builds clock and buttons under one
 * group. ranPlace ties the parts together: it is the slot of the right hour, the number its button
 * answers with and the index spinCorrect hands on.
 */
#include "games/clock_money/clock_reading_game.hpp"

#include <string>

#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {

constexpr tw::Vec2 kClockCentre{5.01f, 4.5f};
constexpr float kButtonY = 1.8f;
constexpr std::array<float, 4> kButtonX{0.85f, 3.65f, 6.35f, 9.2f};
// At the end the whole question shrinks a little and moves right: (x, y) ends at (0.5 + 0.9 x, 0.9 y).
constexpr tw::Vec3 kGroupScale{0.9f, 0.9f, 1.f};
constexpr tw::Vec3 kGroupPosition{0.5f, 0.f, 0.f};

}  // namespace

// The variant is kept by reference, so it must outlive the game; the times table is the game's
// own.
ClockReadingGame::ClockReadingGame(const ClockReadingVariant& variant)
    : ClockMoneyGame(variant.className), timesArray(clockface::hoursTable()), variant_(variant) {}

void ClockReadingGame::SetupQuestion() {
    const ClockReadingVariant& v = variant_;
    gameManager = engine().find("GameManager");
    ranAnswer.assign(4, 0);
    allObject = engine().createObject("Game Objects");
    tw::GameObject* group = allObject.get();

    const int row = tw::Random::range(0, 12);
    const int hour = static_cast<int>(timesArray[static_cast<size_t>(row)][0]);

    QuestionManager::setQuestionText("What time is it?");
    QuestionAnswerAudio::queQuestion("whatTimeGame");
    startRoutine(QuestionAnswerAudio::playQuestion());

    // Four wrong hours are drawn and one is then overwritten, so the right hour cannot appear
    // twice. With hour 3, a draw of 7, 1, 12, 5 and ranPlace 2, the buttons read 7, 1, 3, 5.
    // Excluding one hour leaves 11 to draw from.
    const auto drawn = drawDistinctIn(4, 1, 13, {hour});
    for (size_t i = 0; i < 4; ++i) ranAnswer[i] = drawn[i];
    ranPlace = tw::Random::range(0, 4);
    ranAnswer[static_cast<size_t>(ranPlace)] = hour;
    setAnswerSlot(ranPlace);

    const auto angles = clockface::anglesOf(timesArray[static_cast<size_t>(row)], v.shows);
    const clockface::Look look{&spriteList, [this](const std::string& line) { warnOnce(line); }};
    const auto clock = clockface::buildClock(engine(), look, "clock Board", kClockCentre, angles.hour,
                                             angles.minute, group, clockface::HandsOn::Group);
    clockBoard = clock.clockBoard;
    hourHand = clock.hourHand;
    hourHandchild = clock.hourHandchild;
    minuteHand = clock.minuteHand;
    minuteHandchild = clock.minuteHandchild;

    tw::Handle<tw::GameObject>* buttons[4] = {&btn1, &btn2, &btn3, &btn4};
    for (size_t i = 0; i < 4; ++i) {
        tw::GameObject* b =
            makeAnswerButton(btnPrefabs, {kButtonX[i], kButtonY, 0.f}, v.tapKey, static_cast<int>(i));
        *buttons[i] = b;
        // The handle is already stored as empty, and the remaining buttons and the clock are still
        // built.
        if (!b) continue;
        if (auto* label = frame::textOf(b)) {
            label->text = std::string(v.labelPrefix) + tw::toText(ranAnswer[i]) + std::string(v.labelSuffix);
            if (v.labelFontSize) label->fontSize = *v.labelFontSize;
            // Whether scaled here or after the loop, labels get their scale before the group
            // shrinks, so they shrink with it.
            if (!v.scaleLabelsAtEnd) label->transform().setLocalScale(v.labelScale);
        } else {
            warnOnce("the button template has no text; its labels stay empty");
        }
        frame::keepUnder(b, group);
    }
    if (v.scaleLabelsAtEnd)
        for (auto* h : buttons)
            if (auto* label = frame::textOf(h->get())) label->transform().setLocalScale(v.labelScale);

    if (group) {
        // Has to come last: the parts were placed in world coordinates under an unscaled group.
        // Button 0 at (0.85, 1.8) ends at (1.265, 1.62); scaling earlier would leave later parts
        // at their unshrunk places.
        group->transform().setLocalScale(kGroupScale);
        group->transform().setLocalPosition(kGroupPosition);
    }
}

void ClockReadingGame::spinCorrect() {
    // The order must match the slots filled in SetupQuestion, because ranPlace indexes this list.
    praiseRightButton({btn1.get(), btn2.get(), btn3.get(), btn4.get()}, ranPlace, false);
}

void ClockReadingGame::wrongAnswer() {
    mascotPlays("No");
}

tw::GameObject* ClockReadingGame::questionGroup() const {
    return allObject.get();
}

}  // namespace tapwise
