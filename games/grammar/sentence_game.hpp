#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"
#include "games/grammar/sentence_layout.hpp"
#include "games/grammar/word_class_tables.hpp"

namespace tapwise {

/**
 * What the sentence games (PunctuationGame, WordClassGame) share: a table of
 * sentences, one drawn per question, built word by word (one interface text
 * per token, 0.01 s apart) under a group that stays faded out until the whole
 * sentence is measured and laid out on two lines; only then does the game
 * open the words for answers. The end of a question and its early end by
 * destroyObjects are the same in both; each game keeps its own answers, its
 * end order and what its clearing step does beyond fading and emptying the group.
 */
class SentenceGame : public QuestionGame {
  public:
    /** How a game of the family builds its sentences. */
    struct Build {
        /** Rows the table holds. */
        int rows = 0;
        int fontSize = 0;
        SentenceLayout::BottomStart bottomStart = SentenceLayout::BottomStart::AtMargin;
        /** The end order of delayedDestroyObjects. */
        EndOrder endOrder = kEndOverDestroyDecide;
        /** Said once when the scene set no group. */
        std::string_view noGroup;
        /** Said once when a sentence holds nothing to answer. */
        std::string_view nothingToAnswer;
    };

    // ---- scene
    /** An interface rectangle with a fade; holds nothing but the objects of the current question. */
    tw::Handle<tw::GameObject> groupGame;
    /** An interface text (its rectangle takes the size of its text, pivot at its left end, mid height). */
    tw::Template wordTemplate;

    // ---- the question
    /** The word objects by token index; empty slots are skipped. */
    std::vector<tw::Handle<tw::GameObject>> wordText;
    /** The sentences, filled anew at every question. */
    SentenceTable sentence;
    int numArray = 0;
    /** Entries of the answer list. */
    int valWords = 0;
    /** Answers in the sentence, complete before any answer is taken. */
    int totalAnswer = 0;
    /** Answers given so far. */
    int CorrectPick = 0;
    /** Tokens of the sentence. */
    int tempLength = 0;

    // ---- the layout of the last build
    float textWidthInFull = 0;
    float textWidthInFullBottomLine = 0;
    int topLineWordCount = 0;
    int bottomLineWordCount = 0;
    /** Whether the sentence is shown and takes answers. */
    [[nodiscard]] bool answering() const { return answering_; }

    /** Makes destroyObjects reachable by name, so a scene can bind it. */
    void awake() override;
    /** Takes the loop beside it and finds the mascot. */
    void start() override;
    /** 3 s, then the game's end order: "QUESTIONOVER", the sentence goes, the next question. */
    tw::Routine delayedDestroyObjects();
    /**
     * Logs "Destroy fired", removes the sentence and starts the next question
     * at once, with no "QUESTIONOVER".
     */
    void destroyObjects();

    /** The word object at `index` (an empty slot reads nullptr). */
    [[nodiscard]] tw::GameObject* word(int index) const;

  protected:
    SentenceGame(std::string_view name, const Build& build);

    /**
     * The first steps of a question: stops a build under way, fills the table
     * from `rows`, draws a row with `pickRow` (called once the table is
     * filled), sizes the word list and shows the group faded out.
     */
    template <typename PickRow>
    void prepareQuestion(const SentenceTable& rows, PickRow&& pickRow) {
        beginQuestion(rows);
        numArray = pickRow();
        sizeQuestion();
    }
    /** Counts start at zero, the answer slot is taken and the sentence is built. */
    void startBuild();
    /** Every answer is given: no more answers, the praise clip and the end in 3 s. */
    void endSolved();
    [[nodiscard]] const SentenceRow* row() const;

    /** Words 0 .. n - 1 of `tokens` on the top line; half of them by default. */
    [[nodiscard]] virtual int topLineCount(const SentenceRow& tokens, int n) const;
    /** Token `index` is built into `word` (nullptr when it went): counts it, and tells whether it is a mark.
     */
    virtual bool takeToken(const std::string& token, int index, tw::GameObject* word) = 0;
    /** Every word is measured; the line sums are known. */
    virtual void measured() {}
    /** The sentence is laid out and shown: the words take answers from now on. */
    virtual void openWords() = 0;
    /** The end's clearing step: fade 0 and the group's children go. */
    virtual void clearGroup();

    tw::RoutineHandle build_, end_;
    bool answering_ = false;

  private:
    void beginQuestion(const SentenceTable& rows);
    void sizeQuestion();
    tw::Routine buildSentence();

    Build settings_;
};

}  // namespace tapwise
