#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

/**
 * A question counter in world text ("3/5"); after the fifth question it
 * opens "ProgressScene". One per open scene (a second copy destroys its own object).
 */
class ScoreManager : public tw::Component, public KeepFirstInstance<ScoreManager> {
  public:
    int questionNumber = 0;
    /** The world text of its own object. */
    tw::Handle<tw::TextMesh> tmp;

    /** The registered instance of the open scene, or nullptr. */
    static ScoreManager* Instance();

    void awake() override;
    /** Counts one; above 5 asks for "ProgressScene"; shows the count followed by "/5". */
    void increaseQuestionNumber();
    /** Back to 0; the text stays as it is. */
    void resetQuestionNumber() { questionNumber = 0; }

  private:
};

}  // namespace tapwise
