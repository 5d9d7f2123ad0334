#pragma once
#include <array>
#include <string>
#include <vector>

#include "games/grammar/sentence_game.hpp"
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
class WordClassGame : public SentenceGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** The font size of the words. */
    static constexpr int kFontSize = 50;
    /** The sentence table's rows. */
    static constexpr int kRows = 10;

    // ---- the question (totalAnswer counts the answer tokens, CorrectPick those tapped)
    std::vector<std::string> answerArray;
    std::array<std::string, 6> punctuationMark{};

    [[nodiscard]] const WordClassVariant& variant() const { return variant_; }

    /** Takes the loop beside it and finds the mascot; the verb game also switches its group off. */
    void start() override;
    void SetupQuestion() override;
    /** A right word (its index): blue, the right sound, "Yes"; the last one solves the question. */
    void spinCorrect(int wordNum) override;
    /** A wrong word (its index): red, an encouragement clip and the wrong sound, "No". */
    void wrongAnswer(int wordNum) override;

  protected:
    explicit WordClassGame(const WordClassVariant& variant);

  private:
    /** 1 (and the count grows) when token `num` of the row is in the answer list, else 0. */
    int checkWordString(const std::string& wordCheck, int num);
    /** Whether the token is one of the six marks. */
    [[nodiscard]] bool checkPunctuation(const std::string& wordCheck, int num) const;
    /** Notes whether the token is an answer; tells whether it is a mark. */
    bool takeToken(const std::string& token, int index, tw::GameObject* word) override;
    /** Logs the line widths where the variant does. */
    void measured() override;
    /** Gives every word its collider and tap handler: the sentence takes taps from now on. */
    void openWords() override;
    /** The end's clearing step: fade 0, the words go, and the verb game's group off. */
    void clearGroup() override;

    const WordClassVariant& variant_;
    std::vector<int> answerNumbers_;
};

}  // namespace tapwise
