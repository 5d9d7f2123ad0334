// A bubble round over time: the spawn timeline of the numbered bubbles and
// the decoys with a seeded clock, the end by count and what each game's
// spawners do after it, and the flight of a bubble and of a decoy from the
// spawn point through lift and drift to their removal.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/games/bubbles/bubble_world.hpp"

namespace {

using bubbletest::GameRow;
using bubbletest::World;
using tapwise::BubbleGame;

constexpr double kEps = 1e-6;

bool near(double a, double b) {
    return std::fabs(a - b) < kEps;
}

/** What one round did, frame by frame, from its set-up to a while after its end. */
struct Timeline {
    double setupAt = 0;
    std::vector<double> bubbles, decoys;  // spawn times
    double endAt = -1;                    // the frame the round stopped spawning
    bool allCollidersOffAtEnd = false;
    int liveSlotsBeyond20 = 0;
    std::vector<int> slotsFilled;  // the slot of each bubble right after its spawn
    double groupGoneAt = -1;
};

/**
 * Sets up a round of `row` in category 2 with `seed` and steps until `tail`
 * seconds after its end by count. Once the round has ended the category is
 * set to one that starts nothing, so the loop's next question leaves the
 * game alone.
 */
Timeline record(World& w, const GameRow& row, uint32_t seed, double tail = 6.0) {
    Timeline t;
    w.setCategory(2);
    BubbleGame& g = w.setUp(row, seed);
    t.setupAt = w.run->time();
    int seenBubbles = 0, seenDecoys = 0;
    const double limit = t.setupAt + 90;
    while (w.run->time() < limit) {
        w.run->frames(1);
        while (g.numBobbles > seenBubbles) {
            t.bubbles.push_back(w.run->time());
            if (bubbletest::alive(g.bobbles[static_cast<size_t>(seenBubbles)]))
                t.slotsFilled.push_back(seenBubbles);
            ++seenBubbles;
        }
        while (g.numBobblesFx > seenDecoys) {
            t.decoys.push_back(w.run->time());
            ++seenDecoys;
        }
        if (t.endAt < 0 && !g.timerBool) {
            t.endAt = w.run->time();
            w.setCategory(bubbletest::kNoCategory);
            t.allCollidersOffAtEnd = true;
            for (auto& h : g.bobbles)
                if (bubbletest::alive(h) && bubbletest::colliderOn(h.get())) t.allCollidersOffAtEnd = false;
            for (int i = BubbleGame::kRoundBubbles; i < BubbleGame::kSlots; ++i)
                if (g.bobbles[static_cast<size_t>(i)]) ++t.liveSlotsBeyond20;
        }
        if (t.endAt >= 0 && t.groupGoneAt < 0 && !g.bobbleGroup) t.groupGoneAt = w.run->time();
        if (t.endAt >= 0 && w.run->time() >= t.endAt + tail) break;
    }
    return t;
}

/** How many decoys the game adds after its end by count in category 2 (its spawner's last wake-up). */
int decoysAfterCountEnd(const std::string& game) {
    return game == "EvenNumberGame" || game == "LessNumberGame" ? 0 : 1;
}

TEST(BubbleRound, SpawnTimelineEndsByCountAfterTwentyBubbles) {
    std::set<int> waitsSeen;
    uint32_t seed = 11;
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        World w;
        const Timeline t = record(w, row, seed++);
        BubbleGame& g = w.game(row);

        // Nothing at set-up; the first numbered bubble after 3 or 4 whole seconds, then 3 or 4 apart.
        ASSERT_EQ(t.bubbles.size(), 20u);
        double previous = t.setupAt;
        for (double at : t.bubbles) {
            const double gap = at - previous;
            const int whole = static_cast<int>(std::lround(gap));
            EXPECT_TRUE(near(gap, whole)) << "a wait of " << gap << " s";
            EXPECT_TRUE(whole == 3 || whole == 4) << "a wait of " << gap << " s";
            waitsSeen.insert(whole);
            previous = at;
        }
        EXPECT_EQ(g.numBobbles, 20);
        std::vector<int> slots;
        for (int i = 0; i < 20; ++i) slots.push_back(i);
        EXPECT_EQ(t.slotsFilled, slots);
        EXPECT_EQ(t.liveSlotsBeyond20, 0);

        // The count end comes in the frame of the twentieth bubble, 60 to 80 s after set-up; that bubble
        // and every other one still flying lose their colliders at once.
        EXPECT_TRUE(near(t.endAt, t.bubbles.back()));
        EXPECT_GE(t.endAt - t.setupAt, 60 - kEps);
        EXPECT_LE(t.endAt - t.setupAt, 80 + kEps);
        EXPECT_TRUE(t.allCollidersOffAtEnd);

        // Decoys every 2 s from 2 s on while the round spawns. The spawner's wake-up at or after the end
        // adds one more (a tie with the twentieth bubble included: the numbered spawner runs first), except
        // in the even and less games, whose count end stops both spawners at once.
        const long roundSeconds = std::lround(t.endAt - t.setupAt);
        int before = 0, after = 0;
        for (size_t k = 0; k < t.decoys.size(); ++k) {
            EXPECT_TRUE(near(t.decoys[k], t.setupAt + 2.0 * static_cast<double>(k + 1))) << "decoy " << k;
            if (t.decoys[k] < t.endAt - kEps) {
                ++before;
            } else {
                EXPECT_LE(t.decoys[k], t.endAt + 2 + kEps);
                ++after;
            }
        }
        EXPECT_EQ(before, static_cast<int>((roundSeconds - 1) / 2));
        EXPECT_EQ(after, decoysAfterCountEnd(row.className));
        EXPECT_LE(g.numBobblesFx, 41);
        EXPECT_FALSE(g.spawnerRunning());
        EXPECT_FALSE(g.decoySpawnerRunning());

        // Category 2: no pop-up; the round's group goes 5 s after the end and the next question is asked
        // then.
        EXPECT_FALSE(g.menuGroup);
        EXPECT_TRUE(near(t.groupGoneAt, t.endAt + 5)) << "gone at the end of the frame 5 s after";
        ASSERT_EQ(w.decideTimes.size(), 1u);
        EXPECT_TRUE(near(w.decideTimes[0], t.endAt + 5));
    }
    EXPECT_EQ(waitsSeen, (std::set<int>{3, 4}));
}

