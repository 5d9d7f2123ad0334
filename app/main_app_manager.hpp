#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The app-state holder: the category the child chose. One instance lives
 * across scene loads; a copy that a later scene brings along destroys its own
 * object while it is created, so the kept category is never touched by it.
 */
class MainAppManager : public tw::Component, public KeepFirstInstance<MainAppManager> {
  public:
    /** The category number: 1 to 12 one category each, 0 and 13 the play-all mode. */
    int levelNumber = 0;

    /** The kept instance; nullptr until a holder object has been created (never creates one). */
    [[nodiscard]] static MainAppManager* Instance() { return kept(); }

    /** Whether a category number means the play-all mode (0 or 13). */
    [[nodiscard]] static bool isPlayAll(int category) { return category == 0 || category == 13; }
    /** Whether the kept holder's category is the play-all mode (also when there is no holder: category 0). */
    [[nodiscard]] static bool playAllNow() {
        auto* holder = Instance();
        return isPlayAll(holder ? holder->getLevel() : 0);
    }

    [[nodiscard]] int getLevel() const { return levelNumber; }
    /** Stores the category unchecked (the loop decides what a number outside 0..13 means). */
    void setLevel(int num) { levelNumber = num; }

    /** The single-instance rule: keep the first holder, destroy a later copy's object. */
    void awake() override;
};

}  // namespace tapwise
