#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/question_game.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

/**
 * Category 1: a x b for a and b from 1 to 5, shown as a groups of b dots on a
 * shape each, with four numbered answer buttons. The buttons' answerNumber and
 * the answer slot count from 1 here (the right button is ranPlace + 1).
 *
 * Lives on "GameManager". A question is two groups: "Obj group" (equation row,
 * shapes and dots) and "button group" (the buttons); the right tap ends it
 * 3 s later. No levels, nothing counted.
 */
class MultiplyGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    MultiplyGame() : QuestionGame("MultiplyGame") {}

    /** Group centres by the number of groups a (index a - 1), group 0 first. */
    static const std::array<std::vector<tw::Vec2>, 5> kGroupCentres;
    /** Dot offsets from a group's centre by the number of dots b (index b - 1), dot 0 first. */
    static const std::array<std::vector<tw::Vec2>, 5> kDotOffsets;

    /** Scene: [0] the multiplication sign, [1] the equals sign, [2] the dot. */
    std::vector<tw::SpritePtr> spriteList;
    /** Scene: the shapes under the dot groups; entries 0 to 3 are drawn from. */
    std::vector<tw::SpritePtr> shapeList;
    /** Scene: a sprite with a box collider and a child text; boxes and buttons. */
    tw::Template btnPrefabs;
    tw::Handle<tw::GameObject> equalObj, operatorObj;
    tw::Handle<tw::GameObject> AnswerObj, leftObj, rightObj;
    tw::Handle<tw::GameObject> btn1, btn2, btn3, btn4;
    tw::Handle<tw::GameObject> btnGroup, objGroup;
    int lowNum = 1;
    int highNum = 5;
    int firstNum = 0;
    int secondNum = 0;
    int AnswerNum = 0;
    std::array<int, 4> choice{};
    std::array<tw::Handle<tw::GameObject>, 5> disObj;
    std::array<tw::Handle<tw::GameObject>, 10> dotObj;
    /** Index 0 to 3 of the choice with a x b; the right button is number ranPlace + 1. */
    int ranPlace = 0;

    /** Makes destroyObjects reachable by name, so a scene can bind it. */
    void awake() override;
    /** Finds the mascot, which then shows "Idle". */
    void start() override;
    void SetupQuestion() override;
    /** The right tap: buttons off, spin and burst, praise, "Yes", the result shows; the end 3 s later. */
    void spinCorrect() override;
    /** A wrong tap: "No" (NewTouch plays the sounds and sinks the button). */
    void wrongAnswer() override;
    /** 3 s, then "QUESTIONOVER", the two groups go, and the next question. */
    tw::Routine delayedDestroyObjects();
    /** Logs "Destroy fired", clears the question and starts the next one, with no "QUESTIONOVER". */
    void destroyObjects();

  private:
    void clearQuestion();
    tw::GameObject* makeBox(tw::Vec3 position, int value, float fontSize, int spriteOrder, int textOrder,
                            tw::GameObject* group);
    tw::GameObject* makeSprite(const char* name, const tw::SpritePtr& sprite, tw::Vec3 position);
};

}  // namespace tapwise
