#include "app/new_touch.hpp"

#include <array>

#include "app/audio_fx.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

tw::Event<NewTouch&, bool> NewTouch::OnAnswerTapped;

namespace {

using Slot = tw::Handle<QuizGame> NewTouch::*;

/** What a game operation gets: nothing, the item's index or the object's answer number. */
enum class Arg { None, NumberBtn, AnswerNumber };

struct KeyRow {
    std::string_view key;
    Slot slot;
    std::string_view className;
    Arg spinArg, wrongArg;
    bool circle, burst, sinks;
};

// Tested in this order; the first match wins.
constexpr std::array<KeyRow, 26> kKeys{{
    {"synAntonyms", &NewTouch::synAntonyms, "SynAntonyms", Arg::None, Arg::AnswerNumber, false, false, false},
    {"multiply", &NewTouch::multiplyGame, "MultiplyGame", Arg::None, Arg::None, false, false, true},
    {"digitalValue", &NewTouch::digitalValue, "DigitalValues", Arg::None, Arg::None, false, false, true},
    {"coinRecognition", &NewTouch::coinRecognition, "CoinRecognitionGame", Arg::None, Arg::None, false, false,
     true},
    {"noteRecognition", &NewTouch::noteRecognitionGame, "NoteRecognitionGame", Arg::None, Arg::None, false,
     false, true},
    {"CoinCounting", &NewTouch::coinCounting, "CoinCoutingGame", Arg::None, Arg::None, false, false, true},
    {"NoteCounting", &NewTouch::noteCounting, "NoteCoutingGame", Arg::None, Arg::None, false, false, true},
    {"mathAddGame", &NewTouch::mathAddGame, "MathAddGame", Arg::None, Arg::None, false, false, true},
    {"mathMissingAddGame", &NewTouch::mathAddMissing, "MathAddMissingGame", Arg::None, Arg::None, false,
     false, true},
    {"mathMinusGame", &NewTouch::mathMinusGame, "MathMinusGame", Arg::None, Arg::None, false, false, true},
    {"mathMissingMinusGame", &NewTouch::mathMissingMinusGame, "MathMiniusMissingGame", Arg::None, Arg::None,
     false, false, true},
    {"oddNumberGame", &NewTouch::oddNumberGame, "OddNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false,
     false},
    {"evenNumberGame", &NewTouch::evenNumberGame, "EvenNumberGame", Arg::NumberBtn, Arg::NumberBtn, true,
     false, false},
    {"negativeNumberGame", &NewTouch::negativeNumberGame, "NegativeNumberGame", Arg::NumberBtn,
     Arg::NumberBtn, true, false, false},
    {"positiveNumberGame", &NewTouch::positiveNumberGame, "PositiveNumberGame", Arg::NumberBtn,
     Arg::NumberBtn, true, false, false},
    {"greaterNumberGame", &NewTouch::greaterNumberGame, "GreaterNumberGame", Arg::NumberBtn, Arg::NumberBtn,
     true, false, false},
    {"lessNumberGame", &NewTouch::lessNumberGame, "LessNumberGame", Arg::NumberBtn, Arg::NumberBtn, true,
     false, false},
    {"tensesWord", &NewTouch::tensesWord, "TensesWord", Arg::None, Arg::None, false, false, true},
    {"tensesSentence", &NewTouch::tensesSentence, "TensesSentence", Arg::None, Arg::None, false, false, true},
    {"verbGame", &NewTouch::verbGame, "VerbGame", Arg::NumberBtn, Arg::NumberBtn, false, true, false},
    {"nounGame", &NewTouch::nounGame, "NounGame", Arg::NumberBtn, Arg::NumberBtn, false, true, false},
    {"adjectiveGame", &NewTouch::adjectiveGame, "AdjectiveGame", Arg::NumberBtn, Arg::NumberBtn, false, true,
     false},
    {"whatTimeBasic", &NewTouch::whatTimeBasic, "WhatTimeBasic", Arg::None, Arg::None, false, false, true},
    {"whatTimeHalfHour", &NewTouch::whatTimeHalfHour, "WhatTimeHalfHour", Arg::None, Arg::None, false, false,
     true},
    {"whatTimeReads", &NewTouch::whatTimeReads, "WhatTimeReads", Arg::None, Arg::None, false, false, true},
    {"whatTimeHalfBasic", &NewTouch::whatTimeHalfBasic, "WhatTimeHalfBasic", Arg::None, Arg::None, false,
     false, true},
}};

const KeyRow* rowOf(std::string_view key) {
    for (const auto& r : kKeys)
        if (r.key == key) return &r;
    return nullptr;
}

/** The game a key names, or nullptr (logged) when "GameManager" does not carry it. */
QuizGame* gameFor(const NewTouch& touch, const KeyRow& r) {
    QuizGame* game = (touch.*(r.slot)).get();
    if (!game) tw::log("NewTouch: no " + std::string(r.className) + " on \"GameManager\"");
    return game;
}

// The fetch order of the fields (declaration order), with the class each holds.
constexpr std::array<std::pair<Slot, std::string_view>, 26> kFetchOrder{{
    {&NewTouch::synAntonyms, "SynAntonyms"},
    {&NewTouch::multiplyGame, "MultiplyGame"},
    {&NewTouch::digitalValue, "DigitalValues"},
    {&NewTouch::noteRecognitionGame, "NoteRecognitionGame"},
    {&NewTouch::coinRecognition, "CoinRecognitionGame"},
    {&NewTouch::coinCounting, "CoinCoutingGame"},
    {&NewTouch::noteCounting, "NoteCoutingGame"},
    {&NewTouch::mathAddGame, "MathAddGame"},
    {&NewTouch::mathAddMissing, "MathAddMissingGame"},
    {&NewTouch::mathMissingMinusGame, "MathMiniusMissingGame"},
    {&NewTouch::mathMinusGame, "MathMinusGame"},
    {&NewTouch::oddNumberGame, "OddNumberGame"},
    {&NewTouch::evenNumberGame, "EvenNumberGame"},
    {&NewTouch::negativeNumberGame, "NegativeNumberGame"},
    {&NewTouch::positiveNumberGame, "PositiveNumberGame"},
    {&NewTouch::greaterNumberGame, "GreaterNumberGame"},
    {&NewTouch::lessNumberGame, "LessNumberGame"},
    {&NewTouch::tensesWord, "TensesWord"},
    {&NewTouch::tensesSentence, "TensesSentence"},
    {&NewTouch::verbGame, "VerbGame"},
    {&NewTouch::nounGame, "NounGame"},
    {&NewTouch::whatTimeBasic, "WhatTimeBasic"},
    {&NewTouch::adjectiveGame, "AdjectiveGame"},
    {&NewTouch::whatTimeHalfHour, "WhatTimeHalfHour"},
    {&NewTouch::whatTimeReads, "WhatTimeReads"},
    {&NewTouch::whatTimeHalfBasic, "WhatTimeHalfBasic"},
}};

}  // namespace

