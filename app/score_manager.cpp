/*
 * Counts questions and shows the count in world text. The first instance to wake registers itself
 * for Instance(), and the counter's operations are declared by name so that scene bindings can
 * call them.
 */
#include "app/score_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

namespace tapwise {

tw::Handle<ScoreManager> ScoreManager::instance_;

ScoreManager* ScoreManager::Instance() {
    return instance_.get();
}

void ScoreManager::awake() {
    if (!instance_)
        instance_ = this;
    else if (instance_.get() != this)
        engine().destroy(&gameObject());
    questionNumber = 0;
    tmp = gameObject().getComponent<tw::TextMesh>();
    defineMethod("increaseQuestionNumber", [this](const tw::Params&) { increaseQuestionNumber(); });
    defineMethod("resetQuestionNumber", [this](const tw::Params&) { resetQuestionNumber(); });
}

void ScoreManager::increaseQuestionNumber() {
    ++questionNumber;
    // The scene is asked for on the sixth call: the fifth still only shows "5/5".
    if (questionNumber > 5) engine().loadScene("ProgressScene");
    if (auto* t = tmp.get())
        t->text = tw::toText(questionNumber) + "/5";
    else
        tw::log("ScoreManager: no world text on " + gameObject().name);
}

}  // namespace tapwise
