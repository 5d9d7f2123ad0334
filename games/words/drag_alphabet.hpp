#pragma once
#include "app/drag_handle.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

class AlphabetOrder;

/**
 * The drag handle of a word card: the app's one drag (DragHandle), locked to
 * up and down with the grabbed point under the finger. A press stops the
 * card's glide, so it does not fight the finger; every drag frame asks the
 * game to swap the card with a neighbour it has passed, and the release asks
 * it to settle the card and test the order. Without the game on
 * "GameManager" the card is only dragged.
 */
class DragAlphabet : public DragHandle {
  public:
    /** The card's present slot, kept by the game as cards swap. */
    int rectId = 0;
    /** The card's sort key, 0 for "A" to 25 for "Z". */
    int sortNum = 0;
    /** The game and "GameManager", looked up once when the card starts. */
    tw::Handle<AlphabetOrder> alpabetOrder;
    tw::Handle<tw::GameObject> gameManager;

    DragAlphabet() { axis = Axis::VerticalOnly; }

    void start() override;
};

}  // namespace tapwise
