/*
 * Looks up the spelling game once, then reports the tile's number on each release so the drop can
 * be judged.
 */
#include "games/words/drag_spelling.hpp"

#include "games/words/spelling_game.hpp"

namespace tapwise {

void DragSpelling::start() {
    gameManager = engine().find("GameManager");
    if (auto* holder = gameManager.get()) spellingGame = holder->getComponent<SpellingGame>();
    onRelease = [this](DragHandle&) {
        if (auto* game = spellingGame.get()) game->checkPosition(spriteNumber);
    };
}

}  // namespace tapwise
