#pragma once
#include <string>
#include <vector>

#include "app/keyed_games.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

class BubbleGame;

/**
 * The score holder of the six bubble games, in two roles.
 *
 * On "GameManager" (one, placed by the scene) it keeps the counters the six
 * games share: the popped count, the lives and the category-2 round counter.
 * They carry over from round to round, from one bubble game to another and,
 * in play-all mode, across other games' questions, until a game over resets
 * the popped count and the lives; they start afresh only with a new game
 * scene. Its currentGame stays empty, so a pointer-down reaching it does
 * nothing.
 *
 * On a Play Again button (one added by the game's score pop-up, with only
 * currentGame set) a pointer-down calls playAgainEvent() of the game that
 * currentGame names; its counters are never read.
 */
class NumberScore : public tw::Component {
  public:
    /** The popped count: fitting bubbles popped since the last game over. */
    int correctAnswer = 0;
    /** Lives left (3 at creation and after every game over). */
    int lives = 3;
    /** Colours given on the scene object; only randomColor() reads them. */
    std::vector<tw::Color> ColorList;
    /** Category-2 bubble rounds ended since the last "QUESTIONOVER" that this counter triggered. */
    int NumGamePlayed = 0;
    /** Tap key of the game whose playAgainEvent a tap calls; empty on "GameManager". */
    std::string currentGame;
    /** Unused; kept for scenes that set it. */
    std::string btnTapped;

    /** Finds "GameManager" and fetches the six games from it. */
    void start() override;
    /**
     * A tap on this object's collider: playAgainEvent() of the bubble game
     * whose tap key equals currentGame. An empty or other key does nothing.
     */
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }

    /** Sets the round counter and the popped count to 0; the lives stay. Nothing calls it; a scene may bind
     * it. */
    void resetNum();
    /**
     * One entry of ColorList, each equally likely (one draw from the shared
     * generator). With an empty list: opaque white, and no draw.
     */
    [[nodiscard]] tw::Color randomColor();

    /** The "GameManager" object and the games found when this component started. */
    [[nodiscard]] tw::GameObject* gameManagerObject() const { return gameManager_.get(); }
    [[nodiscard]] bool foundAllGames() const;

  private:
    tw::Handle<tw::GameObject> gameManager_;
    KeyedGames<BubbleGame> games_;
};

}  // namespace tapwise
