// Synonyms and antonyms: the draw of the kind, the right slot and four rows
// (never row c, never two balloons with one word), the rise from -5 to 3.5
// with its staggered starts, taps taken only once the fourth balloon has
// arrived, a wrong tap that fades its balloon, and the right tap's pop and
// the end 3 s later.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/games/words/word_world.hpp"

namespace {

using tapwise::NewTouch;
using tapwise::SynAntonyms;
using wordtest::World;

// These tests use the number twice: as the slot of the right balloon, and as the table row that
// must not be shown.
int rightSlot(World& w) {
    return w.slot().correctAnswer;
}

/** Counts the taps that reached a tap handler while it lives. */
struct TapCounter {
    // The listener keeps `this`, so a counter must stay where it was made. A copy would not be
    // counted by the event and would unsubscribe the same token a second time.
    TapCounter() : token(NewTouch::OnAnswerTapped.subscribe([this](NewTouch&, bool) { ++taps; })) {}
    ~TapCounter() { NewTouch::OnAnswerTapped.unsubscribe(token); }
    // Declared before token, so it is set to 0 before the constructor subscribes.
    int taps = 0;
    tw::EventToken token;
};

TEST(Balloons, RiseFromBelowAndTakeTapsOnlyOnceTheFourthHasArrived) {
    World w;
    auto& g = w.setUp<SynAntonyms>(5);
    const double t0 = w.run->time();
    TapCounter counter;
    for (int i = 0; i < 4; ++i) {
        tw::GameObject* b = g.balloon(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parent(), g.balloonGroup.get());
        EXPECT_EQ(b->transform().position(),
                  (tw::Vec3{SynAntonyms::kBalloonX[static_cast<size_t>(i)], -5.f, 0}));
        // During the rise the balloon has no tap handler at all. Its box is on the whole time, so
        // it is the missing component that makes an early tap do nothing.
        EXPECT_EQ(b->getComponent<NewTouch>(), nullptr);
    }
    EXPECT_EQ(g.balloonGroup->name, "balloon Group");

    // The exponential ease-out of the 2 s rise: balloon 0 after 1 s.
    w.runUntil(t0 + 1.0);
    // Halfway through the rise the ease gives 1 - 2^-5 = 0.96875, so y is -5 + 8.5 * 0.96875,
    // about 3.234: almost at the top after half the time.
    EXPECT_NEAR(g.balloon(0)->transform().position().y, -5.f + 8.5f * (1.f - std::pow(2.f, -5.f)), 1e-3);
    w.tap(g.balloon(0));  // during the rise: nothing happens
    EXPECT_EQ(counter.taps, 0);
    EXPECT_TRUE(wordtest::boxOn(g.balloon(0)));
    w.runUntil(t0 + 2.0);
    EXPECT_EQ(g.balloon(0)->transform().position().y, 3.5f) << "exactly at the end of its 2 s";
    EXPECT_LT(g.balloon(3)->transform().position().y, 3.5f);
    EXPECT_EQ(g.balloon(3)->transform().position().x, SynAntonyms::kBalloonX[3]);
    // Balloon 3 arrives last, at 2.3 s. The handlers are checked one frame before that and again
    // at that moment, which pins down when they are added.
    w.runUntil(t0 + 2.3 - tw::HeadlessRunner::kFrame);
    EXPECT_EQ(g.balloon(3)->getComponent<NewTouch>(), nullptr);
    w.runUntil(t0 + 2.3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.balloon(i)->transform().position().y, 3.5f);
        auto* touch = g.balloon(i)->getComponent<NewTouch>();
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->currentGame, "synAntonyms");
        EXPECT_EQ(touch->answerNumber, i);
    }
    // A tap now does reach a handler, which also shows that the zero counted during the rise was
    // not the counter failing to listen.
    w.tap(g.balloon(rightSlot(w)));
    EXPECT_EQ(counter.taps, 1);
}

