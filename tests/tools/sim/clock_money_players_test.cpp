// The simulator's players of the clock and money categories: the right
// player answers every question, dragging the hand of the two set-the-clock
// games, and neither player breaks an invariant of the question loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tools/sim/simulator.hpp"

namespace {

using tapwise::sim::Player;

tapwise::sim::Result play(int category, Player player) {
    tapwise::sim::Options o;
    o.scene = "GameScene";
    o.category = category;
    o.seconds = 150;
    o.player = player;
    o.seed = 7;
    o.dataDir = std::filesystem::path(TAPWISE_BINARY_DIR) / "data";
    std::ostringstream err;
    auto r = tapwise::sim::run(o, nullptr, nullptr, err);
    EXPECT_EQ(err.str(), "");
    return r;
}

TEST(ClockMoneyPlayers, TheRightPlayerAnswersEveryQuestionOfBothCategories) {
    for (int category : {3, 11}) {
        SCOPED_TRACE(category);
        const auto r = play(category, Player::Right);
        EXPECT_TRUE(r.violations.empty()) << r.violations.front();
        // A question takes about 4 s: the tap a second in, 3 s to the end, 0.1 s to the next.
        EXPECT_GE(r.questions, 30);
        EXPECT_EQ(r.wrong, 0);
        EXPECT_GE(r.right, r.questions - 1);
        // One point per answered question; the last may still be waiting for its end.
        EXPECT_LE(r.questionOver, r.right);
        EXPECT_GE(r.questionOver, r.right - 1);
    }
}

TEST(ClockMoneyPlayers, TheRandomPlayerTapsAndDragsAnywhereWithoutBreakingTheLoop) {
    for (int category : {3, 11}) {
        SCOPED_TRACE(category);
        const auto r = play(category, Player::Random);
        EXPECT_TRUE(r.violations.empty()) << r.violations.front();
        EXPECT_GT(r.wrong, 0);
        EXPECT_GE(r.questions, 1);
    }
}

}  // namespace