TEST(BubbleRound, TheSameSeedGivesTheSameRound) {
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        Timeline a, b;
        std::vector<std::string> labelsA, labelsB;
        {
            World w;
            a = record(w, row, 7, 0.1);
            for (auto& h : w.game(row).bobbles)
                if (h) labelsA.push_back(bubbletest::textOf(h));
        }
        {
            World w;
            b = record(w, row, 7, 0.1);
            for (auto& h : w.game(row).bobbles)
                if (h) labelsB.push_back(bubbletest::textOf(h));
        }
        ASSERT_EQ(a.bubbles.size(), b.bubbles.size());
        for (size_t i = 0; i < a.bubbles.size(); ++i)
            EXPECT_TRUE(near(a.bubbles[i] - a.setupAt, b.bubbles[i] - b.setupAt));
        EXPECT_EQ(labelsA, labelsB);
    }
}

/** Per frame, where each tracked bubble or decoy is. */
struct Track {
    double spawn = -1, lastSeen = -1;
    tw::Vec3 spawnPos, spawnScale, lastPos;
    double liftEnd = -1, removed = -1;
    tw::Vec3 liftTarget;
    tw::Vec3 scaleAt5;
    bool scaleBelowOneBefore5 = false;
    std::string label;
    bool hasTouch = false, colliderOnAtSpawn = false;
};

/**
 * Steps a round of `row` (category 2, seeded) to 6 s after its end, tracking
 * every bubble and decoy and the completions the probe hears.
 */
