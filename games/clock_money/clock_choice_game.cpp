/*
 * Runs a round in which the player picks, out of three clocks, the one showing the time asked for.
 * SetupQuestion draws the asked row, two other rows and a position, asks the question, then builds
 * the clocks under one group. Each face carries its position as answerNumber, and the right
 * position goes into the answer slot, so the two must keep the same numbering.
 */
#include "games/clock_money/clock_choice_game.hpp"

#include <string>

#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"

namespace tapwise {

namespace {

constexpr std::array<float, 3> kPosX{2.6f, 5.12f, 7.6f};
constexpr std::array<float, 3> kPosY{5.f, 3.f, 5.f};
/** Each whole clock, hands included, shows at this size about its centre. */
constexpr tw::Vec3 kFaceScale{0.6f, 0.6f, 1.f};

}  // namespace

ClockChoiceGame::ClockChoiceGame(const ClockChoiceVariant& variant)
    : ClockMoneyGame(variant.className), timesArray(clockface::hoursTable()), variant_(variant) {}

void ClockChoiceGame::SetupQuestion() {
    const ClockChoiceVariant& v = variant_;
    gameManager = engine().find("GameManager");
    // Emptied first, so that no handle still names a clock of the round before.
    clockBoard = {};
    hourHand = {};
    hourHandchild = {};
    minuteHand = {};
    minuteHandchild = {};
    ranAnswer.assign(kClocks, 0);
    posX = kPosX;
    posY = kPosY;

    const int asked = tw::Random::range(0, 12);
    const float hour = timesArray[static_cast<size_t>(asked)][0];
    // Three different rows are drawn with the asked one kept out, so writing it over one of them
    // cannot show an hour twice. With asked 4, a draw of 7, 0, 9 and ranPlace 1, the rows become
    // 7, 4, 9, which are the hours 8, 5 and 10.
    const auto drawn = drawDistinctIn(static_cast<int>(kClocks), 0, 12, {asked});
    for (size_t i = 0; i < kClocks; ++i) ranAnswer[i] = drawn[i];
    ranPlace = tw::Random::range(0, static_cast<int>(kClocks));
    ranAnswer[static_cast<size_t>(ranPlace)] = asked;

    const std::string h = tw::toText(hour);
    QuestionManager::setQuestionText(std::string(v.questionPrefix) + h + std::string(v.questionSuffix));
    QuestionAnswerAudio::queQuestion(std::string(v.spokenKey), h);
    startRoutine(QuestionAnswerAudio::playQuestion());

    allObject = engine().createObject("all Object");
    tw::GameObject* group = allObject.get();
    setAnswerSlot(ranPlace);

    // Points at this game's own sprite list and captures this, so it is used only within this
    // set-up.
    const clockface::Look look{&spriteList, [this](const std::string& line) { warnOnce(line); }};
    for (size_t i = 0; i < kClocks; ++i) {
        const auto angles = clockface::anglesOf(timesArray[static_cast<size_t>(ranAnswer[i])], v.shows);
        const auto clock =
            clockface::buildClock(engine(), look, "clock Board " + std::to_string(i), {posX[i], posY[i]},
                                  angles.hour, angles.minute, group, clockface::HandsOn::Face);
        clockBoard[i] = clock.clockBoard;
        hourHand[i] = clock.hourHand;
        hourHandchild[i] = clock.hourHandchild;
        minuteHand[i] = clock.minuteHand;
        minuteHandchild[i] = clock.minuteHandchild;
        tw::GameObject* face = clock.clockBoard.get();
        face->transform().setLocalScale(kFaceScale);
        // No size set: the box takes the face sprite's.
        face->addComponent<tw::BoxCollider2D>();
        auto* touch = face->addComponent<NewTouch>();
        touch->currentGame = std::string(v.tapKey);
        touch->answerNumber = static_cast<int>(i);
        frame::keepUnder(face, group);
    }
}

void ClockChoiceGame::spinCorrect() {
    // The faces are passed in position order because ranPlace is an index into them: 1 means the
    // low middle clock.
    praiseRightButton({clockBoard[0].get(), clockBoard[1].get(), clockBoard[2].get()}, ranPlace, false);
}

void ClockChoiceGame::wrongAnswer() {
    mascotPlays("No");
}

tw::GameObject* ClockChoiceGame::questionGroup() const {
    return allObject.get();
}

}  // namespace tapwise
