// The bounded redraw behind every set of answer choices: where a draw can
// succeed it gives exactly what an unbounded redraw gives; where it cannot,
// it returns the allowed values in order instead of spinning.
#include <gtest/gtest.h>

#include <set>

#include "app/distinct_draw.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace {

using tapwise::drawDistinct;
using tapwise::sumsOfTwoDraws;

/** The redraw without a bound, as a reference. */
std::vector<int> unbounded(int count, int maxNum, const std::vector<int>& excluded) {
    for (;;) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back(tw::Random::range(1, maxNum) + tw::Random::range(1, maxNum));
        bool ok = true;
        for (size_t i = 0; i < v.size() && ok; ++i) {
            for (int x : excluded) ok = ok && v[i] != x;
            for (size_t j = i + 1; j < v.size(); ++j) ok = ok && v[i] != v[j];
        }
        if (ok) return v;
    }
}

TEST(DistinctDraw, DrawableSetsGiveTheSameValuesAsAnUnboundedRedraw) {
    struct Case {
        int maxNum;
        std::vector<int> excluded;
    };
    // The tightest set of the games (missing addition at level 1 with 2 + 3) and ordinary ones.
    const std::vector<Case> cases{{5, {2, 3, 5}}, {5, {4, 4, 8}}, {10, {9}}, {95, {1, 94, 95}}};
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            tw::Random::seed(seed);
            const auto want = unbounded(4, c.maxNum, c.excluded);
            tw::Random::seed(seed);
            const int maxNum = c.maxNum;
            const auto got = drawDistinct(
                4, [maxNum] { return tw::Random::range(1, maxNum) + tw::Random::range(1, maxNum); },
                c.excluded, sumsOfTwoDraws(1, c.maxNum - 1), "test");
            ASSERT_EQ(got, want) << "maxNum " << c.maxNum << " seed " << seed;
        }
    }
}

TEST(DistinctDraw, SetsThatCannotBeDrawnFillWithTheAllowedValuesInOrder) {
    struct Case {
        const char* label;
        std::vector<int> reachable, excluded;
        std::vector<int> want;
    };
    const std::vector<Case> cases{
        {"one reachable value", {2}, {2}, {3, 4, 5, 6}},
        {"three allowed", {2, 3, 4, 5}, {3}, {2, 4, 5, 6}},
        {"exclusions above the range skipped", {2, 3}, {3, 4, 6}, {2, 5, 7, 8}},
        {"nothing reachable", {}, {1}, {2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tw::LogCapture log;
        int draws = 0;
        const auto got = drawDistinct(
            4, [&] { return ++draws, 2; }, c.excluded, c.reachable, "Game");
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(draws, 0) << "no draw can succeed, so none is made";
        EXPECT_EQ(log.count("Game: no 4 distinct allowed choices could be drawn; using the first allowed "
                            "values in order"),
                  1);
    }
}

TEST(DistinctDraw, TheBoundEndsARedrawThatNeverSucceeds) {
    // The reachable list claims enough values, but the draw keeps repeating itself.
    tw::LogCapture log;
    long long draws = 0;
    const auto got = drawDistinct(
        4, [&] { return ++draws, 7; }, {}, {5, 6, 7, 8, 9}, "Game");
    EXPECT_EQ(draws, 4LL * tapwise::kMaxDistinctDraws);
    EXPECT_EQ(got, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_TRUE(log.contains(
        "Game: no 4 distinct allowed choices could be drawn; using the first allowed values in order"));
}

TEST(DistinctDraw, ValuesSharingAKeyNeverStandTogether) {
    // Six rows in three pairs that show the same word: a draw takes one of each pair, never row 0.
    const auto pairOf = [](int v) { return v / 2; };
    std::set<std::vector<int>> seen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        tw::Random::seed(seed);
        const auto got = drawDistinct(
            2, [] { return tw::Random::range(0, 6); }, {0}, {0, 1, 2, 3, 4, 5}, "test", pairOf);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NE(got[0], 0);
        EXPECT_NE(got[1], 0);
        EXPECT_NE(pairOf(got[0]), pairOf(got[1])) << got[0] << " " << got[1];
        seen.insert(got);
    }
    EXPECT_GT(seen.size(), 10u) << "still a draw, not a fixed answer";

    // Three pairs cannot give four different keys: no draw, one value per key in order, then above.
    tw::LogCapture log;
    int draws = 0;
    const auto filled = drawDistinct(
        4, [&] { return ++draws, 1; }, {2}, {0, 1, 2, 3, 4, 5}, "Game", pairOf);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(filled, (std::vector<int>{0, 3, 4, 6}));
    EXPECT_EQ(log.count("Game: no 4 distinct allowed choices could be drawn; using the first allowed "
                        "values in order"),
              1);
}

}  // namespace
