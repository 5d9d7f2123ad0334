#pragma once
#include <vector>

#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_money_game.hpp"
#include "games/clock_money/money_variant.hpp"

namespace tapwise {

/**
 * The shared body of the two counting games (CoinCoutingGame,
 * NoteCoutingGame): "How much money is there?", four different coins or
 * notes, and three buttons with amounts. The total is always the largest of
 * the three (the wrong amounts are drawn below it) and stands on each button
 * with equal chance; the answer slot holds its position. Each game class
 * passes its row of MoneyCountingVariant; nothing else differs.
 */
class MoneyCountingGame : public ClockMoneyGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    /** Scene: one picture per money index, in table order. */
    std::vector<tw::SpritePtr> spriteList;
    /** Scene: the amount button, with a box collider and a text among its children. */
    tw::Template btnPrefabs;
    /** The values by money index (the variant's table), filled when the game is made. */
    std::vector<int> coinAmount;

    // ---- written by SetupQuestion
    /** Slots 0 to 3: the money indices of the pictures "coin 1" to "coin 4". */
    std::vector<int> numSelect;
    /** Slots 0 to 2: the amounts on the buttons, left to right (slot 3 stays 0). */
    std::vector<int> numChoose;
    tw::Handle<tw::GameObject> image1, image2, image3, image4;
    tw::Handle<tw::GameObject> btn1, btn2, btn3;
    tw::Handle<tw::GameObject> objectGroup;
    /** Position of the right button, 0 to 2 (also the answer slot). */
    int ranPlace = 0;

    explicit MoneyCountingGame(const MoneyCountingVariant& variant);

    [[nodiscard]] const MoneyCountingVariant& variant() const { return variant_; }
    /** The total of the four pictures of the current question. */
    [[nodiscard]] int total() const;

    void SetupQuestion() override;
    /** The right button: all three go dead, it spins with a burst, praise and the right sound, "Yes", the
     * end. */
    void spinCorrect() override;
    /** A wrong button: encouragement and the wrong sound, "No". */
    void wrongAnswer() override;

  private:
    [[nodiscard]] tw::GameObject* questionGroup() const override;

    const MoneyCountingVariant& variant_;
};

}  // namespace tapwise
