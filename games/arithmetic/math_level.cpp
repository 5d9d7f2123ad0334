/*
 * Sends a press on a menu button to one equation game. start looks the four games up once through
 * games_, and each press then asks that same table by currentGame, so start must have run before a
 * press can reach a game.
 */
#include "games/arithmetic/math_level.hpp"

#include "engine/core/log.hpp"
#include "games/arithmetic/math_add_game.hpp"
#include "games/arithmetic/math_add_missing_game.hpp"
#include "games/arithmetic/math_minius_missing_game.hpp"
#include "games/arithmetic/math_minus_game.hpp"

namespace tapwise {

namespace {
/** The category of the four equation games. */
constexpr int kEquationCategory = 4;
}  // namespace

void mathLevel::awake() {
    defineMethod("resetNum", [this](const tw::Params&) { resetNum(); });
}

void mathLevel::start() {
    gameManager = engine().find("GameManager");
    tw::GameObject* gm = gameManager.get();
    if (!gm) {
        tw::log("mathLevel: no \"GameManager\" object; its buttons reach no game");
        return;
    }
    // Fills games_, so it comes before the byName lookups; a name that yields another type leaves
    // its handle null.
    games_.find(*gm, kEquationCategory);
    mathAddGame = dynamic_cast<MathAddGame*>(games_.byName("MathAddGame"));
    mathMissingAddGame = dynamic_cast<MathAddMissingGame*>(games_.byName("MathAddMissingGame"));
    mathMinusGame = dynamic_cast<MathMinusGame*>(games_.byName("MathMinusGame"));
    mathMissingMinusGame = dynamic_cast<MathMiniusMissingGame*>(games_.byName("MathMiniusMissingGame"));
}

void mathLevel::onPointerDown() {
    auto route = games_.route(currentGame);
    // An unknown key is dropped silently, while a known key whose game is absent gets logged.
    if (!route.known) return;
    EquationGame* game = route.game;
    if (!game) {
        tw::log("mathLevel: no game for \"" + currentGame + "\" on \"GameManager\"");
        return;
    }
    if (btnTapped == "nextlevel")
        game->addLevel();
    else if (btnTapped == "playagain")
        game->playAgain();
}

void mathLevel::resetNum() {
    numlevel = 1;
}

}  // namespace tapwise