TEST(Balloons, FourDifferentRowsAndWordsNeverRowCAndTheQuestionNamesTheAskedWord) {
    World w;
    auto& g = w.game<SynAntonyms>();
    std::set<std::string> kinds;
    std::set<int> rightSlots;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        w.setUp<SynAntonyms>(seed);
        SCOPED_TRACE(seed);
        const int c = rightSlot(w);
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 3);
        rightSlots.insert(c);
        kinds.insert(g.findText);
        // ranType picks the table: below 3 it is the 44 antonym rows, otherwise the 35 synonym
        // rows.
        EXPECT_EQ(g.findText, g.ranType < 3 ? "Antonym" : "Synonym");
        EXPECT_EQ(g.words.size(), g.ranType < 3 ? 44u : 35u);
        std::set<int> rows;
        std::set<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            const int row = g.numWords[static_cast<size_t>(i)];
            EXPECT_NE(row, c) << "row c is never shown";
            rows.insert(row);
            const std::string word = gametest::textOf(g.balloon(i));
            // numWords leads from the slot to its row. Column 1 of that row is the word on the
            // balloon; column 0 is the word the question asks about, used for slot c below.
            EXPECT_EQ(word, SynAntonyms::upper(g.words[static_cast<size_t>(row)][1]));
            shown.insert(word);
        }
        EXPECT_EQ(rows.size(), 4u);
        // Different rows are not enough, as two rows may hold the same word in column 1. A second
        // balloon with the right word would be judged wrong.
        EXPECT_EQ(shown.size(), 4u) << "no twin of the right word";
        const std::string asked =
            SynAntonyms::upper(g.words[static_cast<size_t>(g.numWords[static_cast<size_t>(c)])][0]);
        EXPECT_EQ(tapwise::QuestionManager::tmp->text, "What is the " + g.findText + " of '" + asked + "' ?");
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path,
                  "audio/questions/find-the-" + g.findText + "-of");
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart2->path, "audio/" + g.findText + "/" + asked);
        // Each question is taken down and given a frame before the next seed sets up its own.
        g.destroyObjects();
        w.run->frames(1);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Antonym", "Synonym"}));
    EXPECT_EQ(rightSlots, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(SynAntonyms::upper("Under"), "UNDER");
    EXPECT_EQ(SynAntonyms::upper("under"), "UNDER");
}

TEST(Balloons, AWrongTapFadesItsBalloonWhereItIsAndTheQuestionWaitsForTheRightOne) {
    World w;
    auto& g = w.setUp<SynAntonyms>(11);
    w.run->advance(2.4);
    const int c = rightSlot(w);
    int wrongTaps = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == c) continue;
        SCOPED_TRACE(i);
        tw::GameObject* b = g.balloon(i);
        w.audio().clearEvents();
        w.tap(b);
        ++wrongTaps;
        EXPECT_EQ(wordtest::spriteColour(b), (tw::Color{1, 1, 1, 0}));
        EXPECT_EQ(wordtest::textColour(b), (tw::Color{1, 1, 1, 0}));
        EXPECT_FALSE(wordtest::boxOn(b));
        EXPECT_EQ(b->transform().position(),
                  (tw::Vec3{SynAntonyms::kBalloonX[static_cast<size_t>(i)], 3.5f, 0}))
            << "it does not drop";
        EXPECT_EQ(w.mascotState(), "No");
        EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/negative/"), 1);
        EXPECT_EQ(w.clips("AudioFx"), (std::vector<std::string>{"audio/fx/mini-wrong"}));
        // One splash is found on each pass although each wrong tap makes one, so the splash before
        // must have gone during the 1.1 s wait.
        const auto splashes = w.named("SplatCheapDrops(Clone)");
        ASSERT_EQ(splashes.size(), 1u);
        // The splash appears 1 above the balloon: 3.5 + 1 = 4.5.
        EXPECT_EQ(splashes[0]->transform().position(), (tw::Vec3{b->transform().position().x, 4.5f, 0}));
        w.tap(b);  // faded: takes no further tap
        EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/negative/"), 1);
        w.run->advance(1.1);
        EXPECT_EQ(w.mascotState(), "Idle");
    }
    EXPECT_EQ(wrongTaps, 3);
    EXPECT_TRUE(w.questionOvers.empty()) << "the question waits for the right balloon";
    EXPECT_TRUE(wordtest::boxOn(g.balloon(c)));
}

