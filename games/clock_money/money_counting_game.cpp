/*
 * Builds and judges a question that asks for the sum of four pictures. SetupQuestion draws four
 * money indices, adds their values through total(), and hides that sum among two smaller amounts
 * on three buttons. The position of the sum is kept both in ranPlace and in the answer slot, and
 * spinCorrect uses it to pick the button to praise. Everything built for the question hangs under
 * one group object.
 */
#include "games/clock_money/money_counting_game.hpp"

#include <string>

#include "app/audio_fx.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {

constexpr int kPictureOrder = 2;
constexpr int kLowestWrongAmount = 10;

}  // namespace

// The table is copied into coinAmount, but the row itself is kept by reference and must outlive
// the game.
MoneyCountingGame::MoneyCountingGame(const MoneyCountingVariant& variant)
    : ClockMoneyGame(variant.className),
      coinAmount(variant.amounts.begin(), variant.amounts.end()),
      variant_(variant) {}

int MoneyCountingGame::total() const {
    int sum = 0;
    // Indices outside the table add nothing, and before the first question the list is empty, so
    // the sum is 0.
    for (int index : numSelect)
        if (index >= 0 && static_cast<size_t>(index) < coinAmount.size())
            sum += coinAmount[static_cast<size_t>(index)];
    return sum;
}

void MoneyCountingGame::SetupQuestion() {
    const MoneyCountingVariant& v = variant_;
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();

    QuestionManager::setQuestionText("How much money is there?");
    QuestionAnswerAudio::queQuestion("coinCouting");
    startRoutine(QuestionAnswerAudio::playQuestion());

    numSelect.assign(4, 0);
    numChoose.assign(4, 0);
    const int kinds = static_cast<int>(coinAmount.size());
    // The upper bound is the number of kinds, so each drawn value is a valid index and no picture
    // appears twice.
    const auto drawn = drawDistinctIn(4, 0, kinds, {});
    for (size_t i = 0; i < 4; ++i) numSelect[i] = drawn[i];

    objectGroup = engine().createObject("game group");
    tw::GameObject* group = objectGroup.get();

    tw::Handle<tw::GameObject>* images[4] = {&image1, &image2, &image3, &image4};
    for (size_t i = 0; i < 4; ++i) {
        const int index = numSelect[i];
        tw::GameObject* picture = makeMoneyPicture("coin " + std::to_string(i + 1), spriteList, index,
                                                   coinAmount.size(), v.slots[i], group, kPictureOrder);
        if (v.scaled(index)) picture->transform().setLocalScale(v.pictureScale);
        *images[i] = picture;
    }

    const int sum = total();
    // Three different amounts from 10 up to sum - 1 need a sum of at least 13. The smallest totals
    // are 41 for coins (1 + 5 + 10 + 25) and 18 for notes (1 + 2 + 5 + 10).
    const auto wrong = drawDistinctIn(3, kLowestWrongAmount, sum, {});
    for (size_t i = 0; i < 3; ++i) numChoose[i] = wrong[i];
    ranPlace = tw::Random::range(0, 3);
    // The sum replaces one of the three wrong amounts, so this must follow the loop. With 12, 15,
    // 11, a sum of 18 and ranPlace 1 the buttons read 12, 18, 11.
    numChoose[static_cast<size_t>(ranPlace)] = sum;
    setAnswerSlot(ranPlace);

    tw::Handle<tw::GameObject>* buttons[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        // The button carries its position i, which is what the answer slot holds too.
        tw::GameObject* b = makeAnswerButton(btnPrefabs, v.buttons[i], v.tapKey, static_cast<int>(i));
        *buttons[i] = b;
        if (!b) continue;
        if (auto* label = frame::textOf(b)) {
            label->text = v.amountLabel(numChoose[i]);
            label->fontSize = v.labelFontSize;
            label->transform().setLocalScale(v.labelScale);
        } else {
            warnOnce("the button template has no text; its amounts stay empty");
        }
        frame::keepUnder(b, group);
    }
}

void MoneyCountingGame::spinCorrect() {
    praiseRightButton({btn1.get(), btn2.get(), btn3.get()}, ranPlace, true);
}

void MoneyCountingGame::wrongAnswer() {
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

tw::GameObject* MoneyCountingGame::questionGroup() const {
    return objectGroup.get();
}

}  // namespace tapwise
