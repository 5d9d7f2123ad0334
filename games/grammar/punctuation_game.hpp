#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "app/question_game.hpp"
#include "games/grammar/word_class_tables.hpp"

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
class PunctuationGame : public QuestionGame, public MarkDropTarget {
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

    // ---- scene
    /** An interface rectangle with a fade; holds nothing but the words and copies of the current question. */
    tw::Handle<tw::GameObject> groupGame;
    /** An interface text (its rectangle takes the size of its text, pivot at its left end, mid height). */
    tw::Template wordTemplate;

    // ---- the question
    /** The word objects by word index; empty slots are skipped. */
    std::vector<tw::Handle<tw::GameObject>> wordText;
    /** The mark copies, at the word index of the slot each was made for. */
    std::vector<tw::Handle<tw::GameObject>> puctuation;
    SentenceTable sentence;
    int numArray = 0;
    /** Entries of the mark list (6). */
    int valWords = 0;
    /** Marks of the sentence; also the running number of the next copy. */
    int totalAnswer = 0;
    /** Marks placed so far. */
    int CorrectPick = 0;
    int tempLength = 0;
    /** The first local x of a new copy by its running number. */
    std::array<float, 6> punctuationPos{3, 4, 5, 6, 7, 8};
    std::array<std::string, 6> answerArray{};
    /** Local x of the next copy in the row. */
    float postX = -200.f;

    // ---- the layout of the last build
    float textWidthInFull = 0;
    float textWidthInFullBottomLine = 0;
    int topLineWordCount = 0;
    int bottomLineWordCount = 0;
    /** Whether the sentence is shown and the copies can be dragged. */
    [[nodiscard]] bool answering() const { return answering_; }

    /** Makes destroyObjects reachable by name, so a scene can bind it. */
    void awake() override;
    void start() override;
    void SetupQuestion() override;
    /** The copy made for slot `num` was let go: fills the first open slot of its mark within reach. */
    void dropPunctuation(int num) override;
    /** A placed mark (the copy's slot index): a burst, the right sound, "Yes"; the last one solves it. */
    void spinCorrect(int wordNum) override;
    /** Nothing calls it: word `wordNum` turns red, an encouragement clip and the wrong sound, "No". */
    void wrongAnswer(int wordNum) override;
    /** 3 s, then "QUESTIONOVER", the sentence and copies go, and the next question follows. */
    tw::Routine delayedDestroyObjects();
    /** Logs "Destroy fired", removes the sentence and starts the next question at once. */
    void destroyObjects();

    /** The slot word at `index` (an empty slot reads nullptr). */
    [[nodiscard]] tw::GameObject* word(int index) const;
    /** The copy made for slot `index`; nullptr when none or placed. */
    [[nodiscard]] tw::GameObject* copy(int index) const;

  private:
    void setArray();
    tw::Routine OnSetupSentence();
    /** Whether word `num` of the row is a mark; no side effect. */
    [[nodiscard]] bool checkPunctuation2(const std::string& wordCheck, int num) const;
    /** When word `num` of the row is a mark: makes its copy and counts it. */
    bool checkPunctuation(const std::string& wordCheck, int num);
    void addPunctuation(const std::string& punc, int num, int postNum);
    /** Gives copy `num` its place in the row, its collider and its drag handle. */
    void OnAddCollitio(int num);
    /** The sentence takes drops from now on: slot colliders, then the copies in mark order. */
    void openForDrops();
    void clearSentence();
    [[nodiscard]] const SentenceRow* row() const;

    tw::RoutineHandle build_, end_;
    bool answering_ = false;
};

}  // namespace tapwise
