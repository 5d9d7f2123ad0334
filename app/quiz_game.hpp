#pragma once
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * What the question loop and the tap handler call on a game. Every game is a
 * component on the game scene's "GameManager" object and names itself with
 * its class name, the name its row in the game catalogue carries; the loop
 * finds it by that name and calls SetupQuestion() to start one question, and
 * NewTouch routes taps on its answer objects to spinCorrect and wrongAnswer
 * in the form its catalogue row asks for.
 *
 * The default bodies do nothing, so a game overrides only the forms it is
 * tapped with (a game that overrides one overload and calls the other on
 * itself adds `using QuizGame::spinCorrect;`).
 */
class QuizGame : public tw::Component {
  public:
    /** Builds and shows one question and returns at once; leads to exactly one decideWhichGame() when over.
     */
    virtual void SetupQuestion() = 0;
    /** A right tap on an answer object of a game answered without an index. */
    virtual void spinCorrect() {}
    /** A right tap on a bubble or a word: the item's index (NewTouch::numberBtn). */
    virtual void spinCorrect(int index) { (void)index; }
    /** A wrong tap on an answer object of a game answered without an index. */
    virtual void wrongAnswer() {}
    /** A wrong tap on a bubble or word (its index), or a synonym balloon (its answerNumber). */
    virtual void wrongAnswer(int index) { (void)index; }

    /** The game's class name, e.g. "MultiplyGame": its key in the game catalogue. */
    [[nodiscard]] const std::string& gameName() const { return gameName_; }

  protected:
    explicit QuizGame(std::string_view gameName) : gameName_(gameName) {}

  private:
    std::string gameName_;
};

}  // namespace tapwise