TEST(Balloons, TheRightTapPopsItsBalloonAndTheQuestionEnds3SecondsLater) {
    World w;
    auto& g = w.setUp<SynAntonyms>(23);
    w.run->advance(2.4);
    const int c = rightSlot(w);
    // A handle and not a bare pointer, because the balloon is destroyed below and the handle can
    // then be asked whether it still exists. The position is copied for the same reason.
    const tw::Handle<tw::GameObject> right = g.balloon(c);
    const tw::Vec3 at = right->transform().position();
    w.audio().clearEvents();
    // The tap is followed by a single frame, so the boxes can be read while the right balloon is
    // still there; it is gone one frame later.
    w.engine().system<tw::PointerSystem>().tapObject(right.get());
    w.run->frames(1);
    const double t0 = w.run->time();
    // All four boxes go off, so neither a second tap on the answer nor a late tap on another
    // balloon can count.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(wordtest::boxOn(g.balloon(i))) << i;
    w.run->frames(1);
    EXPECT_FALSE(right) << "the right balloon is gone";
    const auto splashes = w.named("SplatCheapDrops(Clone)");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0]->transform().position(), (tw::Vec3{at.x, at.y + 1, at.z}));
    EXPECT_EQ(splashes[0]->getComponent<tw::ParticleSystem>()->effectiveStartColor(), tw::Color::red());
    const auto blasts = w.named("Confetti2DBlastGreen(Mobile)(Clone)");
    ASSERT_EQ(blasts.size(), 1u);
    // The confetti takes x and y from the balloon but has a depth of its own, 2.5; the splash
    // keeps the balloon's z.
    EXPECT_EQ(blasts[0]->transform().position(), (tw::Vec3{at.x, at.y + 1, 2.5f}));
    // The game's praise and right sound, then the tap handler's, in one frame.
    std::vector<double> praise;
    for (const auto& e : w.startsOf("QuestionAudio"))
        if (wordtest::startsWith(e.clip, "audio/positive/")) praise.push_back(e.time);
    ASSERT_EQ(praise.size(), 2u);
    EXPECT_DOUBLE_EQ(praise[0], praise[1]);
    EXPECT_EQ(w.clips("AudioFx"), (std::vector<std::string>{"audio/fx/correct", "audio/fx/correct"}));
    EXPECT_EQ(w.mascotState(), "Yes");
    EXPECT_EQ(w.finishes, 1);
    for (int i = 0; i < 4; ++i)
        if (i != c) {
            EXPECT_TRUE(wordtest::alive(g.balloon(i))) << "the others stay";
        }

    // Half a second beyond the expected end, so a second one close behind it would be caught as
    // well.
    w.runUntil(t0 + 3.5);
    ASSERT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    EXPECT_NEAR(w.questionOverTimes[0] - t0, 3.0, tw::HeadlessRunner::kFrame + 1e-6);
    EXPECT_EQ(w.decideTimes.size(), 1u);
    EXPECT_FALSE(g.balloonGroup);
}

TEST(Balloons, TheUnusedDestroyObjectsDuringTheRiseLeavesNothingToTap) {
    World w;
    auto& g = w.setUp<SynAntonyms>(2);
    w.run->advance(1);
    g.destroyObjects();
    EXPECT_TRUE(w.run->logs().contains("Destroy fired"));
    EXPECT_EQ(w.decideTimes.size(), 1u);
    // Four seconds after the setup the 2.3 s mark is well past, when the fourth balloon would have
    // arrived and the handlers been added. None may turn up for a question that is gone.
    w.run->advance(3);
    EXPECT_FALSE(g.balloonGroup);
    EXPECT_TRUE(w.engine().findObjectsOfType<NewTouch>().empty());
    EXPECT_TRUE(w.questionOvers.empty());
}

}  // namespace
