#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"

namespace tapwise {

/**
 * Category 10: find the antonym or the synonym of a word on one of four
 * balloons.
 *
 * A question draws the kind (antonyms for 0 to 2, synonyms for 3 to 5), the
 * right slot c and four different rows of the kind's table; the balloons show
 * the rows' answer words in capitals, the question names the asked word of
 * row numWords[c]. Row c itself is never shown, and no two balloons show the
 * same word (the tables repeat some answer words). The balloons rise from
 * y -5 to 3.5 in 2 s, 0.1 s apart, and take taps (through NewTouch, key
 * "synAntonyms") only once the fourth has arrived. A right tap pops the
 * balloon and ends the question 3 s later; a wrong one fades its balloon.
 *
 * Lives on "GameManager"; the balloons hang under "balloon Group".
 */
class SynAntonyms : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    SynAntonyms() : QuestionGame("SynAntonyms") {}

    /** One row of a word table: the asked word and its answer, as stored (the game upper-cases them). */
    using WordPair = std::array<std::string_view, 2>;
    static const std::array<WordPair, 44> kAntonyms;
    static const std::array<WordPair, 35> kSynonyms;

    static constexpr std::array<float, 4> kBalloonX{1.3f, 3.75f, 6.25f, 8.7f};
    static constexpr float kStartY = -5.f, kEndY = 3.5f, kRiseTime = 2.f, kRiseStagger = 0.1f;

    // ---- scene
    /** A balloon: a sprite and a box collider on the balloon, a text on it or a child. */
    tw::Template balloonPrefab;

    // ---- the question
    /** The kind draw, 0 to 5. */
    int ranType = 0;
    tw::Handle<tw::GameObject> btn1, btn2, btn3, btn4;
    tw::Handle<tw::GameObject> balloonGroup;
    /** The kind's table, built anew at every question. */
    std::vector<std::array<std::string, 2>> words;
    /** The table row each balloon shows, slot 0 to 3. */
    std::array<int, 4> numWords{};
    /** "Antonym" or "Synonym". */
    std::string findText;

    /** Makes completeTrans reachable by name (the fourth balloon's rise ends with it). */
    void awake() override;
    void start() override;
    void SetupQuestion() override;
    /** The balloons take taps: a NewTouch with key "synAntonyms" and answerNumber 0 to 3 on each. */
    void completeTrans();
    /** The right balloon was tapped: every balloon off, the right one pops, the end 3 s later. */
    void spinCorrect() override;
    /** Balloon `number` (0 to 3) was tapped wrongly: "No", and it fades out where it is. */
    void wrongAnswer(int number) override;
    /** 3 s, then "QUESTIONOVER", the balloons go, and the next question. */
    tw::Routine delayedDestroyObjects();
    /**
     * Bound to nothing in the app: stops the question's pending steps, logs
     * "Destroy fired", removes the balloons and asks for the next question at once.
     */
    void destroyObjects();

    /** The balloon of a slot (0 to 3); nullptr for any other. */
    [[nodiscard]] tw::GameObject* balloon(int slot) const;
    /** Upper case of the letters a to z; everything else is kept. */
    [[nodiscard]] static std::string upper(std::string_view s);

  private:
    void clearQuestion();
};

}  // namespace tapwise
