// The soak's judgement of one run: counts compared peak against peak at the
// same phase, memory first against last after the warm-up, within the limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/sim/soak.hpp"

namespace {

using tapwise::sim::judgeSoak;
using tapwise::sim::SoakLimits;
using tapwise::sim::SoakSample;

// Heap sizes are counted in bytes and resident memory in KB, so 16 * 1024 in rssKb below means 16
// MB.
constexpr size_t kMb = 1024 * 1024;

/** 200 set-ups 4 s apart from t = 0; `shape` adjusts the i-th one. */
std::vector<SoakSample> run(const std::function<void(size_t, SoakSample&)>& shape) {
    // The last set-up is at 4 * 199 = 796 s. Set-up 15 falls exactly on 60 s, the end of the
    // warm-up used in these tests.
    std::vector<SoakSample> out;
    for (size_t i = 0; i < 200; ++i) {
        SoakSample s;
        s.time = 4.0 * static_cast<double>(i);
        s.objects = 13;
        s.components = 38;
        s.routines = 1;
        s.tweens = 1;
        s.heapBytes = 4 * kMb;
        s.rssKb = 16 * 1024;
        // The shape comes after the steady values are filled in, so it can add to them or
        // overwrite them. An empty shape leaves a flat run.
        shape(i, s);
        out.push_back(s);
    }
    return out;
}

// Only the warm-up is set here; the verdicts below also rest on the defaults of SoakLimits for
// everything else.
SoakLimits limits() {
    SoakLimits l;
    l.warmup = 60;
    return l;
}

bool mentions(const std::vector<std::string>& problems, const std::string& what) {
    for (const auto& p : problems)
        if (p.find(what) != std::string::npos) return true;
    return false;
}

// Each row bends the flat run in one way and names the start of the complaint it must cause, or
// nullptr if the run must pass.
TEST(SoakJudge, GrowthFailsAndSteadyVariationPasses) {
    struct Case {
        const char* name;
        std::function<void(size_t, SoakSample&)> shape;
        // Held per row so that one case can switch the resident memory check off while the others
        // keep it on.
        SoakLimits limits;
        const char* problem;  // nullptr: the run passes
    };
    // Paired with the same 64 KB per set-up that fails in the row before it, which shows that the
    // flag alone decides.
    SoakLimits noRss = limits();
    noRss.checkRss = false;
    const std::vector<Case> cases{
        {"flat", [](size_t, SoakSample&) {}, limits(), nullptr},
        // Questions of different sizes and fading bursts: the same spread early and late.
        {"varying questions",
         [](size_t i, SoakSample& s) {
             // The remainders repeat every few set-ups, so objects peak at 13 + 2 = 15 and
             // components at 38 + 4 = 42 both early and late.
             s.objects += i % 3;
             s.components += 2 * (i % 3);
             s.bursts = i % 5;
             s.tweens += i % 2;
         },
         limits(), nullptr},
        {"a burst storm late in the run", [](size_t i, SoakSample& s) { s.bursts = i > 190 ? 400 : 0; },
         limits(), nullptr},
        {"an object left per eight questions", [](size_t i, SoakSample& s) { s.objects += i / 8; }, limits(),
         "objects grew"},
        {"one routine left per question", [](size_t i, SoakSample& s) { s.routines += i; }, limits(),
         "routines grew"},
        {"tweens left on a survivor", [](size_t i, SoakSample& s) { s.tweens += i / 20; }, limits(),
         "tweens grew"},
        {"components piling up on a survivor", [](size_t i, SoakSample& s) { s.components += i / 30; },
         limits(), "components grew"},
        {"heap filling a cache up to a bound",
         [](size_t i, SoakSample& s) { s.heapBytes += std::min<size_t>(i, 40) * 4096; }, limits(), nullptr},
        {"heap growing without end", [](size_t i, SoakSample& s) { s.heapBytes += i * 8192; }, limits(),
         "live heap grew"},
        {"resident memory growing", [](size_t i, SoakSample& s) { s.rssKb += static_cast<long>(i) * 64; },
         limits(), "resident memory grew"},
        {"resident memory growing in a sanitizer build",
         [](size_t i, SoakSample& s) { s.rssKb += static_cast<long>(i) * 64; }, noRss, nullptr},
        // Only the growth after the warm-up counts: the first minute builds caches.
        {"growth during the warm-up only",
         [](size_t i, SoakSample& s) {
             // Set-ups 0 to 14 end at 56 s. If they were counted, the heap would seem to grow from
             // 2 MB to 4 MB and the run would fail.
             if (i < 15) {
                 s.objects = 5;
                 s.heapBytes -= 2 * kMb;
                 s.rssKb -= 8 * 1024;
             }
         },
         limits(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = judgeSoak(run(c.shape), c.limits);
        if (c.problem) {
            EXPECT_FALSE(v.ok());
            // A missing complaint may mean an empty list, on which front() is undefined, so the
            // message tests for that first.
            EXPECT_TRUE(mentions(v.problems, c.problem)) << (v.problems.empty() ? "" : v.problems.front());
        } else {
            EXPECT_TRUE(v.ok()) << (v.problems.empty() ? "" : v.problems.front());
        }
        // Of the 200 set-ups, the 15 before 60 s drop out and the one at exactly 60 s stays, in
        // passing and failing runs alike.
        EXPECT_EQ(v.setups, 185u);  // set-ups from t = 60 s on
    }
}

TEST(SoakJudge, StartAndEndAreThePeaksOfTheFirstAndLastQuarterAndTheMemoryOfTheFirstAndLastSetUp) {
    auto samples = run([](size_t i, SoakSample& s) {
        // With 185 set-ups counted, a quarter is about 46, so number 20 lies in the first quarter
        // and number 198 in the last. One object more between the two peaks is enough to be
        // reported.
        s.objects = i == 20 ? 30 : (i == 198 ? 31 : 13);
        s.heapBytes = 4 * kMb + i;
        s.rssKb = 16000 + static_cast<long>(i);
    });
    auto v = judgeSoak(samples, limits());
    EXPECT_EQ(v.start.objects, 30u);
    EXPECT_EQ(v.end.objects, 31u);
    EXPECT_TRUE(mentions(v.problems, "objects grew from 30 to 31"));
    EXPECT_EQ(v.start.time, 60.0);
    // Memory is read from single set-ups, not peaks: number 15 is the first one counted and number
    // 199 the last.
    EXPECT_EQ(v.start.heapBytes, 4 * kMb + 15);
    EXPECT_EQ(v.end.heapBytes, 4 * kMb + 199);
    EXPECT_EQ(v.end.rssKb, 16199);
}

TEST(SoakJudge, ARunWithTooFewQuestionsAfterTheWarmUpFails) {
    // With no set-up or just one after the warm-up there is no pair to compare, and such a run
    // must fail instead of passing for lack of evidence.
    for (size_t kept : {0u, 1u}) {
        auto samples = run([](size_t, SoakSample&) {});
        samples.resize(15 + kept);  // set-ups only up to t = 56 s, plus `kept` after the warm-up
        auto v = judgeSoak(samples, limits());
        EXPECT_FALSE(v.ok()) << kept;
        EXPECT_TRUE(mentions(v.problems, "nothing to compare")) << kept;
    }
}

}  // namespace
