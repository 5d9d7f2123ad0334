#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "games/arithmetic/equation_variant.hpp"

namespace tapwise {

class mathLevel;

/**
 * The shared body of the four equation games (MathAddGame, MathMinusGame,
 * MathAddMissingGame, MathMiniusMissingGame): one question of a + b or a - b
 * with a number hidden under a question-mark box and four answer buttons, the
 * five-step level ladder kept by the mathLevel on "GameManager", and the
 * level-up menus. Each game class passes its row of EquationVariant; nothing
 * else differs between them.
 *
 * Lives on "GameManager" beside the loop. SetupQuestion builds everything of a
 * question under the group "Game Objects" (allObject); the right answer ends
 * it 3 s later, or after the fifth right answer a level-up menu waits for a tap
 * on one of its buttons, whose own mathLevel calls addLevel or playAgain here.
 * Routines run on this component, so destroying the question group ends none.
 */
class EquationGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    // gameDecider and the mascot are found when the game starts; gameManager and answerVars2 at each set-up.

    /** Scene: [0] the operation sign, [1] the equals sign. */
    std::vector<tw::SpritePtr> spriteList;

    // ---- written by SetupQuestion (and the right answer)
    tw::Handle<mathLevel> numLevel;
    int numOne = 0;
    int numTwo = 0;
    int Answer = 0;
    /** Operands stay below it; set from the level table, kept for a level outside 1 to 5. */
    int maxNum = 5;
    /** Index 0 to 3 of the button with the right value. */
    int ranPlace = 0;
    /** Missing-number games: the hidden number (0 the first operand, 1 the second, 2 the result). */
    int ranMissing = 0;
    tw::Handle<tw::GameObject> btn1, btn2, btn3, btn4;
    tw::Handle<tw::GameObject> obj1, obj2;
    tw::Handle<tw::GameObject> symbol, equal;
    tw::Handle<tw::GameObject> objMissing, answerObjt;
    tw::Handle<tw::GameObject> allObject;
    tw::Handle<tw::GameObject> levelObj;
    // ---- the level-up menu
    tw::Handle<tw::GameObject> levelmenuGroup, levelUpbtn, playAgainBtn, titleMenu;

    // ---- scene: templates
    /** Answer button, operand and result box: a sprite, a box collider and a child text. */
    tw::Template btnPrefabs;
    /** The question-mark box "missing-box" with its child "question-mark". */
    tw::Template missingPrefabs;
    /** The level badge: a sprite with a child text. */
    tw::Template levelPrefabs;
    /** The menu title: a text on its root. */
    tw::Template textPrefabs;
    /** A menu button: a sprite, a collider and a text on it or a child. */
    tw::Template rectPrefabs;

    /** Entries 0 to 3: the values on buttons 1 to 4; entry 4 stays 0. Made anew for each question. */
    std::array<int, 5> ranAnswer{};
    // Missing-number games: the texts and sprites of the first operand, second operand and result boxes.
    tw::Handle<tw::TextMesh> obj1Text, obj2Text, answerObjtText;
    tw::Handle<tw::SpriteRenderer> obj1Render, obj2Render, answerObjtRender;

    explicit EquationGame(const EquationVariant& variant)
        : QuestionGame(variant.className), variant_(variant) {}

    /** The row of differences this game was built on. */
    [[nodiscard]] const EquationVariant& variant() const { return variant_; }

    /** Finds the loop on this object and the mascot, which then shows "Idle". */
    void start() override;

    /** Builds one question at the current level. Called by the question loop. */
    void SetupQuestion() override;
    /**
     * The right tap (NewTouch, after it switched the tapped collider off): shows
     * the hidden number, counts toward the next level, spins the right button,
     * then ends the question 3 s later or opens a level-up menu.
     */
    void spinCorrect() override;
    /** A wrong tap: encouragement, the wrong sound and "No"; nothing is counted. */
    void wrongAnswer() override;

    /** End of an ordinary question: 3 s, "QUESTIONOVER", the group goes, the next question. */
    tw::Routine delayedDestroyObjects();
    /** After the fifth right answer on levels 1 to 4: 3 s, then "Next Level" and "Play Again". */
    tw::Routine levelUpMenu();
    /** After the fifth right answer on level 5 (already back to 1): 3 s, then one button. */
    tw::Routine levelUpMenu2();

    /** "Next Level" tapped: the menu goes, the level rises by one, then destroyObjects. */
    void addLevel();
    /** "Play Again" (or the one-button menu) tapped: the menu goes, then destroyObjects. */
    void playAgain();
    /** Logs "Destroy fired", then destroys the group, starts the next question and sends the point, in the
     * row's order. */
    void destroyObjects();

  private:
    void buildMenuTitle();
    tw::GameObject* buildMenuButton(std::string_view text, tw::Vec3 position, float fontSize,
                                    std::string_view btnTapped);

    const EquationVariant& variant_;
};

}  // namespace tapwise