bool NewTouch::isBubbleKey(std::string_view key) {
    auto* r = rowOf(key);
    return r && r->circle;
}

bool NewTouch::sinksOnWrong(std::string_view key) {
    auto* r = rowOf(key);
    return r && r->sinks;
}

std::string_view NewTouch::gameOfKey(std::string_view key) {
    auto* r = rowOf(key);
    return r ? r->className : std::string_view{};
}

void NewTouch::start() {
    gameManager = engine().find("GameManager");
    auto* holder = gameManager.get();
    if (!holder) {
        tw::log("NewTouch: no \"GameManager\" object; taps on " + gameObject().name + " are ignored");
        return;
    }
    auto games = holder->getComponents<QuizGame>();
    for (const auto& [slot, className] : kFetchOrder) {
        this->*slot = nullptr;
        for (auto* g : games)
            if (g->typeName() == className) {
                this->*slot = g;
                break;
            }
    }
}

void NewTouch::switchOffCollider() {
    tw::Collider2D* collider = nullptr;
    if (isBubbleKey(currentGame))
        collider = gameObject().getComponent<tw::CircleCollider2D>();
    else
        collider = gameObject().getComponent<tw::BoxCollider2D>();
    // An object without the kind its key names still takes one tap only.
    if (!collider) collider = gameObject().getComponent<tw::Collider2D>();
    if (collider) collider->setEnabled(false);
}

void NewTouch::onPointerDown() {
    auto* holder = gameManager.get();
    answerVars2 = holder ? holder->getComponent<AnswerVars>() : nullptr;
    if (!answerVars2) {
        tw::log("NewTouch: no answer slot on \"GameManager\"; tap on " + gameObject().name + " ignored");
        return;
    }
    switchOffCollider();
    correctAnswer = answerVars2->correctAnswer;
    tw::log(tw::toText(answerNumber) + " " + tw::toText(correctAnswer));

    tw::Vec2 screen = engine().system<tw::PointerSystem>().position();
    tw::Vec3 tapPoint = transform().position();
    if (auto* cam = tw::Camera::main(engine()))
        tapPoint = cam->screenToWorldPoint({screen.x, screen.y, screenPoint.z});

    bool right = answerNumber == correctAnswer;
    OnAnswerTapped.raise(*this, right);
    if (right) {
        spinCorrect();
        QuestionAnswerAudio::playPositiveAudio();
        AudioFx::playCorrectAudio();
        auto* r = rowOf(currentGame);
        if (r && r->burst) startRoutine(ParticleManager::playParticle("blastfast", tapPoint));
    } else {
        QuestionAnswerAudio::playNegativeAudio();
        AudioFx::playWrongAudio();
        wrongAnswer();
        if (sinksOnWrong(currentGame))
            tw::Tween::moveBy(&gameObject(),
                              tw::TweenArgs{}.withY(-6.f).withTime(1.f).withEase(tw::Ease::EaseOutExpo));
    }
}

void NewTouch::spinCorrect() {
    auto* r = rowOf(currentGame);
    QuizGame* game = r ? gameFor(*this, *r) : nullptr;
    if (!game) return;
    if (r->spinArg == Arg::NumberBtn)
        game->spinCorrect(numberBtn);
    else
        game->spinCorrect();
}

void NewTouch::wrongAnswer() {
    auto* r = rowOf(currentGame);
    QuizGame* game = r ? gameFor(*this, *r) : nullptr;
    if (!game) return;
    switch (r->wrongArg) {
        case Arg::NumberBtn:
            game->wrongAnswer(numberBtn);
            break;
        case Arg::AnswerNumber:
            game->wrongAnswer(answerNumber);
            break;
        case Arg::None:
            game->wrongAnswer();
            break;
    }
}

}  // namespace tapwise
