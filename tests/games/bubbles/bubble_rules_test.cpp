// What each of the six games asks and which numbers fit: the rule table, the
// number ranges (0 is neither positive nor negative, the greater and less
// games never show N), the round's set-up per game, and the bubbles of a live
// round agreeing with the rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "tests/games/bubbles/bubble_world.hpp"

namespace {

using bubbletest::GameRow;
using bubbletest::World;
using tapwise::BubbleGame;
using tapwise::BubbleVariant;

// Ties the class names used in the tables below to the rule tables of the games. The map is built
// on the first call and then shared by the tests. Look-ups go through at(), which throws on an
// unknown name, so a misspelt game in a table fails its test instead of being skipped.
const std::map<std::string, const BubbleVariant*>& variants() {
    static const std::map<std::string, const BubbleVariant*> v{
        {"EvenNumberGame", &tapwise::kEvenNumberGameVariant},
        {"OddNumberGame", &tapwise::kOddNumberGameVariant},
        {"PositiveNumberGame", &tapwise::kPositiveNumberGameVariant},
        {"NegativeNumberGame", &tapwise::kNegativeNumberGameVariant},
        {"GreaterNumberGame", &tapwise::kGreaterNumberGameVariant},
        {"LessNumberGame", &tapwise::kLessNumberGameVariant},
    };
    return v;
}

// Asks the static rule directly, so no World, round or random draw is involved.
TEST(BubbleRules, WhichNumbersFit) {
    struct Case {
        const char* game;
        int n, threshold;
        bool fits;
    };
    // The rows sit on the edges of each rule: both ends of the 1 to 59 range for even and odd, the
    // step from -1 over 0 to 1 for the sign games, and N-1, N and N+1 for the threshold games.
    // With N = 25, 26 fits only the greater game, 24 only the less game, and 25 neither. Games
    // without N pass 0 as the threshold.
    const Case cases[] = {
        {"EvenNumberGame", 2, 0, true},        {"EvenNumberGame", 58, 0, true},
        {"EvenNumberGame", 1, 0, false},       {"EvenNumberGame", 59, 0, false},
        {"OddNumberGame", 1, 0, true},         {"OddNumberGame", 59, 0, true},
        {"OddNumberGame", 2, 0, false},        {"OddNumberGame", 58, 0, false},
        {"PositiveNumberGame", 1, 0, true},    {"PositiveNumberGame", 59, 0, true},
        {"PositiveNumberGame", 0, 0, false},   {"PositiveNumberGame", -1, 0, false},
        {"PositiveNumberGame", -60, 0, false}, {"NegativeNumberGame", -1, 0, true},
        {"NegativeNumberGame", -60, 0, true},  {"NegativeNumberGame", 0, 0, false},
        {"NegativeNumberGame", 1, 0, false},   {"GreaterNumberGame", 26, 25, true},
        {"GreaterNumberGame", 25, 25, false},  {"GreaterNumberGame", 24, 25, false},
        {"GreaterNumberGame", -60, 10, false}, {"LessNumberGame", 24, 25, true},
        {"LessNumberGame", -60, 39, true},     {"LessNumberGame", 25, 25, false},
        {"LessNumberGame", 26, 25, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BubbleGame::fits(*variants().at(c.game), c.n, c.threshold), c.fits)
            << c.game << " n=" << c.n << " N=" << c.threshold;
}

// Checks the drawn numbers by sampling: 60000 draws for each game, counted by value. The limits
// hold for a fixed seed, so a change in how many random values a draw uses can shift the counts.
TEST(BubbleRules, NumberRangesOfEachGame) {
    struct Range {
        const char* game;
        int lowest, highest;  // every value in between is drawn, and nothing outside
    };
    const Range ranges[] = {
        {"EvenNumberGame", 1, 59},       {"OddNumberGame", 1, 59},       {"PositiveNumberGame", -60, 59},
        {"NegativeNumberGame", -60, 59}, {"GreaterNumberGame", -60, 59}, {"LessNumberGame", -60, 59},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.game);
        const BubbleVariant& v = *variants().at(r.game);
        // Seeding inside the loop gives each game the same starting state, whatever the order of
        // the table or the tests run before.
        tw::Random::seed(1234);
        std::map<int, int> seen;
        int belowOne = 0;
        for (int k = 0; k < 60000; ++k) {
            // N runs through 10 to 39 in turn: k = 0 gives 10, k = 29 gives 39 and k = 30 gives 10
            // again, so each N is used 2000 times.
            const int threshold = v.hasThreshold() ? 10 + k % 30 : 0;
            const int n = BubbleGame::drawNumber(v, threshold);
            ++seen[n];
            if (v.hasThreshold()) {
                EXPECT_NE(n, threshold) << "a bubble never shows N";
                belowOne += n < 1 ? 1 : 0;
            }
        }
        // The map is ordered by key, so its first and last entries are the smallest and largest
        // number drawn. In the threshold games -60 can come only from a redraw, about 8 times in
        // the whole run, so the lower end is the check most dependent on the seed.
        EXPECT_EQ(seen.begin()->first, r.lowest);
        EXPECT_EQ(seen.rbegin()->first, r.highest);
        if (!v.hasThreshold()) {
            EXPECT_EQ(static_cast<int>(seen.size()), r.highest - r.lowest + 1) << "every value can come";
        } else {
            // Only a redraw (the first draw hit N) gives a number below 1: about 1 draw in 59 has one,
            // and half of those fall below 1.
            EXPECT_GT(belowOne, 350);
            // 60000 / 59 is about 1017 redraws, and 61 of the 120 values from -60 to 59 lie below
            // 1, which makes roughly 520. The two bounds leave wide room around that.
            EXPECT_LT(belowOne, 700);
        }
    }
}

// Sets up each game with eight seeds, a new World every time, and looks at the state before any
// time has passed: question, clips, log, group, counters and spawners.
TEST(BubbleRules, RoundSetUpOfEachGame) {
    struct Expect {
        const char* game;
        const char* question;  // greater and less: followed by N and " ?"
        const char* firstClip;
        bool speaksN;
        const char* extraLine;  // debug line at set-up, or empty
    };
    const Expect expects[] = {
        {"EvenNumberGame", "Pop the even number", "audio/questions/pop-bubble-even-number", false, ""},
        {"OddNumberGame", "Pop the odd number", "audio/questions/pop-bubble-odd-number", false, ""},
        {"PositiveNumberGame", "Pop the positive numbers", "audio/questions/pop-bubble-positive-number",
         false, ""},
        {"NegativeNumberGame", "Pop the negative numbers", "audio/questions/pop-bubble-negative-number",
         false, ""},
        {"GreaterNumberGame", "Pop the numbers greater than ", "audio/questions/pop-bubbles-greater-than",
         true, ""},
        {"LessNumberGame", "Pop the numbers less than ", "audio/questions/pop-bubbles-less-than", true,
         "True BOol"},
    };
    // Gathers N over all rounds of the two threshold games. Both use the same eight seeds and can
    // therefore draw the same values, so the final check asks for just five different ones.
    std::set<int> thresholds;
    for (const auto& row : bubbletest::games()) {
        const Expect* e = nullptr;
        for (const auto& x : expects)
            if (std::string(x.game) == row.className) e = &x;
        // Rows are matched by class name, not by position, so a game without an entry in the table
        // stops the test here before the pointer is used.
        ASSERT_NE(e, nullptr);
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            SCOPED_TRACE(std::string(row.className) + " seed " + std::to_string(seed));
            World w;
            // These must be set before the set-up, which builds the counter texts from them. 7 and
            // 2 have to reappear in the labels, and the 3 in the answer slot has to be overwritten
            // with 0.
            w.score().correctAnswer = 7;  // counters carried over from earlier rounds
            w.score().lives = 2;
            w.slot().correctAnswer = 3;
            // Cleared so that the debug line counted further down can come only from this set-up.
            w.run->logs().clear();
            BubbleGame& g = w.setUp(row, seed);

            std::string question = e->question;
            if (e->speaksN) {
                EXPECT_GE(g.numberOne, 10);
                EXPECT_LE(g.numberOne, 39);
                thresholds.insert(g.numberOne);
                // With N = 25 the greater game must show "Pop the numbers greater than 25 ?".
                question += std::to_string(g.numberOne) + " ?";
            }
            EXPECT_EQ(tapwise::QuestionManager::tmp->text, question);
            EXPECT_EQ(w.slot().correctAnswer, 0) << "every fitting bubble's answerNumber";
            const auto clips = w.audio().startedClips("QuestionAudio");
            ASSERT_FALSE(clips.empty());
            EXPECT_EQ(clips.back(), e->firstClip);
            // The first clip has been started by now, while the number clip is held in
            // questionPart2. A null there is compared as an empty string, which is what the games
            // without N must leave.
            EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart2
                          ? tapwise::QuestionAnswerAudio::questionPart2->path
                          : std::string(),
                      e->speaksN ? "audio/numbers/" + std::to_string(g.numberOne) : std::string());
            EXPECT_EQ(w.run->logs().count("True BOol"), std::string(e->extraLine).empty() ? 0 : 1);

            // The round's group: the spawn point and the two counters, showing what NumberScore holds.
            ASSERT_TRUE(bubbletest::alive(g.bobbleGroup));
            EXPECT_EQ(g.bobbleGroup->name, "bobble group");
            EXPECT_EQ(g.bobbleGroup->transform().position(), tw::Vec3(0, 0, 0));
            ASSERT_TRUE(bubbletest::alive(g.musicBox));
            EXPECT_EQ(g.musicBox->name, "musicBox");
            EXPECT_EQ(g.musicBox->parent(), g.bobbleGroup.get());
            EXPECT_EQ(g.musicBox->transform().position(), tw::Vec3(9, 2, 0));
            auto* box = g.musicBox->getComponent<tw::SpriteRenderer>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->sortingOrder, 1);
            EXPECT_EQ(box->sprite, g.spriteList.at(0));
            struct Counter {
                tw::GameObject* obj;
                tw::Vec3 at;
                const char* text;
            };
            for (const Counter& c : {Counter{g.scorePopped.get(), {1.6f, 1.6f, 0}, "Popped : 7"},
                                     Counter{g.lives.get(), {6.5f, 1.6f, 0}, "Lives : 2"}}) {
                // The handles were turned into raw pointers when the list was built, so a counter
                // that was not created arrives here as null and must stop the test before it is
                // used.
                ASSERT_NE(c.obj, nullptr);
                EXPECT_EQ(c.obj->parent(), g.bobbleGroup.get());
                EXPECT_EQ(c.obj->transform().position(), c.at);
                auto* t = c.obj->getComponent<tw::TextMesh>();
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->text, c.text);
                EXPECT_EQ(t->alignment, tw::TextAlign::Left);
                EXPECT_EQ(t->rectSize.x, 2.5f);
                EXPECT_EQ(t->color, tw::Color::black());
                EXPECT_EQ(t->fontSize, 7.f);
                EXPECT_TRUE(t->autoSize);
            }
            // The spawners are running but have made nothing yet, since each waits before its
            // first spawn.
            EXPECT_EQ(g.numBobbles, 0);
            EXPECT_EQ(g.numBobblesFx, 0);
            EXPECT_TRUE(g.timerBool);
            EXPECT_TRUE(g.spawnerRunning());
            EXPECT_TRUE(g.decoySpawnerRunning());
        }
    }
    EXPECT_GE(thresholds.size(), 5u) << "N is drawn anew for each round";
}

