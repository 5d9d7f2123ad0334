// Taps on a round: a right tap pops the bubble in a splash of its colour and
// counts it, a wrong tap shakes it, switches it off and costs a life, a tap on
// a decoy does nothing; the popped count and the lives carry across rounds and
// games until a game over, whose pop-up shows the count since the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/particles.hpp"
#include "tests/games/bubbles/bubble_world.hpp"

namespace {

using bubbletest::GameRow;
using bubbletest::World;
using tapwise::BubbleGame;

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool anyStartsWith(const std::vector<std::string>& v, const std::string& prefix) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return startsWith(s, prefix); });
}

TEST(BubbleTaps, RightTapPopsInASplashOfTheBubblesColourAndCounts) {
    uint32_t seed = 3;
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        World w;
        BubbleGame& g = w.setUp(row, seed++);
        w.score().correctAnswer = 4;
        tw::GameObject* bubble = nullptr;
        while (!bubble && w.run->time() < 40) {
            w.run->frames(1);
            bubble = w.bubbleToTap(g, /*fitting=*/true);
        }
        ASSERT_NE(bubble, nullptr);
        const tw::Handle<tw::GameObject> handle(bubble);
        const tw::Vec3 at = bubble->transform().position();
        const tw::Color colour = bubble->getComponent<tw::SpriteRenderer>()->color;
        w.audio().clearEvents();

        w.tap(bubble);
        EXPECT_FALSE(handle) << "the popped bubble is gone";
        const auto splashes = w.named("SplatCheapDrops(Clone)");
        ASSERT_EQ(splashes.size(), 1u);
        EXPECT_EQ(splashes[0]->transform().position(), at);
        EXPECT_EQ(splashes[0]->getComponent<tw::ParticleSystem>()->effectiveStartColor(), colour);
        EXPECT_EQ(w.score().correctAnswer, 5);
        EXPECT_EQ(bubbletest::textOf(g.scorePopped), "Popped : 5");
        EXPECT_EQ(w.score().lives, 3);
        EXPECT_EQ(bubbletest::textOf(g.lives), "Lives : 3");
        EXPECT_TRUE(anyStartsWith(w.audio().startedClips("QuestionAudio"), "audio/positive/positive-"));
        EXPECT_TRUE(anyStartsWith(w.audio().startedClips("AudioFx"), "audio/fx/correct"));
        EXPECT_TRUE(g.timerBool) << "the round goes on";
        w.run->advance(0.3);
        EXPECT_TRUE(w.named("SplatCheapDrops(Clone)").empty()) << "the splash lasts 0.2 s";
    }
}

TEST(BubbleTaps, WrongTapShakesByTheHeightSwitchesTheBubbleOffAndCostsALife) {
    uint32_t seed = 20;
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        World w(bubbletest::kNoCategory, /*withProbe=*/true);
        BubbleGame& g = w.setUp(row, seed++);
        tw::GameObject* bubble = nullptr;
        while (!bubble && w.run->time() < 40) {
            w.run->frames(1);
            bubble = w.bubbleToTap(g, /*fitting=*/false);
        }
        ASSERT_NE(bubble, nullptr);
        const tw::Handle<tw::GameObject> handle(bubble);
        const int index = bubble->getComponent<tapwise::NewTouch>()->numberBtn;
        const tw::Vec3 before = bubble->transform().position();
        const float amount = before.y - BubbleGame::kShakeBelowHeight;
        w.audio().clearEvents();

        // The press comes in the next frame; follow the bubble through the half second of its shake.
        w.engine().system<tw::PointerSystem>().tapObject(bubble);
        std::vector<tw::Vec3> path;
        for (int f = 0; f < 16; ++f) {
            w.run->frames(1);
            path.push_back(handle->transform().position());
        }
        w.run->frames(2);
        const tw::Vec3 after = handle->transform().position();

        EXPECT_FALSE(bubbletest::colliderOn(bubble));
        EXPECT_EQ(w.score().lives, 2);
        EXPECT_EQ(bubbletest::textOf(g.lives), "Lives : 2");
        EXPECT_EQ(w.score().correctAnswer, 0);
        EXPECT_TRUE(anyStartsWith(w.audio().startedClips("QuestionAudio"), "audio/negative/negative-"));
        EXPECT_TRUE(anyStartsWith(w.audio().startedClips("AudioFx"), "audio/fx/mini-wrong"));
        EXPECT_TRUE(w.named("SplatCheapDrops(Clone)").empty());

        // Sideways only, by up to the bubble's height less 0.1, over the smooth path of its flight.
        float largest = 0;
        const int frames = static_cast<int>(path.size()) + 2;
        for (size_t f = 0; f < path.size(); ++f) {
            const float k = static_cast<float>(f + 1) / static_cast<float>(frames);
            const tw::Vec3 smooth = tw::lerp(before, after, k);
            largest = std::max(largest, std::fabs(path[f].x - smooth.x));
            EXPECT_NEAR(path[f].y, smooth.y, 0.1f);
        }
        EXPECT_GT(largest, 0.3f * amount);
        EXPECT_LE(largest, amount + 0.2f);

        // It flies on, untappable, and is removed at the end of its drift like any other bubble.
        EXPECT_TRUE(handle);
        w.run->advance(40);
        EXPECT_FALSE(handle);
        bool removedByDrift = false;
        for (const auto& c : w.probe().of(g.variant().completeDelete)) removedByDrift |= c.index == index;
        EXPECT_TRUE(removedByDrift);
    }
}

