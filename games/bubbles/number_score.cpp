#include "games/bubbles/number_score.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "games/bubbles/even_number_game.hpp"
#include "games/bubbles/greater_number_game.hpp"
#include "games/bubbles/less_number_game.hpp"
#include "games/bubbles/negative_number_game.hpp"
#include "games/bubbles/odd_number_game.hpp"
#include "games/bubbles/positive_number_game.hpp"

namespace tapwise {

void NumberScore::start() {
    gameManager_ = engine().find("GameManager");
    tw::GameObject* holder = gameManager_.get();
    if (!holder) {
        if (!currentGame.empty()) tw::log("NumberScore: no \"GameManager\" object; Play Again does nothing");
        return;
    }
    oddNumberGame_ = holder->getComponent<OddNumberGame>();
    evenNumberGame_ = holder->getComponent<EvenNumberGame>();
    negativeNumberGame_ = holder->getComponent<NegativeNumberGame>();
    positiveNumberGame_ = holder->getComponent<PositiveNumberGame>();
    greaterNumberGame_ = holder->getComponent<GreaterNumberGame>();
    lessNumberGame_ = holder->getComponent<LessNumberGame>();
}

bool NumberScore::foundAllGames() const {
    return oddNumberGame_ && evenNumberGame_ && negativeNumberGame_ && positiveNumberGame_ &&
           greaterNumberGame_ && lessNumberGame_;
}

void NumberScore::onPointerDown() {
    BubbleGame* game = nullptr;
    if (currentGame == "oddNumberGame")
        game = oddNumberGame_.get();
    else if (currentGame == "evenNumberGame")
        game = evenNumberGame_.get();
    else if (currentGame == "negativeNumberGame")
        game = negativeNumberGame_.get();
    else if (currentGame == "positiveNumberGame")
        game = positiveNumberGame_.get();
    else if (currentGame == "greaterNumberGame")
        game = greaterNumberGame_.get();
    else if (currentGame == "lessNumberGame")
        game = lessNumberGame_.get();
    else
        return;
    if (game)
        game->playAgainEvent();
    else
        tw::log("NumberScore: the game of \"" + currentGame +
                "\" is not on \"GameManager\"; Play Again does nothing");
}

void NumberScore::resetNum() {
    NumGamePlayed = 0;
    correctAnswer = 0;
}

tw::Color NumberScore::randomColor() {
    if (ColorList.empty()) return tw::Color::white();
    const int i = tw::Random::range(0, static_cast<int>(ColorList.size()));
    return ColorList[static_cast<size_t>(i)];
}

}  // namespace tapwise
