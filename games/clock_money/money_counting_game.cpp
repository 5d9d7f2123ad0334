#include "games/clock_money/money_counting_game.hpp"

#include <numeric>
#include <string>

#include "app/audio_fx.hpp"
#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {

constexpr int kPictureOrder = 2;
constexpr int kLowestWrongAmount = 10;
constexpr double kEndDelay = 3.0;

std::vector<int> upTo(int lo, int hiExclusive) {
    std::vector<int> v(static_cast<size_t>(hiExclusive > lo ? hiExclusive - lo : 0));
    std::iota(v.begin(), v.end(), lo);
    return v;
}

}  // namespace

MoneyCountingGame::MoneyCountingGame(const MoneyCountingVariant& variant)
    : QuestionGame(variant.className),
      coinAmount(variant.amounts.begin(), variant.amounts.end()),
      variant_(variant) {}

void MoneyCountingGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

int MoneyCountingGame::total() const {
    int sum = 0;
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
    const auto drawn = drawDistinct(
        4, [kinds] { return tw::Random::range(0, kinds); }, {}, upTo(0, kinds), v.className);
    for (size_t i = 0; i < 4; ++i) numSelect[i] = drawn[i];

    objectGroup = engine().createObject("game group");
    tw::GameObject* group = objectGroup.get();

    tw::Handle<tw::GameObject>* images[4] = {&image1, &image2, &image3, &image4};
    for (size_t i = 0; i < 4; ++i) {
        const int index = numSelect[i];
        tw::GameObject* picture = engine().createObject("coin " + std::to_string(i + 1));
        auto* renderer = picture->addComponent<tw::SpriteRenderer>();
        renderer->sortingOrder = kPictureOrder;
        if (index >= 0 && static_cast<size_t>(index) < spriteList.size() &&
            spriteList[static_cast<size_t>(index)])
            renderer->sprite = spriteList[static_cast<size_t>(index)];
        else
            warnOnce("spriteList has " + std::to_string(spriteList.size()) + " pictures for " +
                     std::to_string(coinAmount.size()) + " money indices; the missing ones stay empty");
        picture->transform().setPosition(v.slots[i]);
        frame::keepUnder(picture, group);
        if (v.scaled(index)) picture->transform().setLocalScale(v.pictureScale);
        *images[i] = picture;
    }

    const int sum = total();
    const auto wrong = drawDistinct(
        3, [sum] { return tw::Random::range(kLowestWrongAmount, sum); }, {}, upTo(kLowestWrongAmount, sum),
        v.className);
    for (size_t i = 0; i < 3; ++i) numChoose[i] = wrong[i];
    ranPlace = tw::Random::range(0, 3);
    numChoose[static_cast<size_t>(ranPlace)] = sum;
    setAnswerSlot(ranPlace);

    tw::Handle<tw::GameObject>* buttons[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        tw::GameObject* b = makeCopy(btnPrefabs, v.buttons[i], "button");
        *buttons[i] = b;
        if (!b) continue;
        auto* touch = b->addComponent<NewTouch>();
        touch->currentGame = std::string(v.tapKey);
        touch->answerNumber = static_cast<int>(i);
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
    spinRightButton({btn1.get(), btn2.get(), btn3.get()}, ranPlace);
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    startRoutine(delayedDestroyObjects());
    finishQuestion();
}

void MoneyCountingGame::wrongAnswer() {
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

tw::Routine MoneyCountingGame::delayedDestroyObjects() {
    return endAfter(kEndDelay, kEndOverDestroyDecide, [this] { clear(); });
}

void MoneyCountingGame::destroyObjects() {
    destroyAndContinue([this] { clear(); });
}

void MoneyCountingGame::clear() {
    if (auto* g = objectGroup.get()) tw::destroy(g);
}

}  // namespace tapwise
