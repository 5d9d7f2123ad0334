#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * An early single-instance game holder that nothing in the app reaches and no
 * scene carries (the scene object named "GameManager" carries GameDecider, not
 * this class). Kept so a scene can still bind it.
 */
class GameManager : public tw::Component, public KeepFirstInstance<GameManager> {
  public:
    int GameScore = 0;
    tw::Handle<tw::GameObject> gText;
    int randomValue = 0;

    /** The kept instance; creates "GameManagerObject" with a new GameManager when there is none. */
    static GameManager* Instance();

    /** Keeps the first instance across scene loads and destroys a later copy's object. */
    void awake() override;
    /** Fixed-seed draw to the log, the "quenNEWGAMEOBJECT" hat sprite and the "GUI Text" label. */
    void start() override;

  private:
};

}  // namespace tapwise
