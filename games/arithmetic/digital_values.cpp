/*
 * Runs a place-value quiz whose question is built from templates and cleared through one group
 * object. SetupQuestion draws the digits, picks the asked place and derives the button values and
 * the right index from it, then hangs the copies under the group. The right index goes to
 * setAnswerSlot during set-up and to spinRightButton on the right tap, so answerNum, placeNum and
 * the button order must stay in step. A right tap starts a timed end; destroyObjects, bound by
 * name in awake, is a second way to the same clean-up.
 */
#include "games/arithmetic/digital_values.hpp"

#include "app/audio_fx.hpp"
#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {

constexpr std::array<float, 3> kButtonX{2.92f, 5.12f, 7.28f};
constexpr float kButtonY = 2.3f;
constexpr float kButtonFontSize = 5.f;
constexpr float kNumberFontSize = 10.f;
constexpr float kQuestionWidth = 6.f;

using frame::keepUnder;
using frame::textOf;

}  // namespace

void DigitalValues::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void DigitalValues::start() {
    findMascot();
}

void DigitalValues::SetupQuestion() {
    gameManager = engine().find("GameManager");
    gameDecider = gameObject().getComponent<GameDecider>();
    tw::Clock::reseedRandom();
    placeNum = {};
    QuestionManager::setQuestionText("Choose the correct answer");

    // The upper bound of range is exclusive, so the draw gives 1 to 8, the same eight values as
    // the list. The digits must differ: with 355 the question about "the 5 digit" would have two
    // right answers.
    const auto digits = drawDistinct(
        3, [] { return tw::Random::range(1, 9); }, {}, {1, 2, 3, 4, 5, 6, 7, 8}, "DigitalValues");
    firstNum = digits[0];
    secondNum = digits[1];
    thirdNum = digits[2];
    textNum = tw::toText(firstNum) + tw::toText(secondNum) + tw::toText(thirdNum);

    // Hundreds and tens list d, 10 d, 100 d; ones lists d, 100 d, 10 d. The right button differs by place.
    const int place = tw::Random::range(0, 3);
    // Worked on 358: place 0 gives 3, 30, 300 with index 2 right; place 1 gives 5, 50, 500 with
    // index 1 right; place 2 gives 8, 800, 80 with index 0 right. A change to the order of the
    // values needs the same change in answerNum.
    const int d = place == 0 ? firstNum : place == 1 ? secondNum : thirdNum;
    placeNum[0] = d;
    placeNum[1] = place == 2 ? 100 * d : 10 * d;
    placeNum[2] = place == 2 ? 10 * d : 100 * d;
    answerNum = place == 0 ? 2 : place == 1 ? 1 : 0;
    const std::string digit = tw::toText(d);

    setAnswerSlot(answerNum);

    QuestionAnswerAudio::queQuestion("digitalValues", digit);
    startRoutine(QuestionAnswerAudio::playQuestion());

    objectGroup = engine().createObject("Group Object");
    tw::GameObject* group = objectGroup.get();

    objectQuestion = makeCopy(prefabText, {5.12f, 5.5f, 0}, "text");
    if (auto* t = textOf(objectQuestion.get())) {
        t->rectSize.x = kQuestionWidth;
        t->text = "What is the value of the " + digit + " digit?";
    }
    keepUnder(objectQuestion.get(), group);

    displayNum = makeCopy(prefabText, {5.12f, 4.f, 0}, "text");
    if (auto* t = textOf(displayNum.get())) {
        t->text = textNum;
        t->fontSize = kNumberFontSize;
    }
    keepUnder(displayNum.get(), group);

    // The handles are filled in button order, so index i means the same button in placeNum, in
    // answerNumber and in the list spinCorrect passes on.
    tw::Handle<tw::GameObject>* slots[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        tw::GameObject* b = makeCopy(btnRectPrefab, {kButtonX[i], kButtonY, 0}, "button");
        *slots[i] = b;
        if (auto* t = textOf(b)) {
            t->fontSize = kButtonFontSize;
            t->text = tw::toText(placeNum[i]);
        }
        if (b) {
            auto* touch = b->addComponent<NewTouch>();
            touch->currentGame = "digitalValue";
            touch->answerNumber = static_cast<int>(i);
        }
        keepUnder(b, group);
    }
}

void DigitalValues::spinCorrect() {
    spinRightButton({btn1.get(), btn2.get(), btn3.get()}, answerNum);
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    startRoutine(delayedDestroyObjects());
}

void DigitalValues::wrongAnswer() {
    mascotPlays("No");
}

tw::Routine DigitalValues::delayedDestroyObjects() {
    // The group is looked up when the callback runs, not when the wait starts, so a group that is
    // gone by then is skipped.
    return endAfter(3.0, kEndDestroyDecideOver, [this] {
        if (auto* o = objectGroup.get()) tw::destroy(o);
    });
}

void DigitalValues::destroyObjects() {
    destroyAndContinue([this] {
        if (auto* o = objectGroup.get()) tw::destroy(o);
    });
}

}  // namespace tapwise
