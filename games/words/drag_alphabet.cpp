/*
 * Connects a word card's drag events to the game, which keeps the slots and judges the order.
 */
#include "games/words/drag_alphabet.hpp"

#include "engine/tween/tween.hpp"
#include "games/words/alphabet_order.hpp"

namespace tapwise {

void DragAlphabet::start() {
    gameManager = engine().find("GameManager");
    if (auto* holder = gameManager.get()) alpabetOrder = holder->getComponent<AlphabetOrder>();
    onGrab = [](DragHandle& h) { tw::Tween::stop(&h.gameObject(), tw::TweenKind::Move); };
    // Reads rectId at each call, so a swap made during the drag counts from the next frame on.
    onDragged = [this](DragHandle&) {
        if (auto* game = alpabetOrder.get()) game->dragRect(rectId);
    };
    onRelease = [this](DragHandle&) {
        if (auto* game = alpabetOrder.get()) game->dropRect(rectId);
    };
}

}  // namespace tapwise
