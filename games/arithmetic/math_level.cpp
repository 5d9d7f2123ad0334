#include "games/arithmetic/math_level.hpp"

#include "engine/core/log.hpp"
#include "games/arithmetic/math_add_game.hpp"
#include "games/arithmetic/math_add_missing_game.hpp"
#include "games/arithmetic/math_minius_missing_game.hpp"
#include "games/arithmetic/math_minus_game.hpp"

namespace tapwise {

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
    mathAddGame = gm->getComponent<MathAddGame>();
    mathMissingAddGame = gm->getComponent<MathAddMissingGame>();
    mathMinusGame = gm->getComponent<MathMinusGame>();
    mathMissingMinusGame = gm->getComponent<MathMiniusMissingGame>();
}

void mathLevel::onPointerDown() {
    EquationGame* game = nullptr;
    if (currentGame == "mathAddGame")
        game = mathAddGame.get();
    else if (currentGame == "mathMissingAddGame")
        game = mathMissingAddGame.get();
    else if (currentGame == "mathMinusGame")
        game = mathMinusGame.get();
    else if (currentGame == "mathMissingMinusGame")
        game = mathMissingMinusGame.get();
    else
        return;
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