// Plays one round of each game and inspects every numbered bubble in the frame it appears,
// comparing its label, its tap handler and the rule with each other.
TEST(BubbleRules, BubblesOfALiveRoundFollowTheRule) {
    uint32_t seed = 90;
    for (const auto& row : bubbletest::games()) {
        SCOPED_TRACE(row.className);
        World w;
        BubbleGame& g = w.setUp(row, seed++);
        const BubbleVariant& v = g.variant();
        w.run->logs().clear();
        int checked = 0, fitting = 0;
        std::vector<std::string> numbers;
        // The round ends itself by clearing timerBool; the time limit only keeps a round that
        // never ends from hanging the test.
        while (g.timerBool && w.run->time() < 100) {
            // The count from before the frame marks which bubbles are new. The twentieth bubble
            // ends the round in its own frame, but it is still checked because the loop condition
            // is read again only afterwards.
            const int before = g.numBobbles;
            w.run->frames(1);
            for (int i = before; i < g.numBobbles; ++i) {
                tw::GameObject* b = g.bobbles[static_cast<size_t>(i)].get();
                ASSERT_NE(b, nullptr);
                auto* touch = b->getComponent<tapwise::NewTouch>();
                ASSERT_NE(touch, nullptr);
                EXPECT_EQ(touch->currentGame, row.tapKey);
                EXPECT_EQ(touch->numberBtn, i);
                auto* label = b->getComponentInChildren<tw::TextMesh>();
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->color, tw::Color::red());
                // stoi throws on a label without a number but accepts a plus sign, leading zeros
                // or trailing text; turning the number back into text catches those.
                const int n = std::stoi(label->text);
                EXPECT_EQ(label->text, std::to_string(n)) << "decimal, with a minus sign when negative";
                // 0 marks a fitting bubble, matching the slot's correctAnswer, and 1 a wrong one:
                // in the odd game 7 carries 0 and 8 carries 1.
                EXPECT_EQ(touch->answerNumber, BubbleGame::fits(v, n, g.numberOne) ? 0 : 1) << "n=" << n;
                if (v.hasThreshold()) {
                    EXPECT_NE(n, g.numberOne);
                }
                if (v.rule == BubbleVariant::Rule::Even || v.rule == BubbleVariant::Rule::Odd) {
                    EXPECT_GE(n, 1);
                    EXPECT_LE(n, 59);
                }
                fitting += touch->answerNumber == 0 ? 1 : 0;
                numbers.push_back(label->text);
                ++checked;
            }
        }
        EXPECT_EQ(checked, 20);
        // Both kinds must occur, or the rule would be tested on one side only. This rests on the
        // fixed seeds, as twenty random numbers could all be of one kind.
        EXPECT_GT(fitting, 0);
        EXPECT_LT(fitting, 20);
        // Only the negative game writes each number to the debug log as it is drawn.
        std::vector<std::string> numberLines;
        // Keeps lines made only of digits and minus signs, such as "-12". Empty lines are ruled
        // out first because they would pass the search as well.
        for (const auto& line : w.run->logs().lines())
            if (!line.empty() && line.find_first_not_of("-0123456789") == std::string::npos)
                numberLines.push_back(line);
        // Comparing whole lists also checks the order and that no number is logged twice or left
        // out.
        EXPECT_EQ(numberLines, v.logsNumber ? numbers : std::vector<std::string>{});
    }
}

