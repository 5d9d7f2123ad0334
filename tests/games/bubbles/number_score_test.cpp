// NumberScore in its two roles: the counters on "GameManager" (which never
// react to a tap) and the Play Again handler that routes a tap by tap key; its
// colour draw with an empty list, and resetNum.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/random.hpp"
#include "tests/games/bubbles/bubble_world.hpp"

namespace {

using bubbletest::World;
using tapwise::BubbleGame;
using tapwise::NumberScore;

TEST(NumberScore, StartsWithTheSceneCountersAndFindsTheSixGames) {
    World w;
    NumberScore& s = w.score();
    EXPECT_EQ(s.correctAnswer, 0);
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.NumGamePlayed, 0);
    EXPECT_TRUE(s.currentGame.empty());
    EXPECT_EQ(s.gameManagerObject(), &w.manager());
    EXPECT_TRUE(s.foundAllGames());
    EXPECT_TRUE(w.decider().hasGamesFor(2)) << "the loop finds every game of category 2";
}

TEST(NumberScore, RandomColorDrawsFromTheListAndIsWhiteWithoutOne) {
    World w;
    NumberScore& s = w.score();
    ASSERT_FALSE(s.ColorList.empty()) << "the scene gives colours";
    std::set<size_t> seen;
    tw::Random::seed(5);
    for (int k = 0; k < 400; ++k) {
        const tw::Color c = s.randomColor();
        size_t at = s.ColorList.size();
        for (size_t i = 0; i < s.ColorList.size(); ++i)
            if (s.ColorList[i] == c) at = i;
        ASSERT_LT(at, s.ColorList.size()) << "only entries of the list";
        seen.insert(at);
    }
    EXPECT_EQ(seen.size(), s.ColorList.size()) << "every entry can come";

    // An empty list gives opaque white and leaves the shared generator where it was.
    s.ColorList.clear();
    tw::Random::seed(9);
    EXPECT_EQ(s.randomColor(), tw::Color(1, 1, 1, 1));
    const uint32_t next = tw::Random::next();
    tw::Random::seed(9);
    EXPECT_EQ(tw::Random::next(), next);
}

TEST(NumberScore, ResetNumClearsTheRoundsAndThePopsButNotTheLives) {
    World w;
    NumberScore& s = w.score();
    s.correctAnswer = 9;
    s.lives = 1;
    s.NumGamePlayed = 2;
    s.resetNum();
    EXPECT_EQ(s.correctAnswer, 0);
    EXPECT_EQ(s.NumGamePlayed, 0);
    EXPECT_EQ(s.lives, 1);
}

TEST(NumberScore, ATapReachesThePlayAgainOfTheGameItsKeyNames) {
    for (const auto& target : bubbletest::games()) {
        SCOPED_TRACE(target.tapKey);
        World w;
        // Every game has a pop-up up (its round lost), so a Play Again that reaches the wrong one shows.
        for (const auto& r : bubbletest::games()) {
            BubbleGame& g = w.setUp(r, 3);
            w.run->advance(5);
            ASSERT_TRUE(w.gameOverNow(g));
        }
        w.run->advance(1.6);
        // The six buttons lie on one another; the handler on one game's button takes the press.
        tw::GameObject* button = w.game(target).playAgain.get();
        ASSERT_NE(button, nullptr);
        auto* handler = button->getComponent<NumberScore>();
        ASSERT_TRUE(handler->started());
        EXPECT_EQ(handler->currentGame, target.tapKey);
        handler->onPointerDown();
        w.run->frames(1);
        for (const auto& r : bubbletest::games())
            EXPECT_EQ(bubbletest::alive(w.game(r).menuGroup), r.className != target.className) << r.className;
    }
}

TEST(NumberScore, KeysThatNameNoGameAndTheCountersOnGameManagerDoNothing) {
    World w;
    BubbleGame& g = w.setUp(bubbletest::games()[0], 4);
    w.run->advance(5);
    ASSERT_TRUE(w.gameOverNow(g));
    ASSERT_TRUE(bubbletest::alive(g.menuGroup));
    for (const char* key : {"", "EvenNumberGame", "evennumbergame", "mathAddGame"}) {
        SCOPED_TRACE(key);
        auto* obj = w.engine().createObject("stray");
        auto* handler = obj->addComponent<NumberScore>();
        handler->currentGame = key;
        w.run->frames(1);
        handler->onPointerDown();
        EXPECT_TRUE(bubbletest::alive(g.menuGroup));
    }
    w.score().onPointerDown();  // the one on "GameManager", whose currentGame stays empty
    w.run->frames(1);
    EXPECT_TRUE(bubbletest::alive(g.menuGroup));
    EXPECT_TRUE(w.decideTimes.empty());
}

}  // namespace
