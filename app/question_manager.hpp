#pragma once
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/ui.hpp"

namespace tapwise {

/**
 * Shows the question text in the interface text of its scene object; games
 * call setQuestionText without an instance. The text component is taken when
 * the object is created and read through a handle, so once the game scene
 * has closed a call does nothing but log.
 */
class QuestionManager : public tw::Component {
  public:
    /** The interface text of the most recently created QuestionManager's object. */
    static tw::Handle<tw::UIText> tmp;

    /** Takes its object's interface text and empties it. */
    void awake() override;

    /** Logs the text component, then shows `question`. */
    static void setQuestionText(const std::string& question);
};

}  // namespace tapwise