void trackRound(World& w, const GameRow& row, uint32_t seed, std::map<int, Track>& bubbles,
                std::map<int, Track>& decoys) {
    w.setCategory(2);
    BubbleGame& g = w.setUp(row, seed);
    const tapwise::BubbleVariant& v = g.variant();
    double end = -1;
    size_t heard = 0;
    const auto follow = [&](std::array<tw::Handle<tw::GameObject>, BubbleGame::kSlots>& slots, int count,
                            std::map<int, Track>& tracks, bool numbered) {
        const double now = w.run->time();
        for (int i = 0; i < count; ++i) {
            Track& t = tracks[i];
            tw::GameObject* o = slots[static_cast<size_t>(i)].get();
            if (!o || o->destroyed()) continue;
            if (t.spawn < 0) {
                t.spawn = now;
                t.spawnPos = o->transform().position();
                t.spawnScale = o->transform().localScale();
                t.label = bubbletest::textOf(o);
                t.hasTouch = o->getComponent<tapwise::NewTouch>() != nullptr;
                t.colliderOnAtSpawn = bubbletest::colliderOn(o);
            }
            t.lastSeen = now;
            t.lastPos = o->transform().position();
            if (numbered && near(now, t.spawn + 5)) t.scaleAt5 = o->transform().localScale();
            if (numbered && now < t.spawn + 5 - kEps && o->transform().localScale().x < 1.f)
                t.scaleBelowOneBefore5 = true;
        }
    };
    while (w.run->time() < 200) {
        w.run->frames(1);
        if (end < 0 && !g.timerBool) {
            end = w.run->time();
            w.setCategory(bubbletest::kNoCategory);
        }
        follow(g.bobbles, g.numBobbles, bubbles, true);
        follow(g.bobblesFx, g.numBobblesFx, decoys, false);
        for (; heard < w.probe().calls.size(); ++heard) {
            const auto& c = w.probe().calls[heard];
            if (c.method == v.completeTween) {
                bubbles[c.index].liftEnd = c.time;
                bubbles[c.index].liftTarget = g.bobbles[static_cast<size_t>(c.index)]->transform().position();
            } else if (c.method == v.completeTweenFx) {
                decoys[c.index].liftEnd = c.time;
                decoys[c.index].liftTarget =
                    g.bobblesFx[static_cast<size_t>(c.index)]->transform().position();
            } else if (c.method == v.completeDelete) {
                bubbles[c.index].removed = c.time;
            } else if (c.method == v.completeDeleteFx) {
                decoys[c.index].removed = c.time;
            } else {
                ADD_FAILURE() << "a completion of another game came: " << c.method;
            }
        }
        if (end >= 0 && w.run->time() > end + 6) break;
    }
}

