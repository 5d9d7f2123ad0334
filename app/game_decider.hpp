#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_catalogue.hpp"
#include "app/keyed_games.hpp"
#include "app/quiz_game.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"

namespace tapwise {

/**
 * The question loop, on the game scene's "GameManager" object beside the
 * games and the answer slot. When it starts it finds the "gameboard" and the
 * games on its own object and runs decideWhichGame(); every game calls
 * decideWhichGame() again when its question is over, and the ad manager calls
 * it after an ad has closed.
 *
 * Categories and their games come from the game catalogue; a game is found
 * on this object by the name it gives itself. A game that is not on
 * "GameManager" leaves its field empty; a draw that picks it logs one line
 * and starts nothing.
 */
class GameDecider : public tw::Component {
  public:
    /** The callback type of the two loop events: no arguments, no result. */
    using QuestionFired = std::function<void()>;

    /** Raised by startQuestion(), right after each set-up (also when nothing was started). */
    static tw::Event<> OnQuestionFired;
    /** Raised by finishQuestion(), which most games call at a right answer. */
    static tw::Event<> OnQuestionFinished;

    static tw::EventToken subscribeQuestionFired(QuestionFired fn) {
        return OnQuestionFired.subscribe(std::move(fn));
    }
    static void unsubscribeQuestionFired(tw::EventToken t) { OnQuestionFired.unsubscribe(t); }
    static tw::EventToken subscribeQuestionFinished(QuestionFired fn) {
        return OnQuestionFinished.subscribe(std::move(fn));
    }
    static void unsubscribeQuestionFinished(tw::EventToken t) { OnQuestionFinished.unsubscribe(t); }

    /**
     * Watchers for tools and tests (the simulator's invariants); nothing in the
     * app subscribes. OnDecide is raised at the start of every decideWhichGame(),
     * OnGameSetup right before a game's SetupQuestion().
     */
    static tw::Event<GameDecider&> OnDecide;
    static tw::Event<GameDecider&, QuizGame&> OnGameSetup;

    // The games on the same object, fetched at start in this order.
    tw::Handle<QuizGame> spellingGame;          // SpellingGame
    tw::Handle<QuizGame> multiplyGame;          // MultiplyGame
    tw::Handle<QuizGame> synAntonyms;           // SynAntonyms
    tw::Handle<QuizGame> digitalValue;          // DigitalValues
    tw::Handle<QuizGame> alphabetOrder;         // AlphabetOrder
    tw::Handle<QuizGame> coinCounting;          // CoinCoutingGame
    tw::Handle<QuizGame> noteCounting;          // NoteCoutingGame
    tw::Handle<QuizGame> coinRecognition;       // CoinRecognitionGame
    tw::Handle<QuizGame> noteRecognitionGame;   // NoteRecognitionGame
    tw::Handle<QuizGame> mathAddGame;           // MathAddGame
    tw::Handle<QuizGame> mathAddMissingGame;    // MathAddMissingGame
    tw::Handle<QuizGame> mathMinusGame;         // MathMinusGame
    tw::Handle<QuizGame> mathMinusMissingGame;  // MathMiniusMissingGame
    tw::Handle<QuizGame> oddNumbersGame;        // OddNumberGame
    tw::Handle<QuizGame> evenNumbersGame;       // EvenNumberGame
    tw::Handle<QuizGame> negativeNumberGame;    // NegativeNumberGame
    tw::Handle<QuizGame> positiveNumberGame;    // PositiveNumberGame
    tw::Handle<QuizGame> greaterNumberGame;     // GreaterNumberGame
    tw::Handle<QuizGame> lessNumberGame;        // LessNumberGame
    tw::Handle<QuizGame> tensesWord;            // TensesWord
    tw::Handle<QuizGame> tensesSentence;        // TensesSentence
    tw::Handle<QuizGame> verbGame;              // VerbGame
    tw::Handle<QuizGame> nounGame;              // NounGame
    tw::Handle<QuizGame> adjectiveGame;         // AdjectiveGame
    tw::Handle<QuizGame> punctuationGame;       // PunctuationGame
    tw::Handle<QuizGame> whatTimeBasic;         // WhatTimeBasic
    tw::Handle<QuizGame> whatTimeHalfHour;      // WhatTimeHalfHour
    tw::Handle<QuizGame> whatTimeReads;         // WhatTimeReads
    tw::Handle<QuizGame> whatTimeHalfBasic;     // WhatTimeHalfBasic
    tw::Handle<QuizGame> setHourHand;           // SetHourHand
    tw::Handle<QuizGame> setMinute;             // SetMinute

    /** The category of the question being started (the drawn one in play-all mode). */
    int randomGame = 0;
    /** The board shown behind some categories ("gameboard"). */
    tw::Handle<tw::GameObject> boardObj;

    /** Set-up, then the first question (which skips the ad check). */
    void start() override;

    /** The loop's single entry: reseed, read the category, hide the board, check for an ad, start the
     * question. */
    void decideWhichGame();
    /** Raises OnQuestionFinished when it has a subscriber. */
    void finishQuestion();
    /** Raises OnQuestionFired when it has a subscriber. */
    void startQuestion();

    /** True from start until the first decideWhichGame() has run (that call skips the ad check). */
    [[nodiscard]] bool isFirstQuestion() const { return start_; }

    /** The game classes a category draws from (play-all: none of its own), in table order. */
    [[nodiscard]] static std::vector<std::string_view> gamesOfCategory(int category);
    /**
     * Whether every game a category can draw is on this object, so that each of
     * its questions starts something (play-all: every category 1..12). Tools use it
     * to know which categories must keep asking questions.
     */
    [[nodiscard]] bool hasGamesFor(int category) const;

  private:
    tw::Routine OnStartGame();
    void showBoard();
    void hideBoard();
    void launch(const GameRow& row);

    /** Every catalogue game with the component found for it at start (empty when not on this object). */
    FoundGames games_;

    bool start_ = false;
    bool warnedNoAds_ = false;
};

}  // namespace tapwise
