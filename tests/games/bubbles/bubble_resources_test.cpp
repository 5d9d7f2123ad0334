// What the bubble games load by path is in the assembled data folder: every
// clip their spoken questions can name (N from 10 to 39 included) and the
// sprites the game scene gives them; and in the real "GameScene" the six games
// and NumberScore are on "GameManager", category 2 starts a round 0.1 s after
// the scene opens, and a round of each game runs without a missing resource.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "scenes/register.hpp"
#include "tests/games/bubbles/bubble_world.hpp"
#include "tests/support/resource_checks.hpp"

namespace {

using tapwise::BubbleGame;
using tapwise::QuestionAnswerAudio;

TEST(BubbleResources, EveryClipTheSpokenQuestionsCanNameExists) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    for (const auto& row : bubbletest::games()) {
        const bool threshold =
            std::string(row.tapKey) == "greaterNumberGame" || std::string(row.tapKey) == "lessNumberGame";
        for (int n = threshold ? 10 : 0; n <= (threshold ? 39 : 0); ++n) {
            const auto parts =
                QuestionAnswerAudio::partsFor(row.tapKey, threshold ? std::to_string(n) : "", "");
            ASSERT_TRUE(parts) << row.tapKey;
            EXPECT_FALSE((*parts)[0].empty()) << row.tapKey;
            gametest::expectEveryClipExists(row.tapKey, *parts);
        }
    }
}

TEST(BubbleResources, TheGameSceneCarriesTheBubbleGamesAndStartsARoundInCategoryTwo) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    tw::HeadlessRunner run;
    gametest::chooseCategory(run, 2);
    gametest::SetupNames setup;
    run.load("GameScene");
    run.frames(1);
    auto* manager = run.find("GameManager");
    ASSERT_NE(manager, nullptr);
    auto* score = manager->getComponent<tapwise::NumberScore>();
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->foundAllGames());
    EXPECT_TRUE(manager->getComponent<tapwise::GameDecider>()->hasGamesFor(2));
    run.advance(0.1);
    setup.stop();
    ASSERT_EQ(setup.names.size(), 1u);
    EXPECT_NE(tapwise::NewTouch::gameOfKey(bubbletest::games()[0].tapKey), "");

    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        BubbleGame& g = *row.of(*manager);
        ASSERT_EQ(g.spriteList.size(), 1u);
        ASSERT_TRUE(g.spriteList[0]);
        EXPECT_EQ(g.spriteList[0]->path, "sprites/bubbles/spawn-point");
        EXPECT_GT(g.spriteList[0]->pixelWidth, 0);
        EXPECT_TRUE(g.bobblePrefabs && g.textPrefab && g.bobbleScreen && g.rectPrefabs);
    }

    // One round of each game, the spoken question and a pop-up included: nothing is missing on the way.
    tapwise::MainAppManager::Instance()->setLevel(bubbletest::kNoCategory);
    run.advance(1);
    run.logs().clear();
    for (const auto& row : bubbletest::games()) {
        BubbleGame& g = *row.of(*manager);
        g.SetupQuestion();
        run.advance(10);
        for (auto& h : g.bobbles)
            if (auto* b = h.get()) {
                auto* sprite = b->getComponent<tw::SpriteRenderer>();
                ASSERT_NE(sprite, nullptr);
                EXPECT_EQ(sprite->sprite->path, "sprites/bubbles/bubble");
                EXPECT_NE(b->getComponent<tw::CircleCollider2D>(), nullptr);
            }
        score->lives = 1;
        for (int i = 0; i < g.numBobbles; ++i)
            if (g.bobbles[static_cast<size_t>(i)]) {
                g.wrongAnswer(i);
                break;
            }
        run.advance(2);
        ASSERT_TRUE(bubbletest::alive(g.playAgain)) << row.className;
        run.engine().system<tw::PointerSystem>().tapObject(g.playAgain.get());
        run.advance(1);
        EXPECT_FALSE(g.menuGroup) << row.className;
    }
    EXPECT_EQ(run.logs().count("Destroy fired"), 6);
    gametest::expectNoLineWith(run.logs().lines(),
                               {"not found", "template is set", "is empty", "has no", "could be drawn",
                                "no animator", "no NumberScore", "no AnswerVars", "no GameDecider"});
}

}  // namespace
