#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/question_game.hpp"
#include "games/grammar/word_class_variant.hpp"

namespace tapwise {

/**
 * The shared body of the three word-class games (NounGame, VerbGame,
 * AdjectiveGame); each class passes its row of WordClassVariant.
 *
 * One question: a sentence drawn from the game's ten, one interface text per
 * token under the group object set on the scene, laid out on two lines
 * (SentenceLayout) while the group is faded out, one token per 0.01 s wait.
 * Once the whole sentence is measured, placed and shown, every word gets its
 * box collider and a NewTouch with answerNumber 1 (an answer token) or 0, so
 * no tap is judged before the count of answer words is complete. A right
 * word turns blue, a wrong one red (and stays so, untappable); the question
 * is solved when every answer token has been tapped, and 3 s later the
 * group's children go, "QUESTIONOVER" is sent and the loop asked again.
 *
 * Lives on "GameManager". The fields keep the names the rest of the app and
 * the scene use; only the scene sets the word template and the group.
 */
class WordClassGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** The font size of the words. */
    static constexpr int kFontSize = 50;
    /** The sentence table's rows. */
    static constexpr int kRows = 10;

    // ---- scene
    /** An interface text (its rectangle takes the size of its text, pivot at its left end, mid height). */
    tw::Template wordTemplate;
    /** An interface rectangle with a fade; holds nothing but the words of the current question. */
    tw::Handle<tw::GameObject> groupGame;

    // ---- the question
    /** The word objects by token index; empty slots are skipped. */
    std::vector<tw::Handle<tw::GameObject>> wordText;
    /** The sentences, filled anew at every question. */
    SentenceTable sentence;
    int numArray = 0;
    /** Entries of the answer list. */
    int valWords = 0;
    /** Answer tokens in the sentence, complete before any word takes a tap. */
    int totalAnswer = 0;
    /** Answer tokens tapped so far. */
    int CorrectPick = 0;
    /** Tokens of the sentence. */
    int tempLength = 0;
    std::vector<std::string> answerArray;
    std::array<std::string, 6> punctuationMark{};

    // ---- the layout of the last build
    float textWidthInFull = 0;
    float textWidthInFullBottomLine = 0;
    int topLineWordCount = 0;
    int bottomLineWordCount = 0;
    /** Whether the sentence is shown and its words take taps. */
    [[nodiscard]] bool answering() const { return answering_; }

    [[nodiscard]] const WordClassVariant& variant() const { return variant_; }

    /** Makes destroyObjects reachable by name, so a scene can bind it. */
    void awake() override;
    /** Takes the loop beside it and finds the mascot; the verb game also switches its group off. */
    void start() override;
    void SetupQuestion() override;
    /** A right word (its index): blue, the right sound, "Yes"; the last one solves the question. */
    void spinCorrect(int wordNum) override;
    /** A wrong word (its index): red, an encouragement clip and the wrong sound, "No". */
    void wrongAnswer(int wordNum) override;
    /** 3 s, then the words go, "QUESTIONOVER" is sent and the next question follows. */
    tw::Routine delayedDestroyObjects();
    /** Logs "Destroy fired", removes the words and starts the next question at once, with no "QUESTIONOVER".
     */
    void destroyObjects();

    /** The word object at `index` (an empty slot reads nullptr). */
    [[nodiscard]] tw::GameObject* word(int index) const;

  protected:
    explicit WordClassGame(const WordClassVariant& variant);

  private:
    void setArray();
    tw::Routine OnSetupSentence();
    /** 1 (and the count grows) when token `num` of the row is in the answer list, else 0. */
    int checkWordString(const std::string& wordCheck, int num);
    /** Whether the token is one of the six marks. */
    [[nodiscard]] bool checkPunctuation(const std::string& wordCheck, int num) const;
    /** Gives every word its collider and tap handler: the sentence takes taps from now on. */
    void openForTaps();
    /** The end's clearing step: fade 0, the words go, and the verb game's group off. */
    void clearWords();
    [[nodiscard]] const SentenceRow* row() const;

    const WordClassVariant& variant_;
    std::vector<int> answerNumbers_;
    tw::RoutineHandle build_, end_;
    bool answering_ = false;
};

}  // namespace tapwise
