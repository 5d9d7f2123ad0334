#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The app-state holder: the category the child chose. One instance lives
 * across scene loads; a copy that a later scene brings along destroys its own
 * object while it is created, so the kept category is never touched by it.
 */
class MainAppManager : public tw::Component {
  public:
    /** The category number: 1 to 12 one category each, 0 and 13 the play-all mode. */
    int levelNumber = 0;

    /** The kept instance; nullptr until a holder object has been created (never creates one). */
    [[nodiscard]] static MainAppManager* Instance();

    [[nodiscard]] int getLevel() const { return levelNumber; }
    /** Stores the category unchecked (the loop decides what a number outside 0..13 means). */
    void setLevel(int num) { levelNumber = num; }

    /** The single-instance rule: keep the first holder, destroy a later copy's object. */
    void awake() override;

  private:
    static tw::Handle<MainAppManager> instance_;
};

}  // namespace tapwise
