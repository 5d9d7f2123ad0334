/*
 * Builds and judges a question that shows one piece of money and asks for its name. SetupQuestion
 * draws three different money indices, picks one as the answer, and uses it for both the picture
 * and the answer slot. The buttons carry money indices, while numAnswer keeps the position that
 * spinCorrect needs to find the button. The buttons and the picture are placed under one group
 * object.
 */
#include "games/clock_money/money_naming_game.hpp"

#include <string>

#include "app/audio_fx.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/render/text_mesh.hpp"
#include "games/clock_money/money_tables.hpp"

namespace tapwise {

namespace {

constexpr tw::Vec3 kPicturePosition{5.12f, 4.f, 0.f};
constexpr std::array<tw::Vec3, 3> kButtonPositions{
    {{2.3f, 2.3f, 0.f}, {5.12f, 2.3f, 0.f}, {7.9f, 2.3f, 0.f}}};
constexpr float kLabelFontSize = 2.6f;
constexpr tw::Vec3 kLabelScale{1.f, 1.5f, 1.f};
constexpr int kPictureOrder = 2;

}  // namespace

// The values are copied, but the row is kept by reference and SetupQuestion reads its units and
// texts later, so it must outlive the game.
MoneyNamingGame::MoneyNamingGame(const MoneyNamingVariant& variant)
    : ClockMoneyGame(variant.className),
      coinAmount(variant.values.begin(), variant.values.end()),
      variant_(variant) {}

void MoneyNamingGame::SetupQuestion() {
    const MoneyNamingVariant& v = variant_;
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    rectGroup = engine().createObject("rect group");
    tw::GameObject* group = rectGroup.get();

    QuestionAnswerAudio::queQuestion(std::string(v.tapKey));
    startRoutine(QuestionAnswerAudio::playQuestion());
    QuestionManager::setQuestionText(std::string(v.questionText));

    numSelect.assign(4, 0);
    const int kinds = static_cast<int>(coinAmount.size());
    // The indices differ, so just one button can match the picture.
    const auto drawn = drawDistinctIn(3, 0, kinds, {});
    for (size_t i = 0; i < 3; ++i) numSelect[i] = drawn[i];
    numAnswer = tw::Random::range(0, 3);
    const int shown = numSelect[static_cast<size_t>(numAnswer)];
    // The slot takes the money index, not the position. If numSelect starts 4, 0, 2 and numAnswer
    // is 2, the picture and the slot are index 2, and the third button carries 2 as well.
    setAnswerSlot(shown);

    tw::Handle<tw::GameObject>* buttons[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        tw::GameObject* b = makeAnswerButton(btnPrefabs, kButtonPositions[i], v.tapKey, numSelect[i]);
        *buttons[i] = b;
        if (!b) continue;
        frame::keepUnder(b, group);
        if (auto* label = frame::textOf(b)) {
            label->fontSize = kLabelFontSize;
            label->transform().setLocalScale(kLabelScale);
            // The unit is part of the name: coin indices 0 and 2 both have the value 1 and differ
            // only as "1 Cent" and "1 Dollar".
            label->text = money::nameOf(std::span<const int>(coinAmount), v.units, numSelect[i]);
        } else {
            warnOnce("the button template has no text; its names stay empty");
        }
    }

    coinSelect = makeMoneyPicture("coin", spriteList, shown, coinAmount.size(), kPicturePosition, group,
                                  kPictureOrder);
}

void MoneyNamingGame::spinCorrect() {
    // This takes the button's position, so the money index in the answer slot would not do here.
    praiseRightButton({btn1.get(), btn2.get(), btn3.get()}, numAnswer, true);
}

void MoneyNamingGame::wrongAnswer() {
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

tw::GameObject* MoneyNamingGame::questionGroup() const {
    return rectGroup.get();
}

}  // namespace tapwise
