#pragma once
#include <array>
#include <string>

#include "app/question_game.hpp"

namespace tapwise {

/**
 * Category 6, place value: a three-digit number with three different digits
 * from 1 to 8, the question "What is the value of the d digit?" for one of
 * them, and three buttons showing d, 10 d and 100 d (ones: d, 100 d, 10 d), one
 * of which is the digit's value in its place.
 *
 * Lives on "GameManager". Everything of a question is under "Group Object";
 * the right tap ends it 3 s later: the group goes, the next question is
 * chosen, and only then "QUESTIONOVER" is sent. It does not raise the loop's
 * question-finished event.
 */
class DigitalValues : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    DigitalValues() : QuestionGame("DigitalValues") {}

    /** The number shown; rewritten at every question. */
    tw::Handle<tw::GameObject> displayNum;
    /** Scene: a button rectangle with a box collider and a child text. */
    tw::Template btnRectPrefab;
    /** Scene: a world text on a rectangle, for the question line and the number. */
    tw::Template prefabText;
    /** The hundreds, tens and ones digits. */
    int firstNum = 0;
    int secondNum = 0;
    int thirdNum = 0;
    /** Index 0 to 2 of the right button (also the answer slot). */
    int answerNum = 0;
    /** The digits written hundreds first, e.g. "358". */
    std::string textNum;
    /** Entries 0 to 2: the values on buttons 1 to 3. */
    std::array<int, 4> placeNum{};
    tw::Handle<tw::GameObject> objectQuestion;
    tw::Handle<tw::GameObject> objectGroup;
    tw::Handle<tw::GameObject> btn1, btn2, btn3;

    /** Makes destroyObjects reachable by name, so a scene can bind it. */
    void awake() override;
    /** Finds the mascot, which then shows "Idle". */
    void start() override;
    void SetupQuestion() override;
    /** The right tap: buttons off, spin and burst, praise and the right sound, "Yes", the end 3 s later. */
    void spinCorrect() override;
    /** A wrong tap: "No" (NewTouch plays the sounds and sinks the button). */
    void wrongAnswer() override;
    /** 3 s, then the group goes, the next question, and "QUESTIONOVER". */
    tw::Routine delayedDestroyObjects();
    /** Logs "Destroy fired", clears the question and starts the next one, with no "QUESTIONOVER". */
    void destroyObjects();
};

}  // namespace tapwise
