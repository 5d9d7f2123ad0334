#pragma once
#include <vector>

#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_money_game.hpp"
#include "games/clock_money/money_variant.hpp"

namespace tapwise {

/**
 * The shared body of the two naming games (CoinRecognitionGame,
 * NoteRecognitionGame): one coin or note and three buttons naming three
 * different ones, the picture's among them. Here the answer slot holds the
 * picture's money index and each button's answerNumber the index it names,
 * so a tap is right exactly on the button that names the picture. Each game
 * class passes its row of MoneyNamingVariant; nothing else differs.
 */
class MoneyNamingGame : public ClockMoneyGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** Scene: one picture per money index, in table order, each shown at its own size. */
    std::vector<tw::SpritePtr> spriteList;
    /** Scene: the name button, with a box collider and a text among its children. */
    tw::Template btnPrefabs;
    /** The values by money index (the variant's naming table), filled when the game is made. */
    std::vector<int> coinAmount;

    // ---- written by SetupQuestion
    /** Which of the three buttons names the picture, 0 to 2. */
    int numAnswer = 0;
    /** Slots 0 to 2: the money indices named on the buttons, left to right (slot 3 stays 0). */
    std::vector<int> numSelect;
    tw::Handle<tw::GameObject> btn1, btn2, btn3;
    /** The picture, named "coin" (for notes too). */
    tw::Handle<tw::GameObject> coinSelect;
    tw::Handle<tw::GameObject> rectGroup;

    explicit MoneyNamingGame(const MoneyNamingVariant& variant);

    [[nodiscard]] const MoneyNamingVariant& variant() const { return variant_; }

    void SetupQuestion() override;
    /** The right button: all three go dead, it spins with a burst, praise and the right sound, "Yes", the
     * end. */
    void spinCorrect() override;
    /** A wrong button: encouragement and the wrong sound, "No". */
    void wrongAnswer() override;

  private:
    [[nodiscard]] tw::GameObject* questionGroup() const override;

    const MoneyNamingVariant& variant_;
};

}  // namespace tapwise