// All six games sit on one object and are called by method name, so a name shared by two games
// would make one bubble's completion act in both.
TEST(BubbleRules, EachGameAnswersOnlyItsOwnCompletionNames) {
    World w;
    std::set<std::string> names;
    for (const auto& row : bubbletest::games()) {
        const BubbleVariant& v = w.game(row).variant();
        EXPECT_EQ(v.tapKey, row.tapKey);
        EXPECT_EQ(w.game(row).typeName(), row.className);
        for (auto name : {v.completeTween, v.completeDelete, v.completeTweenFx, v.completeDeleteFx}) {
            EXPECT_TRUE(names.insert(std::string(name)).second) << name << " is shared";
            // A call by name on "GameManager" reaches this game alone (and logs that the slot is empty).
            EXPECT_EQ(w.manager().callMethod(name, {}), 1) << name;
            // The count shows that exactly one game knows the name, and the check after it that
            // this is the game whose variant lists it.
            int answering = 0;
            for (const auto& other : bubbletest::games()) answering += w.game(other).hasMethod(name) ? 1 : 0;
            EXPECT_EQ(answering, 1) << name;
            EXPECT_TRUE(w.game(row).hasMethod(name));
        }
    }
    // Six games with four names each.
    EXPECT_EQ(names.size(), 24u);
}

}  // namespace
