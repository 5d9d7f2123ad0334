#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "games/grammar/sentence_game.hpp"

namespace tapwise {

/**
 * Category 9: a two-line sentence with its marks missing. Each mark is a
 * slot (its word, transparent while open) and a copy of the mark waits in a
 * row under the sentence; the child drags each copy into a gap. A copy let
 * go within kDropDistance (world units, x-y) of an open slot of the same
 * mark fills the first such slot in sentence order; otherwise every open
 * slot of that mark it missed gives the wrong signal once and the copy stays
 * where it was let go, grabbable again (copies are drawn over the words and
 * picked before them). With every mark in place the question is solved; 3 s
 * later "QUESTIONOVER" is sent, the group's children go and the loop is asked
 * again.
 *
 * The words and copies are built faded out, one word per 0.01 s wait; only
 * when the whole sentence is laid out and shown do the words get their
 * colliders (an open slot is a word whose collider is on) and the copies
 * their place in the row, their collider and their DragScript.
 *
 * Lives on "GameManager", where every DragScript finds it as its
 * MarkDropTarget. Only the scene sets the word template and the group.
 */
class PunctuationGame : public SentenceGame, public MarkDropTarget {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    static constexpr int kWordFontSize = 60;
    static constexpr int kCopyFontSize = 90;
    /** A copy fills a slot closer than this, in world units. */
    static constexpr float kDropDistance = 0.5f;
    /** Rows the table can hold; the filled ones come first. */
    static constexpr int kRows = 99;
    /** Local y of the row of copies and the step between them. */
    static constexpr float kCopyRowY = -200.f, kCopyStep = 200.f;

    PunctuationGame();

    // ---- the question (the words are wordText; totalAnswer counts the marks and numbers the next copy)
    /** The mark copies, at the word index of the slot each was made for. */
    std::vector<tw::Handle<tw::GameObject>> puctuation;
    /** The first local x of a new copy by its running number. */
    std::array<float, 6> punctuationPos{3, 4, 5, 6, 7, 8};
    std::array<std::string, 6> answerArray{};
    /** Local x of the next copy in the row. */
    float postX = -200.f;

    void SetupQuestion() override;
    /** The copy made for slot `num` was let go: fills the first open slot of its mark within reach;
     *  the loop hears of one answer per drop (OnAnswerJudged), right or wrong. */
    void dropPunctuation(int num) override;
    /** A placed mark (the copy's slot index): a burst, the right sound, "Yes"; the last one solves it. */
    void spinCorrect(int wordNum) override;
    /** Nothing calls it: word `wordNum` turns red, an encouragement clip and the wrong sound, "No". */
    void wrongAnswer(int wordNum) override;

    /** The copy made for slot `index`; nullptr when none or placed. */
    [[nodiscard]] tw::GameObject* copy(int index) const;

  private:
    /** Whether word `num` of the row is a mark; no side effect. */
    [[nodiscard]] bool checkPunctuation2(const std::string& wordCheck, int num) const;
    /** When word `num` of the row is a mark: makes its copy and counts it. */
    bool checkPunctuation(const std::string& wordCheck, int num);
    void addPunctuation(const std::string& punc, int num, int postNum);
    /** Gives copy `num` its place in the row, its collider and its drag handle. */
    void OnAddCollitio(int num);
    /** A mark never opens the bottom line: it goes up to end the top one. */
    [[nodiscard]] int topLineCount(const SentenceRow& tokens, int n) const override;
    /** A mark's word is an open slot: its copy is made and its text is clear. */
    bool takeToken(const std::string& token, int index, tw::GameObject* word) override;
    /** The sentence takes drops from now on: slot colliders, then the copies in mark order. */
    void openWords() override;
};

}  // namespace tapwise
