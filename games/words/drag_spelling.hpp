#pragma once
#include "app/drag_handle.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

class SpellingGame;

/**
 * The drag handle of a spelling tile: the app's one drag (DragHandle), free
 * in x and y with the grabbed point kept under the finger; the release asks
 * the spelling game on "GameManager" to judge the drop of tile spriteNumber.
 * Without a spelling game (another scene) the tile is only dragged.
 */
class DragSpelling : public DragHandle {
  public:
    /** The tile's index in its word, set by the game. */
    int spriteNumber = 0;
    /** The game and "GameManager", looked up once when the tile starts. */
    tw::Handle<SpellingGame> spellingGame;
    tw::Handle<tw::GameObject> gameManager;

    void start() override;
};

}  // namespace tapwise
