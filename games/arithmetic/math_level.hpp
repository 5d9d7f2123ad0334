#pragma once
#include <string>

#include "app/keyed_games.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

class MathAddGame;
class MathAddMissingGame;
class MathMinusGame;
class MathMiniusMissingGame;
class EquationGame;

/**
 * The level ladder of the four equation games. The one on "GameManager" is
 * the only store of the level and of the right answers toward the next one,
 * shared by all four games (and kept across questions of other categories);
 * both start again at 1 and 0 whenever the game scene is built.
 *
 * A level-up menu adds one more to each of its buttons, where only
 * currentGame, btnTapped and the game references serve: a press on the button
 * calls addLevel ("nextlevel") or playAgain ("playagain") of the game named by
 * currentGame. The engine delivers at most one press per frame and the menu
 * is gone by the next frame, so a menu starts exactly one next question.
 */
class mathLevel : public tw::Component {
  public:
    /** The current level, 1 to 5, read by every equation set-up and shown on its badge. */
    int numlevel = 1;
    /** Right answers since the last level change, 0 to 4 between questions. */
    int correctAnswer = 0;
    tw::Handle<MathAddGame> mathAddGame;
    tw::Handle<MathAddMissingGame> mathMissingAddGame;
    tw::Handle<MathMinusGame> mathMinusGame;
    tw::Handle<MathMiniusMissingGame> mathMissingMinusGame;
    tw::Handle<tw::GameObject> gameManager;
    /** Menu buttons: tap key of the game that built the menu. */
    std::string currentGame;
    /** Menu buttons: "nextlevel" or "playagain". */
    std::string btnTapped;

    /** Makes resetNum reachable by name, so a scene can bind it to a control. */
    void awake() override;
    /** Finds "GameManager" and its four equation games. */
    void start() override;
    /** A press on a menu button: the game by currentGame, then the action by btnTapped; anything else does
     * nothing. */
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }
    /** Back to level 1 (nothing in the app calls it). */
    void resetNum();

  private:
    KeyedGames<EquationGame> games_;
};

}  // namespace tapwise
