/*
 * Links a static call to a scene's text: awake() stores the component in a shared handle and
 * blanks it, and setQuestionText() writes through that handle, or logs the question it could not
 * show.
 */
#include "app/question_manager.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

tw::Handle<tw::UIText> QuestionManager::tmp;

void QuestionManager::awake() {
    tmp = gameObject().getComponent<tw::UIText>();
    if (auto* t = tmp.get())
        t->setText("");
    else
        tw::log("QuestionManager: no interface text on " + gameObject().name);
}

void QuestionManager::setQuestionText(const std::string& question) {
    auto* t = tmp.get();
    if (!t) {
        tw::log("QuestionManager: no question text in this scene; \"" + question + "\" not shown");
        return;
    }
    tw::log(t->toString());
    t->setText(question);
}

}  // namespace tapwise
