#include "games/clock_money/money_naming_game.hpp"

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
#include "games/clock_money/money_tables.hpp"

namespace tapwise {

namespace {

constexpr tw::Vec3 kPicturePosition{5.12f, 4.f, 0.f};
constexpr std::array<tw::Vec3, 3> kButtonPositions{
    {{2.3f, 2.3f, 0.f}, {5.12f, 2.3f, 0.f}, {7.9f, 2.3f, 0.f}}};
constexpr float kLabelFontSize = 2.6f;
constexpr tw::Vec3 kLabelScale{1.f, 1.5f, 1.f};
constexpr int kPictureOrder = 2;
constexpr double kEndDelay = 3.0;

}  // namespace

MoneyNamingGame::MoneyNamingGame(const MoneyNamingVariant& variant)
    : QuestionGame(variant.className),
      coinAmount(variant.values.begin(), variant.values.end()),
      variant_(variant) {}

void MoneyNamingGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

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
    std::vector<int> indices(static_cast<size_t>(kinds));
    std::iota(indices.begin(), indices.end(), 0);
    const auto drawn = drawDistinct(
        3, [kinds] { return tw::Random::range(0, kinds); }, {}, indices, v.className);
    for (size_t i = 0; i < 3; ++i) numSelect[i] = drawn[i];
    numAnswer = tw::Random::range(0, 3);
    const int shown = numSelect[static_cast<size_t>(numAnswer)];
    setAnswerSlot(shown);

    tw::Handle<tw::GameObject>* buttons[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        tw::GameObject* b = makeCopy(btnPrefabs, kButtonPositions[i], "button");
        *buttons[i] = b;
        if (!b) continue;
        auto* touch = b->addComponent<NewTouch>();
        touch->currentGame = std::string(v.tapKey);
        touch->answerNumber = numSelect[i];
        frame::keepUnder(b, group);
        if (auto* label = frame::textOf(b)) {
            label->fontSize = kLabelFontSize;
            label->transform().setLocalScale(kLabelScale);
            label->text = money::nameOf(std::span<const int>(coinAmount), v.units, numSelect[i]);
        } else {
            warnOnce("the button template has no text; its names stay empty");
        }
    }

    tw::GameObject* picture = engine().createObject("coin");
    auto* renderer = picture->addComponent<tw::SpriteRenderer>();
    renderer->sortingOrder = kPictureOrder;
    if (shown >= 0 && static_cast<size_t>(shown) < spriteList.size() &&
        spriteList[static_cast<size_t>(shown)])
        renderer->sprite = spriteList[static_cast<size_t>(shown)];
    else
        warnOnce("spriteList has " + std::to_string(spriteList.size()) + " pictures for " +
                 std::to_string(coinAmount.size()) + " money indices; the missing ones stay empty");
    picture->transform().setPosition(kPicturePosition);
    frame::keepUnder(picture, group);
    coinSelect = picture;
}

void MoneyNamingGame::spinCorrect() {
    spinRightButton({btn1.get(), btn2.get(), btn3.get()}, numAnswer);
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    startRoutine(delayedDestroyObjects());
    finishQuestion();
}

void MoneyNamingGame::wrongAnswer() {
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

tw::Routine MoneyNamingGame::delayedDestroyObjects() {
    return endAfter(kEndDelay, kEndOverDestroyDecide, [this] { clear(); });
}

void MoneyNamingGame::destroyObjects() {
    destroyAndContinue([this] { clear(); });
}

void MoneyNamingGame::clear() {
    if (auto* g = rectGroup.get()) tw::destroy(g);
}

}  // namespace tapwise
