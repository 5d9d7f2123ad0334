#pragma once
#include <array>
#include <string>
#include <string_view>

#include "app/question_game.hpp"

namespace tapwise {

/**
 * Category 12: put a column of word cards in alphabetical order by dragging
 * them up and down.
 *
 * Seven cards stand at seven heights (slots 0 to 6, top to bottom): five in
 * play (slots 1 to 5) and one parked far above and one far below. A card
 * dragged past a neighbour swaps places with it, the neighbour gliding into
 * the freed slot; a released card glides into its own slot, and the order of
 * slots 1 to 5 is tested by the first letters of their words. Strictly
 * increasing letters solve the question: the mascot cheers, the five cards
 * burst one a second, and 3 s after the last the question ends. A wrong order
 * gives no signal. Once solved, releases only settle their card.
 *
 * Lives on "GameManager"; the cards hang under "rectGroup".
 */
class AlphabetOrder : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    AlphabetOrder() : QuestionGame("AlphabetOrder") {}

    static constexpr int kSlots = 7;
    /** The height of each slot. */
    static constexpr std::array<float, kSlots> posY{10.f, 6.2f, 5.2f, 4.2f, 3.2f, 2.2f, -1.5f};
    /** The x of every card. */
    static constexpr float kColumnX = 5.12f;
    /** The seven word lists, list 1 first; word i starts in slot i. */
    static const std::array<std::array<std::string_view, kSlots>, 7> kWordLists;
    /** "A" to "Z": a word's sort key is the index of its upper-cased first letter here. */
    static const std::array<std::string_view, 26> countingbyLetters;

    // ---- scene
    /** A card: a box collider and a text (on the card or a child) for its word. */
    tw::Template rectPrefab;

    // ---- the question
    tw::Handle<tw::GameObject> rectGroup;
    /** The cards by slot, top to bottom; entries swap as cards change places. */
    std::array<tw::Handle<tw::GameObject>, kSlots> rectImage;
    std::array<std::string, kSlots> wordList;
    /** The current list, 1 to 7. */
    int ranWordlist = 0;
    /** Set when the order is found right; the question then takes no more tests. */
    bool solved = false;

    void start() override;
    /** Reseeds, draws a list from 1 to 7 and builds its question. */
    void SetupQuestion() override;
    /** Builds the question of word list `list` (1 to 7). */
    void setUpList(int list);
    /** A card in slot rectId is being dragged: swaps it with a neighbour it has passed. */
    void dragRect(int rectId);
    /** The card in slot rectId was let go: it glides home, then the order is tested (until solved). */
    void dropRect(int rectId);
    /**
     * The order is right (a right answer for OnAnswerJudged): cheer, burst the
     * five cards one a second, then end. Ignored once solved.
     */
    void spinCorrect() override;
    /** 3 s, then "QUESTIONOVER", the cards go, and the next question. */
    tw::Routine delayedDestroyObjects();
    /**
     * Bound to nothing in the app: stops the question's pending steps, logs
     * "Destroy fired", removes the cards and asks for the next question at once.
     */
    void destroyObjects();

    /** The sort key of a word: 0 for "a..." to 25 for "z...", 0 for anything else. */
    [[nodiscard]] static int sortKey(std::string_view word);
    /** The card in a slot, nullptr when empty or gone. */
    [[nodiscard]] tw::GameObject* cardAt(int slot) const;

  private:
    tw::Routine burstCards(std::array<tw::Handle<tw::GameObject>, 5> cards);
    void glide(tw::GameObject* card, int slot);
    void clearQuestion();
};

}  // namespace tapwise