TEST(BubbleRound, BubblesRiseGrowDriftAndGoAfter38SecondsDecoysAfter25) {
    uint32_t seed = 40;
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        World w(bubbletest::kNoCategory, /*withProbe=*/true);
        std::map<int, Track> bubbles, decoys;
        trackRound(w, row, seed++, bubbles, decoys);
        const tapwise::BubbleVariant& v = w.game(row).variant();

        int fullFlights = 0;
        for (auto& [i, t] : bubbles) {
            SCOPED_TRACE("bubble " + std::to_string(i));
            // From the spawn point, invisible, with a tap handler of this game and a number.
            EXPECT_EQ(t.spawnPos, tw::Vec3(9, 2, 0));
            EXPECT_EQ(t.spawnScale, tw::Vec3(0, 0, 1));
            EXPECT_TRUE(t.hasTouch);
            EXPECT_NE(t.label, "");
            if (t.liftEnd < 0) continue;  // went with the round's group before its lift ended
            // Lift: 8 s to a point between x 5 and 8.65 and y 3 and 6; full size after 5 s.
            EXPECT_TRUE(near(t.liftEnd, t.spawn + 8));
            EXPECT_GE(t.liftTarget.x, 5.f);
            EXPECT_LE(t.liftTarget.x, 8.65f);
            EXPECT_GE(t.liftTarget.y, 3.f);
            EXPECT_LE(t.liftTarget.y, 6.f);
            EXPECT_EQ(t.scaleAt5, tw::Vec3(1, 1, 1));
            EXPECT_TRUE(t.scaleBelowOneBefore5);
            if (t.removed < 0) continue;
            // Drift: 30 s to x -5 at a new height between 3 and 6, then removed.
            ++fullFlights;
            EXPECT_TRUE(near(t.removed, t.spawn + 38));
            EXPECT_TRUE(near(t.lastSeen, t.removed - 1.0 / 30))
                << "gone at the end of the frame its drift ends";
            EXPECT_NEAR(t.lastPos.x, -5.f, 1e-3f);
            EXPECT_GE(t.lastPos.y, 3.f - 1e-3f);
            EXPECT_LE(t.lastPos.y, 6.f + 1e-3f);
        }
        EXPECT_GE(fullFlights, 3);

        int fullDecoys = 0;
        float lowestDrift = 10.f;
        for (auto& [i, t] : decoys) {
            SCOPED_TRACE("decoy " + std::to_string(i));
            // Half size from its first frame, no number, no tap handler, but the template's collider.
            EXPECT_EQ(t.spawnPos, tw::Vec3(9, 2, 0));
            EXPECT_EQ(t.spawnScale, tw::Vec3(0.5f, 0.5f, 0));
            EXPECT_EQ(t.label, "");
            EXPECT_FALSE(t.hasTouch);
            EXPECT_TRUE(t.colliderOnAtSpawn);
            if (t.liftEnd < 0) continue;
            EXPECT_TRUE(near(t.liftEnd, t.spawn + 5));
            EXPECT_GE(t.liftTarget.x, 5.f);
            EXPECT_LE(t.liftTarget.x, 8.65f);
            EXPECT_GE(t.liftTarget.y, 3.f);
            EXPECT_LE(t.liftTarget.y, 6.f);
            if (t.removed < 0) continue;
            ++fullDecoys;
            EXPECT_TRUE(near(t.removed, t.spawn + 25));
            EXPECT_NEAR(t.lastPos.x, -5.f, 1e-3f);
            EXPECT_GE(t.lastPos.y, v.decoyDriftYFrom - 1e-3f);
            EXPECT_LE(t.lastPos.y, v.decoyDriftYTo + 1e-3f);
            lowestDrift = std::min(lowestDrift, t.lastPos.y);
        }
        EXPECT_GE(fullDecoys, 20);
        // Only the positive game's decoys may drift below the band of the numbered bubbles.
        if (std::string(row.className) == "PositiveNumberGame")
            EXPECT_LT(lowestDrift, 3.f);
        else
            EXPECT_GE(lowestDrift, 3.f - 1e-3f);
    }
}

TEST(BubbleRound, NoSpawnWithoutTheSpawnPointAndEveryRoundStartsAfresh) {
    const GameRow& row = bubbletest::games()[1];  // odd
    World w;
    BubbleGame& g = w.setUp(row, 3);
    w.run->advance(9);
    ASSERT_GE(g.numBobbles, 2);
    // The spawn point goes (as with the round's group): the spawners wake but make nothing.
    tw::destroy(g.musicBox.get());
    w.run->frames(1);
    const int bubbles = g.numBobbles, decoys = g.numBobblesFx;
    w.run->advance(10);
    EXPECT_EQ(g.numBobbles, bubbles);
    EXPECT_EQ(g.numBobblesFx, decoys);
    EXPECT_TRUE(g.spawnerRunning());
    EXPECT_TRUE(g.decoySpawnerRunning());

    // A new set-up replaces the arrays, counters, group and spawners.
    tw::destroy(g.bobbleGroup.get());
    w.run->frames(1);
    w.setUp(row, 4);
    EXPECT_EQ(g.numBobbles, 0);
    EXPECT_EQ(g.numBobblesFx, 0);
    EXPECT_EQ(bubbletest::liveCount(g.bobbles), 0);
    EXPECT_TRUE(bubbletest::alive(g.bobbleGroup));
    EXPECT_TRUE(g.timerBool);
    w.run->advance(2.0 + 1e-3);
    EXPECT_EQ(g.numBobblesFx, 1) << "one decoy spawner only";
}

}  // namespace
