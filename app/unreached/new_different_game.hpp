#pragma once
#include <vector>

#include "app/quiz_game.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

class GameDecider;

/**
 * A game component without a game: it does nothing when it starts, each
 * frame or when asked for a question, and the loop never starts it. Its
 * fields are never read or written.
 */
class NewDifferentGame : public QuizGame {
  public:
    NewDifferentGame() : QuizGame("NewDifferentGame") {}

    std::vector<tw::SpritePtr> spriteList;
    int randomAnswer = 0;
    int exampleAnswer = 0;
    tw::Handle<tw::GameObject> image1, image2;
    int answerNumber = 0;
    tw::Handle<tw::GameObject> gText;
    tw::Handle<tw::GameObject> answer1, answer2, answer3, answer4;
    tw::Handle<GameDecider> gameDecider;

    void start() override {}
    void update() override {}
    void SetupQuestion() override;
};

}  // namespace tapwise
