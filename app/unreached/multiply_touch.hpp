#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

class AnswerVars;
class QuizGame;

/**
 * An alternative tap handler for a multiplication button, which no scene of
 * the app attaches (the buttons carry NewTouch). A press switches its box
 * collider off and compares answerNumber with the answer slot: a match calls
 * spinCorrect of the MultiplyGame on "GameManager" (only for the key
 * "multiply") with praise and the right sound, anything else plays
 * encouragement and the wrong sound; it never calls wrongAnswer and the
 * button does not sink.
 */
class MultiplyTouch : public tw::Component {
  public:
    /** The button's number, set on the object. */
    int answerNumber = 0;
    /** The answer slot's value at the last press. */
    int correctAnswer = 0;
    /** The tap key; only "multiply" reaches the game. */
    std::string currentGame;
    tw::Handle<tw::GameObject> gameManager;
    tw::Handle<AnswerVars> answerVars2;
    /** The game of the key "multiply" on "GameManager" (MultiplyGame). */
    tw::Handle<QuizGame> multiplyGame;

    /** Finds "GameManager" and its MultiplyGame. */
    void start() override;
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }

  private:
    void spinCorrect();
};

}  // namespace tapwise
