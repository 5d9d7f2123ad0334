#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The answer slot on "GameManager": the game that builds a question writes
 * the right answer here before its answer objects can be tapped, and every
 * tap compares its answerNumber with it.
 */
class AnswerVars : public tw::Component {
  public:
    /**
     * The right answer of the current question: the index of the right button
     * (from 0, or from 1 in multiplication), the value of the right item, or
     * the flag that marks a right bubble (0) or word (1).
     */
    int correctAnswer = 0;
    /** Counted by newQuestion(), which nothing calls; nothing reads it. */
    int questionNumber = 0;
    /** Unused. */
    std::string questionType;

  private:
    void newQuestion();
};

}  // namespace tapwise