TEST(BubbleTaps, ATapOnADecoyDoesNothing) {
    const GameRow& row = bubbletest::games()[2];  // positive
    World w;
    BubbleGame& g = w.setUp(row, 8);
    tw::GameObject* decoy = nullptr;
    while (!decoy && w.run->time() < 40) {
        w.run->frames(1);
        for (auto& h : g.bobblesFx)
            if (bubbletest::alive(h) && w.onTop(h.get())) decoy = h.get();
    }
    ASSERT_NE(decoy, nullptr);
    w.audio().clearEvents();
    w.tap(decoy);
    EXPECT_TRUE(w.audio().events().empty()) << "no sound";
    EXPECT_EQ(w.score().lives, 3);
    EXPECT_EQ(w.score().correctAnswer, 0);
    EXPECT_TRUE(bubbletest::colliderOn(decoy)) << "it keeps its collider";
    EXPECT_FALSE(decoy->destroyed());
}

TEST(BubbleTaps, CountsAndLivesCarryAcrossRoundsAndGamesUntilAGameOver) {
    const auto& rows = bubbletest::games();
    World w;
    w.setCategory(2);

    // Round 1, even: two pops, two wrong taps, then the end by count.
    BubbleGame& even = w.setUp(rows[0], 31);
    for (bool fitting : {true, false, true, false}) ASSERT_NE(w.tapBubble(even, fitting), nullptr);
    EXPECT_EQ(bubbletest::textOf(even.scorePopped), "Popped : 2");
    EXPECT_EQ(bubbletest::textOf(even.lives), "Lives : 1");
    ASSERT_TRUE(w.runToRoundEnd(even));
    EXPECT_TRUE(even.bobbleGroup) << "an end by count shows no pop-up";
    w.setCategory(bubbletest::kNoCategory);
    w.run->advance(5.2);
    EXPECT_EQ(w.score().correctAnswer, 2);
    EXPECT_EQ(w.score().lives, 1);

    // Round 2, odd: opens with what round 1 left; one pop, then the one wrong tap left is a game over.
    w.setCategory(2);
    BubbleGame& odd = w.setUp(rows[1], 32);
    EXPECT_EQ(bubbletest::textOf(odd.scorePopped), "Popped : 2");
    EXPECT_EQ(bubbletest::textOf(odd.lives), "Lives : 1");
    ASSERT_NE(w.tapBubble(odd, true), nullptr);
    ASSERT_NE(w.tapBubble(odd, false), nullptr);
    EXPECT_FALSE(odd.timerBool);
    EXPECT_FALSE(odd.bobbleGroup) << "the bubbles went at once";
    ASSERT_TRUE(bubbletest::alive(odd.bubblePopup));
    EXPECT_EQ(bubbletest::textOf(odd.bubblePopup), "You popped 3 bubbles");
    EXPECT_EQ(w.score().correctAnswer, 0);
    EXPECT_EQ(w.score().lives, 3);

    // Round 3, greater, after Play Again: it starts from nothing.
    w.setCategory(bubbletest::kNoCategory);
    w.tap(w.playAgainButton());
    w.setCategory(2);
    BubbleGame& greater = w.setUp(rows[4], 33);
    EXPECT_EQ(bubbletest::textOf(greater.scorePopped), "Popped : 0");
    EXPECT_EQ(bubbletest::textOf(greater.lives), "Lives : 3");
}

TEST(BubbleTaps, TheGameOverPopUpCountsSinceTheLastGameOver) {
    struct Case {
        int poppedBefore;     // in earlier rounds
        int poppedThisRound;  // before the last wrong tap
        const char* text;
    };
    for (const Case c : {Case{0, 0, "You popped 0 bubbles"}, Case{12, 2, "You popped 14 bubbles"},
                         Case{1, 0, "You popped 1 bubbles"}}) {
        SCOPED_TRACE(c.text);
        World w;
        w.setCategory(2);
        w.score().correctAnswer = c.poppedBefore;
        w.score().lives = 1;
        BubbleGame& g = w.setUp(bubbletest::games()[3], 50);
        for (int i = 0; i < c.poppedThisRound; ++i) ASSERT_NE(w.tapBubble(g, true), nullptr);
        ASSERT_NE(w.tapBubble(g, false), nullptr);
        EXPECT_EQ(bubbletest::textOf(g.bubblePopup), c.text);
        EXPECT_EQ(w.score().correctAnswer, 0);
        EXPECT_EQ(w.score().lives, 3);
    }
}

}  // namespace
