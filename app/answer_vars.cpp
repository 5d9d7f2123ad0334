/*
 * Adds one to the question counter on each call, without any reset.
 */
#include "app/answer_vars.hpp"

namespace tapwise {

void AnswerVars::newQuestion() {
    ++questionNumber;
}

}  // namespace tapwise
