/*
 * Judges a press on a numbered button against the answer slot. start() finds the game once, while
 * each press reads the slot afresh, so the comparison uses the current question's answer.
 */
#include "app/unreached/multiply_touch.hpp"

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/game_catalogue.hpp"
#include "app/question_answer_audio.hpp"
#include "app/quiz_game.hpp"
#include "engine/core/log.hpp"
#include "engine/input/collider.hpp"

namespace tapwise {

void MultiplyTouch::start() {
    gameManager = engine().find("GameManager");
    if (auto* gm = gameManager.get()) multiplyGame = findGameByTapKey(*gm, "multiply");
}

void MultiplyTouch::onPointerDown() {
    // Goes off before the slot is looked up, so even an ignored press takes the button out of
    // play.
    if (auto* c = gameObject().getComponent<tw::BoxCollider2D>()) c->setEnabled(false);
    tw::GameObject* gm = gameManager.get();
    answerVars2 = gm ? gm->getComponent<AnswerVars>() : nullptr;
    if (!answerVars2) {
        tw::log("MultiplyTouch: no AnswerVars on \"GameManager\"; the tap is ignored");
        return;
    }
    correctAnswer = answerVars2->correctAnswer;
    if (answerNumber == correctAnswer) {
        spinCorrect();
        QuestionAnswerAudio::playPositiveAudio();
        AudioFx::playCorrectAudio();
    } else {
        QuestionAnswerAudio::playNegativeAudio();
        AudioFx::playWrongAudio();
    }
}

void MultiplyTouch::spinCorrect() {
    // Another key only skips the game's spin; the caller still plays praise and the right sound.
    if (currentGame != "multiply") return;
    if (auto* g = multiplyGame.get()) g->spinCorrect();
}

}  // namespace tapwise
