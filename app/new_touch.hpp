#pragma once
#include <string>
#include <string_view>

#include "app/answer_vars.hpp"
#include "app/game_catalogue.hpp"
#include "app/keyed_games.hpp"
#include "app/quiz_game.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"
#include "engine/render/animator.hpp"

namespace tapwise {

/**
 * The tap handler a game adds to each answer object (with a 2D circle
 * collider for bubbles, a box otherwise). The first tap switches the
 * collider off, compares answerNumber with the answer slot on "GameManager"
 * and routes the tap to the game whose catalogue row has the tap key
 * currentGame, with the argument that row names: on a right tap the
 * game acts first and the praise clip and right sound follow; on a wrong tap
 * the encouragement clip and wrong sound come first, then the game, then
 * choice buttons sink out of the way.
 */
class NewTouch : public tw::Component {
  public:
    /** Unused; kept for scenes that set them. Only screenPoint.z (0) is read, as the tap depth. */
    tw::Handle<tw::GameObject> particleFX;
    tw::Vec3 screenPoint{};
    tw::Vec3 offset{};
    /** Set by the game; compared with the answer slot. */
    int answerNumber = 0;
    /** The handler's copy of the answer slot, refreshed at each tap. */
    int correctAnswer = 0;
    /** The index of the bubble or word within its question (bubble and grammar games). */
    int numberBtn = 0;
    /** The tap key: names the game this object belongs to. */
    std::string currentGame;
    /** The "GameManager" object, found when the handler starts. */
    tw::Handle<tw::GameObject> gameManager;
    /** The answer slot, fetched at each tap. */
    tw::Handle<AnswerVars> answerVars2;
    /** Unused. */
    tw::Handle<tw::Animator> anim;
    tw::Handle<tw::GameObject> character;

    // The games on "GameManager", fetched when the handler starts.
    tw::Handle<QuizGame> synAntonyms;           // SynAntonyms
    tw::Handle<QuizGame> multiplyGame;          // MultiplyGame
    tw::Handle<QuizGame> digitalValue;          // DigitalValues
    tw::Handle<QuizGame> noteRecognitionGame;   // NoteRecognitionGame
    tw::Handle<QuizGame> coinRecognition;       // CoinRecognitionGame
    tw::Handle<QuizGame> coinCounting;          // CoinCoutingGame
    tw::Handle<QuizGame> noteCounting;          // NoteCoutingGame
    tw::Handle<QuizGame> mathAddGame;           // MathAddGame
    tw::Handle<QuizGame> mathAddMissing;        // MathAddMissingGame
    tw::Handle<QuizGame> mathMissingMinusGame;  // MathMiniusMissingGame
    tw::Handle<QuizGame> mathMinusGame;         // MathMinusGame
    tw::Handle<QuizGame> oddNumberGame;         // OddNumberGame
    tw::Handle<QuizGame> evenNumberGame;        // EvenNumberGame
    tw::Handle<QuizGame> negativeNumberGame;    // NegativeNumberGame
    tw::Handle<QuizGame> positiveNumberGame;    // PositiveNumberGame
    tw::Handle<QuizGame> greaterNumberGame;     // GreaterNumberGame
    tw::Handle<QuizGame> lessNumberGame;        // LessNumberGame
    tw::Handle<QuizGame> tensesWord;            // TensesWord
    tw::Handle<QuizGame> tensesSentence;        // TensesSentence
    tw::Handle<QuizGame> verbGame;              // VerbGame
    tw::Handle<QuizGame> nounGame;              // NounGame
    tw::Handle<QuizGame> whatTimeBasic;         // WhatTimeBasic
    tw::Handle<QuizGame> adjectiveGame;         // AdjectiveGame
    tw::Handle<QuizGame> whatTimeHalfHour;      // WhatTimeHalfHour
    tw::Handle<QuizGame> whatTimeReads;         // WhatTimeReads
    tw::Handle<QuizGame> whatTimeHalfBasic;     // WhatTimeHalfBasic

    /**
     * Raised after the debug line of every tap that reached a handler with its
     * answer slot, with whether it was right; for tools and tests only (the
     * simulator counts taps with it).
     */
    static tw::Event<NewTouch&, bool> OnAnswerTapped;

    /** Finds "GameManager" and fetches its games. */
    void start() override;
    /** The tap. */
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }

    /** Whether a tap key names a bubble game (circle collider). */
    [[nodiscard]] static bool isBubbleKey(std::string_view key);
    /** Whether a wrong tap with this key sinks the answer object. */
    [[nodiscard]] static bool sinksOnWrong(std::string_view key);
    /** The game class a tap key reaches; empty for an unknown key. */
    [[nodiscard]] static std::string_view gameOfKey(std::string_view key);

  private:
    [[nodiscard]] QuizGame* routedGame(const GameRow& row) const;
    void spinCorrect();
    void wrongAnswer();
    void switchOffCollider();

    /** Every tapped game of the catalogue with the component found for it at start. */
    FoundGames games_;
};

}  // namespace tapwise
