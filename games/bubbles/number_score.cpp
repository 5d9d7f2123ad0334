/*
 * Passes a Play Again tap on to the bubble game that currentGame names. start() has to run before
 * a tap, because it looks up the games that onPointerDown() chooses from.
 */
#include "games/bubbles/number_score.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "games/bubbles/bubble_game.hpp"

namespace tapwise {

namespace {
/** The category of the six bubble games. */
constexpr int kBubbleCategory = 2;
}  // namespace

void NumberScore::start() {
    gameManager_ = engine().find("GameManager");
    tw::GameObject* holder = gameManager_.get();
    if (!holder) {
        // Logged only for a holder with a key; one with an empty key has no game to call.
        if (!currentGame.empty()) tw::log("NumberScore: no \"GameManager\" object; Play Again does nothing");
        return;
    }
    games_.find(*holder, kBubbleCategory);
}

bool NumberScore::foundAllGames() const {
    return games_.all();
}

void NumberScore::onPointerDown() {
    auto route = games_.route(currentGame);
    if (!route.known) return;
    if (route.game)
        route.game->playAgainEvent();
    else
        tw::log("NumberScore: the game of \"" + currentGame +
                "\" is not on \"GameManager\"; Play Again does nothing");
}

void NumberScore::resetNum() {
    NumGamePlayed = 0;
    correctAnswer = 0;
}

tw::Color NumberScore::randomColor() {
    if (ColorList.empty()) return tw::Color::white();
    // The upper bound is left out of the draw: three colours give index 0, 1 or 2.
    const int i = tw::Random::range(0, static_cast<int>(ColorList.size()));
    return ColorList[static_cast<size_t>(i)];
}

}  // namespace tapwise
