#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/question_game.hpp"
#include "engine/render/sprite.hpp"
#include "games/bubbles/bubble_variant.hpp"

namespace tapwise {

class NumberScore;

/**
 * The shared body of the six number-bubble games (EvenNumberGame,
 * OddNumberGame, PositiveNumberGame, NegativeNumberGame, GreaterNumberGame,
 * LessNumberGame). Each game class passes its row of BubbleVariant; nothing
 * else differs between them.
 *
 * One round: SetupQuestion shows and speaks the question, puts the spawn
 * point "musicBox" at (9, 2) under the group "bobble group" with the popped
 * and lives counters, and starts two spawners on this component: a numbered
 * bubble every 3 or 4 s and a decoy every 2 s. Bubbles rise for 8 s (decoys
 * 5 s), drift left to x -5 for 30 s (decoys 20 s) and are removed; the lift
 * and drift end in completion calls by name on "GameManager", with names of
 * this game's own so that only it answers. The round ends by count right
 * after its twentieth bubble, or by a game over when the lives that
 * NumberScore keeps for all six games run out; then the score pop-up (game
 * over, or any end in play-all mode) or a 5 s clean-up leads to the next
 * question.
 *
 * Lives on "GameManager" beside the loop. Routines run on this component, so
 * destroying the round's group ends none of them; the spawners' handles are
 * kept so a game over (and, in the even and less games, the end by count) can
 * stop them at once.
 *
 * The fields below keep the names the rest of the app and the scene use.
 * Only the scene sets spriteList and the four templates; everything else is
 * written by the game alone and is public for tests and tools to read.
 */
class BubbleGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** Slots of the bubble and decoy arrays; a round fills at most 20 and 41 of them. */
    static constexpr int kSlots = 100;
    /** The round ends by count right after this many numbered bubbles. */
    static constexpr int kRoundBubbles = 20;
    /**
     * A wrongly tapped bubble shakes sideways by its own height less this
     * much (x amount = y - 0.1): a bubble at 4.5 shakes by 4.4 for 0.5 s.
     */
    static constexpr float kShakeBelowHeight = 0.1f;

    // gameDecider and the mascot (which then plays "Idle") are found when the game starts, gameManager and
    // answerVars2 at each set-up. A round keeps 0 in the answer slot: the answerNumber of a fitting bubble.

    /** Scene: element 0 is the spawn point's sprite. */
    std::vector<tw::SpritePtr> spriteList;

    // ---- fetched at each set-up
    /** The popped count, lives and round counter shared by the six games. */
    tw::Handle<NumberScore> numScore;

    // ---- scene: templates
    /** One bubble: a sprite and a circle collider on the object, a text on it or a child. */
    tw::Template bobblePrefabs;
    /** One counter text, with its world text on the object itself and a settable rectangle. */
    tw::Template textPrefab;
    /** The score pop-up panel, with a text on it or a child. */
    tw::Template bobbleScreen;
    /** The Play Again button: a collider and a text on it or a child. */
    tw::Template rectPrefabs;

    // ---- the round
    /** Numbered bubbles by spawn index (NewTouch::numberBtn); a destroyed one counts as empty. */
    std::array<tw::Handle<tw::GameObject>, kSlots> bobbles{};
    /** Decoys by spawn index. */
    std::array<tw::Handle<tw::GameObject>, kSlots> bobblesFx{};
    /** Both spawners go on while it is true; the end by count and a game over clear it. */
    bool timerBool = true;
    /** Numbered bubbles spawned in this round (0 to 20). */
    int numBobbles = 0;
    /** Decoys spawned in this round. */
    int numBobblesFx = 0;
    /** Greater and less games: the round's threshold N, 10 to 39; unused by the other four. */
    int numberOne = 0;
    /** "bobble group": parent of the spawn point, the counters, the bubbles and the decoys. */
    tw::Handle<tw::GameObject> bobbleGroup;
    /** "musicBox": the spawn point at (9, 2). */
    tw::Handle<tw::GameObject> musicBox;
    /** The lives counter's text object (the number itself is NumberScore::lives). */
    tw::Handle<tw::GameObject> lives;
    /** The popped counter's text object. */
    tw::Handle<tw::GameObject> scorePopped;
    // ---- the score pop-up
    /** "menu group": parent of the panel and the button, from showScore until it is destroyed. */
    tw::Handle<tw::GameObject> menuGroup;
    /** The Play Again button (category 2 only). */
    tw::Handle<tw::GameObject> playAgain;
    tw::Handle<tw::GameObject> bubblePopup;

    explicit BubbleGame(const BubbleVariant& variant);

    /** The row of differences this game was built on. */
    [[nodiscard]] const BubbleVariant& variant() const { return variant_; }

    /** Finds the loop on this object and the mascot, which then shows "Idle". */
    void start() override;

    /** Starts one bubble round. Called by the question loop. */
    void SetupQuestion() override;
    /**
     * A right tap on bubble `btnNumber` (after NewTouch switched its collider
     * off): a splash of its colour where it was, the bubble goes, the popped
     * count rises. An index that names no live bubble of the round is ignored.
     */
    void spinCorrect(int btnNumber) override;
    /**
     * A wrong tap on bubble `btnNumber`: it shakes and flies on untappable,
     * a life goes; the last one ends the round as a game over. An index that
     * names no live bubble of the round is ignored.
     */
    void wrongAnswer(int btnNumber) override;

    /** The decoy spawner: a half-size, unnumbered bubble every 2 s while timerBool holds. */
    tw::Routine startBoobleEffect();
    /** 5 s, then the round's group (and in play-all mode the pop-up) goes and the next question is asked. */
    tw::Routine delayedDestroyObjects();
    /** Play Again (through NumberScore): the pop-up goes, then destroyObjects. Ignored with no pop-up up. */
    void playAgainEvent();
    /** Logs "Destroy fired", removes the round's group if it is still there, asks for the next question. */
    void destroyObjects();

    /** Whether a spawner of this game is still running (tests, tools). */
    [[nodiscard]] bool spawnerRunning() const;
    [[nodiscard]] bool decoySpawnerRunning() const;

    /** A number for a bubble by the row's rule: the first draw, then for N itself a redraw from -60 to 59. */
    [[nodiscard]] static int drawNumber(const BubbleVariant& v, int threshold);
    /** Whether a number fits the row's rule (the bubble's answerNumber is then 0). */
    [[nodiscard]] static bool fits(const BubbleVariant& v, int n, int threshold);

  private:
    tw::Routine startBooble();
    tw::Routine cleanUpAfterDelay(bool removeMenu);
    void showScore();
    void spawnBubble();
    void spawnDecoy();
    void endByCount();
    void completeTween(const tw::Params& vals);
    void completeDelete(const tw::Params& vals);
    void completeTweenFx(const tw::Params& vals);
    void completeDeleteFx(const tw::Params& vals);
    tw::GameObject* liveSlot(const std::array<tw::Handle<tw::GameObject>, kSlots>& slots, int i) const;
    tw::GameObject* slotFromParams(const std::array<tw::Handle<tw::GameObject>, kSlots>& slots,
                                   const tw::Params& vals, const char* key, std::string_view method);
    tw::GameObject* makeCounter(tw::Vec3 position, const std::string& text);
    void stopSpawners();

    const BubbleVariant& variant_;
    tw::RoutineHandle booble_, boobleFx_;
};

}  // namespace tapwise
