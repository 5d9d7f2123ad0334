#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"
#include "games/words/tense_tables.hpp"

namespace tapwise {

/**
 * What the two verb-tense games of category 5 share: a sentence text and
 * answer buttons under "tenses group", the wrong tap (encouragement and the
 * wrong sound again, "No"; NewTouch then sinks the button) and the end 4 s
 * after the right tap. TensesSentence and TensesWord differ in their table,
 * their layout and their right tap.
 */
class TenseGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    // ---- scene
    /** The sentence: a world text on the copy itself. */
    tw::Template textPrefab;
    /** A button: a sprite and a box collider on itself, a text on it or a child. */
    tw::Template btnPrefab;

    // ---- the question
    /** The right answer of the question (the answer slot's value); -1 until a row sets it. */
    int ranPlace = -1;
    tw::Handle<tw::GameObject> objGroup;
    tw::Handle<tw::GameObject> textQuestion;
    /** The game's sentence table, one list of pieces per row; filled anew by setSentence(). */
    std::vector<std::vector<std::string>> sentences;
    /** Per row: the verb piece and the tense word; filled when the game is made. */
    std::vector<std::array<std::string, 2>> answerSentence;
    /** The row of the current question. */
    int row = 0;

    /** Finds the loop and the mascot, which then shows "Idle". */
    void start() override;
    /** Fills `sentences` from the game's table. */
    void setSentence();
    /** A wrong tap: encouragement and the wrong sound once more, "No". */
    void wrongAnswer() override;
    /** 4 s, then "QUESTIONOVER", the sentence and buttons go, and the next question. */
    tw::Routine delayedDestroyObjects();
    /**
     * Bound to nothing in the app: stops the question's pending steps, logs
     * "Destroy fired", removes the question's objects and asks for the next question at once.
     */
    void destroyObjects();

    /** The table this game asks from. */
    [[nodiscard]] const std::vector<tenses::Row>& table() const { return table_; }

  protected:
    TenseGame(std::string_view gameName, std::string_view tapKey, const std::vector<tenses::Row>& table);

    /**
     * Starts the question of row `drawn`: finds "GameManager", fills the
     * table, forgets the last right answer and makes the empty "tenses group".
     * False, with nothing done, for a row the table does not have.
     */
    bool beginQuestion(int drawn);
    /** A copy of the sentence template under the group, showing `text` in black at sorting order 4. */
    tw::GameObject* makeSentence(tw::Vec3 at, const std::string& text);
    /** A button under the group with its label, its scales and a NewTouch of this game's key. */
    tw::GameObject* makeButton(tw::Vec3 at, const std::string& label, float fontSize, tw::Vec3 labelScale,
                               int answerNumber);
    /** The right tap's common end: praise, the right sound, "Yes", the end routine, finishQuestion. */
    void celebrate();
    /** Sprite and label of a button in one colour. */
    static void paint(tw::GameObject* button, tw::Color c);
    /** Switches every given button's box collider off. */
    static void switchOff(std::initializer_list<tw::GameObject*> buttons);

  private:
    void clearQuestion();

    std::string_view tapKey_;
    const std::vector<tenses::Row>& table_;
};

}  // namespace tapwise
