/*
 * Asks the player to turn one hand of a clock to a given time. SetupQuestion draws the asked row
 * and a separate start row, builds the clock, makes one pivot draggable and adds a hidden target
 * hand at the answer's angle. ClockHandScript turns the pivot and calls checkAngle on release,
 * which compares the two pivots as they stand in the scene; a right verdict goes on to spinCorrect
 * and the timed end.
 */
#include "games/clock_money/clock_set_game.hpp"

#include <string>

#include "app/audio_fx.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "games/clock_money/clock_hand_script.hpp"

namespace tapwise {

namespace {

constexpr tw::Vec2 kClockCentre{5.01f, 4.5f};
constexpr int kMinutesPerNumber = 5;

}  // namespace

// The variant's table is copied into timesArray, but the variant itself is kept by reference and
// must outlive the game.
ClockSetGame::ClockSetGame(const ClockSetVariant& variant)
    : ClockMoneyGame(variant.className), timesArray(variant.times), variant_(variant) {}

tw::GameObject* ClockSetGame::draggedHand() const {
    return variant_.dragsMinute ? minuteHand.get() : hourHand.get();
}

void ClockSetGame::SetupQuestion() {
    const ClockSetVariant& v = variant_;
    gameManager = engine().find("GameManager");
    allObject = engine().createObject("Game Objects");
    tw::GameObject* group = allObject.get();
    angleTemp = clockface::kDegreesPerNumber;

    answerRow = tw::Random::range(0, 12);
    const auto& row = timesArray[static_cast<size_t>(answerRow)];
    const float hour = row[0];
    const float minuteNumber = row[1];
    // Clock number 6 means 30 minutes. The cast drops fractions, so the table's second column
    // should hold whole numbers.
    const int minutes = static_cast<int>(minuteNumber) * kMinutesPerNumber;

    const std::string h = tw::toText(hour);
    std::string text = std::string(v.questionPrefix) + h;
    // On the hour the minutes are left out of the text, though the spoken question below still
    // receives "0"; number 6 adds ":30".
    if (v.asksMinutes && minutes != 0) text += ":" + tw::toText(minutes);
    QuestionManager::setQuestionText(text + " o'clock");
    if (v.asksMinutes)
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey), h, tw::toText(minutes));
    else
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey), h);
    startRoutine(QuestionAnswerAudio::playQuestion());

    // The dragged hand starts on the hour of a second row, drawn on its own.
    startRow = tw::Random::range(0, 12);
    const float startAngle = -angleTemp * timesArray[static_cast<size_t>(startRow)][0];
    // These defaults fit the game that drags the hour hand: the minute hand rests on 12 and the
    // target is the hour. In the other game, with 3:30 asked and a start row of hour 4, the hour
    // hand stands at -105, the minute hand starts at -120 and the target is -180.
    float hourAngle = startAngle, minuteAngle = 0.f, targetAngle = -angleTemp * hour;
    if (v.dragsMinute) {
        hourAngle = clockface::hourAngleAt(hour, static_cast<float>(minutes));
        minuteAngle = startAngle;
        targetAngle = -angleTemp * minuteNumber;
    }
    const clockface::Look look{&spriteList, [this](const std::string& line) { warnOnce(line); }};
    const auto clock = clockface::buildClock(engine(), look, std::string(v.faceName), kClockCentre, hourAngle,
                                             minuteAngle, group, clockface::HandsOn::Group);
    clockBoard = clock.clockBoard;
    hourHand = clock.hourHand;
    hourHandchild = clock.hourHandchild;
    minuteHand = clock.minuteHand;
    minuteHandchild = clock.minuteHandchild;

    tw::GameObject* dragged = draggedHand();
    // The collider and the script sit on the pivot, not on the sprite child, so the grab area
    // turns together with the hand.
    auto* box = dragged->addComponent<tw::BoxCollider2D>();
    box->offset = v.colliderOffset;
    box->size = v.colliderSize;
    // Must be the same handKey that ClockHandScript compares against on release, or the hand turns
    // but is never judged.
    dragged->addComponent<ClockHandScript>()->currentGame = std::string(v.handKey);

    // The target: a minute hand nobody sees, pointing at the answer.
    tw::GameObject* target =
        clockface::buildHand(engine(), look.at(clockface::kMinuteSprite), "temp Answer", "temp Answer Child",
                             kClockCentre, targetAngle, clockface::kMinuteScale, group);
    tempObjAnswer = target;
    tempObjAnswerChild = &target->transform().getChild(0)->gameObject();
    // Only the colour is cleared; the object has to stay, because checkAngle reads its angle.
    if (auto* r = frame::spriteOf(tempObjAnswerChild.get())) r->color = tw::Color::clear();
}

void ClockSetGame::checkAngle(tw::GameObject* angleNum) {
    (void)angleNum;
    tw::GameObject* target = tempObjAnswer.get();
    tw::GameObject* hand = draggedHand();
    // With either hand gone the release is ignored: no event, no sound, no mascot.
    if (!target || !hand) return;
    // Both pivots hang under the same group, so a turn of the group would shift both angles alike.
    // They may differ by whole turns, say -90 against 270, which pointsAt folds away.
    const float a = target->transform().eulerAngles().z;
    const float b = hand->transform().eulerAngles().z;
    const bool right = clockface::pointsAt(a, b, variant_.tolerance);
    // Raised for right and wrong alike, before any sound or the end of the question starts.
    OnAnswerJudged.raise(*this, right);
    if (right) {
        AudioFx::playCorrectAudio();
        if (auto* m = anim.get()) m->play("Yes");
        spinCorrect();
    } else {
        if (auto* m = anim.get()) m->play("No");
        AudioFx::playWrongAudio();
    }
    startRoutine(animIdle());
}

void ClockSetGame::spinCorrect() {
    if (tw::GameObject* hand = draggedHand()) {
        // With its collider still on, the hand could be grabbed and judged again during the 3 s
        // before the group goes, which would start a second end.
        if (auto* box = hand->getComponent<tw::BoxCollider2D>()) box->setEnabled(false);
        startRoutine(ParticleManager::playParticle("blast", hand->transform().position()));
    }
    QuestionAnswerAudio::playPositiveAudio();
    finishQuestion();
    startRoutine(delayedDestroyObjects());
}

void ClockSetGame::wrongAnswer() {
    // checkAngle plays its own "No" and does not pass through here, so changes to a wrong release
    // belong there.
    if (variant_.wrongAnswerSaysNo)
        mascotPlays("No");
    else
        startRoutine(animIdle());
}

tw::GameObject* ClockSetGame::questionGroup() const {
    return allObject.get();
}

}  // namespace tapwise
