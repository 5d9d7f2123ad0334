/*
 * Counts questions for the instance registered through KeepFirstInstance. awake() zeroes the
 * count, finds the label and declares both operations by name; each increase then rewrites the
 * label from the new count.
 */
#include "app/unreached/score_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

namespace tapwise {

ScoreManager* ScoreManager::Instance() {
    return kept();
}

void ScoreManager::awake() {
    keepFirst(this, false);
    questionNumber = 0;
    tmp = gameObject().getComponent<tw::TextMesh>();
    defineMethod("increaseQuestionNumber", [this](const tw::Params&) { increaseQuestionNumber(); });
    defineMethod("resetQuestionNumber", [this](const tw::Params&) { resetQuestionNumber(); });
}

void ScoreManager::increaseQuestionNumber() {
    ++questionNumber;
    // Counts 1 to 5 only update the label; 6 is the first to open the scene.
    if (questionNumber > 5) engine().loadScene("ProgressScene");
    if (auto* t = tmp.get())
        t->text = tw::toText(questionNumber) + "/5";
    else
        tw::log("ScoreManager: no world text on " + gameObject().name);
}

}  // namespace tapwise
