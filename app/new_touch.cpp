/*
 * Turns a tap on an answer object into a right or wrong result and passes it to the game that owns
 * the object. At start the handler collects the tappable games from the "GameManager" object; each
 * tap then reads the current answer from that same object, so the game must have set the answer
 * slot, answerNumber and currentGame beforehand. The catalogue row found through currentGame
 * decides the collider kind, the argument passed to the game, the particle burst and the sinking
 * move.
 */
#include "app/new_touch.hpp"

#include <array>

#include "app/audio_fx.hpp"
#include "app/game_catalogue.hpp"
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

/** The catalogue row a tap key routes to; games answered by dragging take no taps. */
const GameRow* rowOf(std::string_view key) {
    const GameRow* r = GameCatalogue::app().byTapKey(key);
    // Dragged rows count as unknown here, so every lookup by tap key in this class treats their
    // keys like a key that is not in the catalogue.
    return r && r->shape != AnswerShape::Dragged ? r : nullptr;
}

// The handler's named fields (declaration order), with the game each holds.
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
    return r && r->shape == AnswerShape::Circle;
}

bool NewTouch::sinksOnWrong(std::string_view key) {
    auto* r = rowOf(key);
    return r && r->sinksOnWrong;
}

std::string_view NewTouch::gameOfKey(std::string_view key) {
    auto* r = rowOf(key);
    return r ? r->name : std::string_view{};
}

void NewTouch::start() {
    gameManager = engine().find("GameManager");
    auto* holder = gameManager.get();
    if (!holder) {
        tw::log("NewTouch: no \"GameManager\" object; taps on " + gameObject().name + " are ignored");
        return;
    }
    // Keeps a row only when its own tap key leads back to that same row. This drops dragged games,
    // and also a row whose key the catalogue resolves to a different row.
    games_.find(*holder, [](const GameRow& row) { return rowOf(row.tapKey) == &row; });
    // Taps are routed through games_, not through these named fields, so assigning another game to
    // a field does not redirect a tap.
    for (const auto& [slot, className] : kFetchOrder) this->*slot = games_.byName(className);
}

// Looks the game up by the class name in the row. A null result is logged here, and both callers
// then skip the game's reaction.
QuizGame* NewTouch::routedGame(const GameRow& row) const {
    QuizGame* game = games_.byName(row.name);
    if (!game) tw::log("NewTouch: no " + std::string(row.name) + " on \"GameManager\"");
    return game;
}

void NewTouch::switchOffCollider() {
    tw::Collider2D* collider = nullptr;
    // An unknown key is not a bubble key, so it takes the box branch first and then the fallback
    // to whatever 2D collider is present.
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
    // Returning before the collider is switched off leaves the object tappable, so a later tap can
    // still count once the slot exists.
    if (!answerVars2) {
        tw::log("NewTouch: no answer slot on \"GameManager\"; tap on " + gameObject().name + " ignored");
        return;
    }
    // Comes before the game reacts, so that a second tap on the same object cannot score again.
    switchOffCollider();
    correctAnswer = answerVars2->correctAnswer;
    tw::log(tw::toText(answerNumber) + " " + tw::toText(correctAnswer));

    tw::Vec2 screen = engine().system<tw::PointerSystem>().position();
    // Without a main camera the burst appears at the object's own position instead of under the
    // finger.
    tw::Vec3 tapPoint = transform().position();
    if (auto* cam = tw::Camera::main(engine()))
        tapPoint = cam->screenToWorldPoint({screen.x, screen.y, screenPoint.z});

    bool right = answerNumber == correctAnswer;
    // Listeners run before the game, so they see the tap before the game has reacted to it.
    OnAnswerTapped.raise(*this, right);
    if (right) {
        spinCorrect();
        QuestionAnswerAudio::playPositiveAudio();
        AudioFx::playCorrectAudio();
        auto* r = rowOf(currentGame);
        // The routine runs on this component. "blastfast" takes only x and y from the tap point
        // and sets its own depth.
        if (r && r->burstOnRight) startRoutine(ParticleManager::playParticle("blastfast", tapPoint));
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
    // With an unknown key no game is called and nothing is logged, yet the tap still plays its
    // sounds, because the caller starts those itself.
    auto* r = rowOf(currentGame);
    QuizGame* game = r ? routedGame(*r) : nullptr;
    if (!game) return;
    // Only NumberBtn passes a value here; a row naming AnswerNumber gets the call without an
    // argument, unlike in wrongAnswer.
    if (r->spinArg == TapArg::NumberBtn)
        game->spinCorrect(numberBtn);
    else
        game->spinCorrect();
}

void NewTouch::wrongAnswer() {
    auto* r = rowOf(currentGame);
    QuizGame* game = r ? routedGame(*r) : nullptr;
    if (!game) return;
    // For an object with numberBtn 2 and answerNumber 7, the game receives 2, 7 or no argument,
    // depending on its row.
    switch (r->wrongArg) {
        case TapArg::NumberBtn:
            game->wrongAnswer(numberBtn);
            break;
        case TapArg::AnswerNumber:
            game->wrongAnswer(answerNumber);
            break;
        case TapArg::None:
            game->wrongAnswer();
            break;
    }
}

}  // namespace tapwise
