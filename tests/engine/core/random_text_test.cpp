// The shared generator, the clock and numbers as text.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"

using namespace tw;

namespace {

TEST(Random, IntegerRangeExcludesItsUpperEndAndCoversTheRest) {
    Random::seed(42);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::range(1, 8);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
    EXPECT_EQ(Random::range(-3, -2), -3);
}

TEST(Random, FloatRangeReachesBothEnds) {
    // The float draw maps 23 random bits onto [a, b]; both extremes are reachable.
    Random::seed(7);
    float lo = 2, hi = -1;
    for (int i = 0; i < 20'000'000 && (lo > 0 || hi < 1); ++i) {
        float v = Random::range(0.f, 1.f);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0.f);
    EXPECT_EQ(hi, 1.f);
}

TEST(Random, SameSeedSameSequence) {
    Random::seed(123);
    std::vector<int> a, b;
    for (int i = 0; i < 10; ++i) a.push_back(Random::range(0, 1000));
    Random::seed(123);
    for (int i = 0; i < 10; ++i) b.push_back(Random::range(0, 1000));
    EXPECT_EQ(a, b);
}

TEST(Random, FirstDrawAfterReseedingFromAnEvenlySteppingClockIsUniform) {
    // The loop reseeds from the clock before every question and then draws a
    // category from 1 to 12; a simulated clock steps evenly, so seeds arrive in
    // arithmetic progression. The first draws must not follow the step.
    const uint32_t steps[] = {1, 7'777, 333'333};
    const uint32_t starts[] = {0, 123'456'789u, 4'000'000'000u};
    constexpr int kRuns = 6000;
    for (uint32_t step : steps)
        for (uint32_t start : starts) {
            SCOPED_TRACE("seed step " + std::to_string(step) + " from " + std::to_string(start));
            std::array<int, 13> seen{};
            uint32_t s = start;
            for (int i = 0; i < kRuns; ++i, s += step) {
                Random::seed(s);
                ++seen[static_cast<size_t>(Random::range(1, 13))];
            }
            const double expected = kRuns / 12.0;
            double chi2 = 0;
            for (int c = 1; c <= 12; ++c) chi2 += (seen[c] - expected) * (seen[c] - expected) / expected;
            // 11 degrees of freedom: above 31.3 happens by chance once in a thousand runs.
            EXPECT_LT(chi2, 31.3);
        }
}

TEST(Clock, HeadlessTicksMoveWithSimulatedTimeAndSeedIsLow32Bits) {
    HeadlessRunner run(HeadlessRunner::kDefaultBaseTicks);
    int64_t t0 = Clock::ticks();
    EXPECT_EQ(t0, HeadlessRunner::kDefaultBaseTicks);
    run.frames(3);
    EXPECT_EQ(Clock::ticks() - t0, 1'000'000);  // 0.1 s
    EXPECT_EQ(Clock::seedFromClock(), static_cast<uint32_t>(Clock::ticks() & 0xFFFFFFFF));
    Clock::pinSeed(99u);
    EXPECT_EQ(Clock::seedFromClock(), 99u);
    Clock::pinSeed(std::nullopt);
}

TEST(Clock, SystemTicksCountFromYearOne) {
    // 2020-01-01 is 637134336000000000 ticks after 0001-01-01; any current local time is later.
    EXPECT_GT(Clock::systemTicks(), 637134336000000000LL);
}

TEST(Text, NumbersReadAsPeopleWriteThem) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {toText(1.0f), "1"},
        {toText(2.5f), "2.5"},
        {toText(8.0f), "8"},
        {toText(0.1f), "0.1"},
        {toText(-0.0f), "0"},
        {toText(3), "3"},
        {toText(-12), "-12"},
        {toFixed(1.4, 2), "1.40"},
        {toFixed(0.05, 2), "0.05"},
        {toFixed(-0.001, 2), "0.00"},
        {toText(true), "True"},
        {toText(false), "False"},
        {toText(1.0f) + " more Ad Points", "1 more Ad Points"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, if installed, changes nothing
    EXPECT_EQ(toFixed(1.4, 2), "1.40");
    EXPECT_EQ(toText(2.5f), "2.5");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
