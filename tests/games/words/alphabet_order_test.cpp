// Alphabetical order: the column of seven cards, neighbours that swap while a
// card is dragged past them (one a frame) and glide into the freed slot, the
// glide home on release, the order test of slots 1 to 5 by first letters,
// the parked cards, and the solved question: five bursts a second apart, one
// "QUESTIONOVER" 3 s after the last, whatever is released meanwhile.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "engine/tween/tween.hpp"
#include "games/words/drag_alphabet.hpp"
#include "tests/games/words/word_world.hpp"

namespace {

using tapwise::AlphabetOrder;
using tapwise::DragAlphabet;
using wordtest::World;

std::string wordAt(AlphabetOrder& g, int slot) {
    return gametest::textOf(g.cardAt(slot));
}

// Slots 0 and 6 hold the parked cards and are left out. The result is read by current slot, so it
// follows each swap at once, even while a card is still gliding.
std::vector<std::string> inPlay(AlphabetOrder& g) {
    std::vector<std::string> out;
    for (int s = 1; s <= 5; ++s) out.push_back(wordAt(g, s));
    return out;
}

/** Drags the card in `slot` with the finger to just above the card now in slot `to` (or anywhere: `y`). */
void dragTo(World& w, AlphabetOrder& g, int slot, float y) {
    // The start is read before the drag because the card found in `slot` changes as soon as it
    // passes a neighbour. Keeping `from.x` makes the path straight up or down.
    const tw::Vec3 from = g.cardAt(slot)->transform().position();
    w.drag(from, {from.x, y, 0});
    w.run->advance(1.1);  // every glide is over
}
float justAbove(int slot) {
    return AlphabetOrder::posY[static_cast<size_t>(slot)] + 0.3f;
}

/** Moves a card past its neighbour without the finger (the parked places lie off the screen). */
int nudge(AlphabetOrder& g, int slot, int direction) {
    // Both cards are fetched before anything moves, since `cardAt` answers by current slot and
    // `dragRect` may swap them. `slot + direction` must stay within 0 to 6.
    tw::GameObject* c = g.cardAt(slot);
    tw::GameObject* n = g.cardAt(slot + direction);
    // Smaller slots lie higher, so direction -1 puts the card 0.05 above the neighbour and +1 puts
    // it 0.05 below. The neighbour's live height is used, so callers let its glide end before
    // nudging past it.
    const float y = n->transform().position().y + (direction < 0 ? 0.05f : -0.05f);
    c->transform().setPosition({AlphabetOrder::kColumnX, y, 0});
    // Only the drag step runs, with no release: the card stays 0.05 off its new slot and the order
    // is not tested. The returned slot equals the old one if no swap took place.
    g.dragRect(slot);
    return c->getComponent<DragAlphabet>()->rectId;
}

TEST(AlphabetQuestion, SevenCardsInTheColumnWithTheirWordsSlotsAndKeys) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(1);
    EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Arrange in alphabetical order");
    EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path, "audio/questions/arrange-alphabetical");
    EXPECT_FALSE(tapwise::QuestionAnswerAudio::questionPart2);
    const char* words[] = {"fast", "slow", "pull", "easy", "apple", "increase", "left"};
    // A key is the place of the first letter counted from a = 0: "fast" gives 5, "slow" 18,
    // "apple" 0.
    const int keys[] = {5, 18, 15, 4, 0, 8, 11};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        tw::GameObject* c = g.cardAt(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->parent(), g.rectGroup.get());
        EXPECT_EQ(c->transform().position(),
                  (tw::Vec3{5.12f, AlphabetOrder::posY[static_cast<size_t>(i)], 0}));
        EXPECT_EQ(gametest::textOf(c), words[i]);
        EXPECT_EQ(c->getComponent<DragAlphabet>()->rectId, i);
        EXPECT_EQ(c->getComponent<DragAlphabet>()->sortNum, keys[i]);
        EXPECT_TRUE(wordtest::boxOn(c));
    }
    // Capitals count like small letters. A word that starts with a digit, or an empty one, gets 0,
    // the same key as a word starting with "a".
    EXPECT_EQ(AlphabetOrder::sortKey("Zebra"), 25);
    EXPECT_EQ(AlphabetOrder::sortKey("7up"), 0);
    EXPECT_EQ(AlphabetOrder::sortKey(""), 0);
}

TEST(AlphabetDrag, ANeighbourGlidesIntoTheFreedSlotWhileTheCardStaysUnderTheFinger) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(1);
    tw::GameObject* easy = g.cardAt(3);
    tw::GameObject* pull = g.cardAt(2);
    const tw::Vec3 from = easy->transform().position();
    // From 4.2 the four moves reach 4.525, 4.85, 5.175 and 5.5, so only the last lies above pull's
    // 5.2. It stops short of slow in slot 1, so one swap is expected.
    const tw::Vec3 to{from.x, 5.5f, 0};
    w.pointer().press(tw::PointerSystem::worldToScreen(from));
    w.run->frames(1);
    for (int i = 1; i <= 4; ++i) {
        w.pointer().move(tw::PointerSystem::worldToScreen(tw::lerp(from, to, static_cast<float>(i) / 4.f)));
        w.run->frames(1);
    }
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"slow", "easy", "pull", "apple", "increase"}));
    EXPECT_EQ(easy->getComponent<DragAlphabet>()->rectId, 2);
    EXPECT_EQ(pull->getComponent<DragAlphabet>()->rectId, 3);
    EXPECT_GT(tw::Tween::count(pull), 0) << "pull glides at once";
    w.run->advance(1.1);  // still held
    EXPECT_NEAR(pull->transform().position().y, 4.2f, 1e-4);
    EXPECT_NEAR(easy->transform().position().y, 5.5f, 0.02f) << "easy stays under the finger";
    EXPECT_NEAR(easy->transform().position().x, 5.12f, 1e-5) << "up and down only";
    w.pointer().release(tw::PointerSystem::worldToScreen(to));
    // One frame lets the release be handled before the time for the glide is counted.
    w.run->frames(1);
    w.run->advance(1.05);
    EXPECT_NEAR(easy->transform().position().y, 5.2f, 1e-4) << "on release it glides into its slot";
    EXPECT_FALSE(g.solved);
    // The release logs the keys of slots 1 to 5 from the top: slow 18, easy 4, pull 15, apple 0,
    // increase 8.
    EXPECT_TRUE(w.run->logs().contains("18 4 15 0 8"));
}

TEST(AlphabetDrag, ACardDraggedFarPassesOneNeighbourAFrameInACascade) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(1);
    // increase, from slot 5 to the top of the column in one quick drag.
    dragTo(w, g, 5, justAbove(1));
    // The dragged card has passed apple, easy, pull and slow in turn. Each of them moved down by
    // one slot, so their own order is unchanged.
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"increase", "slow", "pull", "easy", "apple"}));
    // Three views of a slot have to agree after the cascade: the game's lookup, the card's own
    // `rectId` and the height where it came to rest.
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(g.cardAt(s)->getComponent<DragAlphabet>()->rectId, s);
        EXPECT_NEAR(g.cardAt(s)->transform().position().y, AlphabetOrder::posY[static_cast<size_t>(s)], 1e-4);
    }
    // The drag ends above slot 1 but short of slot 0, so neither parked card is drawn into the
    // swaps.
    EXPECT_EQ(wordAt(g, 0), "fast");
    EXPECT_EQ(wordAt(g, 6), "left");
}

TEST(AlphabetOrder, ListOneIsSolvedByDraggingTheCardsIntoOrder) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    // Play starts as slow, pull, easy, apple, increase. Moving apple from slot 4 to 1 pushes easy
    // down into slot 4, which is why the next drag starts from slot 4 again.
    g.setUpList(1);
    w.run->advance(3);
    dragTo(w, g, 4, justAbove(1));  // apple
    dragTo(w, g, 4, justAbove(2));  // easy
    dragTo(w, g, 5, justAbove(3));  // increase
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"apple", "easy", "increase", "slow", "pull"}));
    EXPECT_FALSE(g.solved);
    EXPECT_EQ(w.mascotState(), "Idle") << "a wrong order gives no signal";
    EXPECT_TRUE(w.clips("AudioFx").empty());
    EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/positive/"), 0);

    // Handles, because the cards are destroyed one by one below and a raw pointer could not be
    // asked whether its card is alive. Index 0 stays empty so that the index equals the slot.
    std::array<tw::Handle<tw::GameObject>, 6> cards{};
    const tw::Vec3 from = g.cardAt(5)->transform().position();
    // `dragTo` would not do here: its wait of 1.1 s would run past the first burst, which is due 1
    // s after the release.
    w.drag(from, {from.x, justAbove(4), 0});  // pull
    const double t0 = w.run->time();
    EXPECT_TRUE(g.solved);
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"apple", "easy", "increase", "pull", "slow"}));
    EXPECT_TRUE(w.run->logs().contains("0 4 8 15 18"));
    EXPECT_EQ(w.mascotState(), "Yes");
    EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/positive/"), 1);
    for (int s = 1; s <= 5; ++s) {
        // Taken after the last swap, so the handles follow the solved order, which is the order of
        // the bursts.
        cards[static_cast<size_t>(s)] = g.cardAt(s);
        EXPECT_FALSE(wordtest::boxOn(g.cardAt(s)));
    }
    EXPECT_TRUE(wordtest::boxOn(g.cardAt(0))) << "parked cards keep their colliders";
    EXPECT_TRUE(wordtest::boxOn(g.cardAt(6)));

    // The cards burst 1, 2, 3, 4 and 5 s after the release, top first, each with a blast and the right sound.
    for (int s = 1; s <= 5; ++s) {
        w.runUntil(t0 + s - 0.1);
        EXPECT_TRUE(wordtest::alive(cards[static_cast<size_t>(s)])) << s;
        // Cleared between the two checks, so the sound found afterwards belongs to this burst
        // alone.
        w.audio().clearEvents();
        w.runUntil(t0 + s + 0.05);
        EXPECT_FALSE(wordtest::alive(cards[static_cast<size_t>(s)])) << s;
        EXPECT_EQ(w.clips("AudioFx"), (std::vector<std::string>{"audio/fx/correct"})) << s;
    }
    EXPECT_EQ(w.finishes, 1);
    EXPECT_TRUE(g.cardAt(0) && g.cardAt(6)) << "the parked cards are not burst";
    w.runUntil(t0 + 8.5);
    ASSERT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    // The last burst comes at 5 s and the point 3 s later, so 8 s after the release, give or take
    // one frame.
    EXPECT_NEAR(w.questionOverTimes[0] - t0, 8.0, tw::HeadlessRunner::kFrame + 1e-6);
    EXPECT_EQ(w.decideTimes.size(), 1u);
    EXPECT_FALSE(g.rectGroup);
}

TEST(AlphabetOrder, ReleasesAfterTheOrderIsRightOnlySettleTheirCard) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(4);  // happy arrow low float sink
    int judged = 0;
    // The event is shared by all question games and the handler holds a reference to the local
    // `judged`, so it must be unsubscribed before the test ends.
    const auto token =
        tapwise::QuestionGame::OnAnswerJudged.subscribe([&](tapwise::QuestionGame&, bool right) {
            EXPECT_TRUE(right);
            ++judged;
        });
    dragTo(w, g, 2, justAbove(1));  // arrow
    dragTo(w, g, 4, justAbove(3));  // float
    // The order is now arrow, happy, float, low, sink, with keys 0 7 5 11 18. Only float and happy
    // are the wrong way round, and the next drag swaps them.
    EXPECT_FALSE(g.solved);
    const tw::Vec3 from = g.cardAt(3)->transform().position();
    w.drag(from, {from.x, justAbove(2), 0});
    const double t0 = w.run->time();
    ASSERT_TRUE(g.solved);
    w.run->logs().clear();

    // During the bursts: the parked cards are let go, the order is found right again.
    w.runUntil(t0 + 1.5);
    tw::GameObject* top = g.cardAt(0);
    top->transform().setPosition({AlphabetOrder::kColumnX, 9.f, 0});
    // An order test writes a line of keys to the log, so an unchanged line count shows that none
    // ran.
    const size_t lines = w.run->logs().lines().size();
    g.dropRect(0);
    g.dropRect(6);
    g.spinCorrect();
    EXPECT_EQ(w.run->logs().lines().size(), lines) << "no order test, no second solve";
    w.run->advance(1.05);
    EXPECT_NEAR(top->transform().position().y, 10.f, 1e-4) << "a release still settles the card";
    // The point is due at 8 s. Running on to 12 s leaves time for a second one to show up if the
    // calls above had started another ending.
    w.runUntil(t0 + 12);
    EXPECT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    EXPECT_EQ(w.decideTimes.size(), 1u);
    EXPECT_EQ(w.finishes, 1);
    EXPECT_EQ(judged, 1) << "one right answer; the wrong orders before it are not judged";
    tapwise::QuestionGame::OnAnswerJudged.unsubscribe(token);
}

TEST(AlphabetOrder, TwoWordsWithOneFirstLetterInPlayNeverPassUntilOneIsParkedAgain) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(3);  // laugh | high first after quick lower | slow
    // high goes above the parked laugh, which glides into play.
    EXPECT_EQ(nudge(g, 1, -1), 0);
    // The nudge left high 0.05 above its slot, and the release makes it glide to exactly 10.
    g.dropRect(0);
    w.run->advance(1.1);
    EXPECT_EQ(wordAt(g, 0), "high");
    EXPECT_NEAR(g.cardAt(0)->transform().position().y, 10.f, 1e-4) << "parked at height 10";
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"laugh", "first", "after", "quick", "lower"}));

    dragTo(w, g, 3, justAbove(1));  // after
    dragTo(w, g, 3, justAbove(2));  // first
    dragTo(w, g, 5, justAbove(4));  // lower
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"after", "first", "laugh", "lower", "quick"}));
    // laugh and lower both have key 11. The words are in true alphabetical order, but only first
    // letters are compared and each key must be greater than the one before.
    EXPECT_TRUE(w.run->logs().contains("0 5 11 11 16"));
    EXPECT_FALSE(g.solved) << "equal first letters never pass";

    // lower goes below the parked slow: after first laugh quick slow.
    EXPECT_EQ(nudge(g, 4, +1), 5);
    w.run->advance(1.1);
    EXPECT_EQ(nudge(g, 5, +1), 6);
    // Releasing a card in a parked slot tests the five in play as well. The test goes by slots,
    // not heights, so it passes with 0 5 11 16 18 although slow has had no time to glide into slot
    // 5.
    g.dropRect(6);
    EXPECT_EQ(inPlay(g), (std::vector<std::string>{"after", "first", "laugh", "quick", "slow"}));
    EXPECT_TRUE(g.solved);
}

TEST(AlphabetOrder, ATapWithoutAMoveTestsTheOrderToo) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(7);  // rabbit hat famous idea listen
    w.tap(g.cardAt(1));
    EXPECT_FALSE(g.solved);
    EXPECT_TRUE(w.run->logs().contains("17 7 5 8 11"));
    // Into order without a release: famous hat idea listen rabbit.
    int at = 3;
    // famous passes hat, then rabbit, and arrives in slot 1. That leaves rabbit in slot 2, from
    // where the second loop takes it down past hat, idea and listen.
    while (at > 1) {
        at = nudge(g, at, -1);
        w.run->advance(1.1);
    }
    at = 2;
    while (at < 5) {
        at = nudge(g, at, +1);
        w.run->advance(1.1);
    }
    ASSERT_EQ(inPlay(g), (std::vector<std::string>{"famous", "hat", "idea", "listen", "rabbit"}));
    EXPECT_FALSE(g.solved) << "only a release tests";
    w.tap(g.cardAt(3));
    EXPECT_TRUE(g.solved);
}

TEST(AlphabetDrag, APressOnAGlidingCardStopsItsGlide) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    g.setUpList(1);
    tw::GameObject* pull = g.cardAt(2);
    const tw::Vec3 from = g.cardAt(3)->transform().position();
    w.drag(from, {from.x, 5.5f, 0}, 2);  // easy passes pull, which glides down
    ASSERT_GT(tw::Tween::count(pull), 0);
    // Noted in mid-glide: the held card has to stay near this height instead of reaching its slot.
    const float y = pull->transform().position().y;
    w.pointer().press(tw::PointerSystem::worldToScreen(pull->transform().position()));
    w.run->frames(1);
    EXPECT_EQ(tw::Tween::count(pull), 0);
    w.run->frames(10);
    EXPECT_NEAR(pull->transform().position().y, y, 0.1f) << "held, it does not glide on under the finger";
    w.pointer().release(tw::PointerSystem::worldToScreen(pull->transform().position()));
    w.run->frames(1);
    w.run->advance(1.1);
    // The slot is read from the card itself, so the check holds whichever slot it has when it is
    // let go.
    EXPECT_NEAR(pull->transform().position().y,
                AlphabetOrder::posY[static_cast<size_t>(pull->getComponent<DragAlphabet>()->rectId)], 1e-4);
}

TEST(AlphabetQuestion, TheDrawReachesEveryList) {
    World w;
    auto& g = w.game<AlphabetOrder>();
    std::set<int> seen;
    // The loop stops as soon as all seven lists have been drawn; 300 seeds is only the limit.
    for (uint32_t seed = 1; seed <= 300 && seen.size() < 7; ++seed) {
        w.setUp<AlphabetOrder>(seed);
        ASSERT_GE(g.ranWordlist, 1);
        ASSERT_LE(g.ranWordlist, 7);
        seen.insert(g.ranWordlist);
        // The cards of this draw are removed, and a frame is run, before the next seed builds its
        // own.
        g.destroyObjects();
        w.run->frames(1);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(AlphabetQuestion, EveryListStartsInPlayWithFiveFirstLettersOutOfOrder) {
    for (const auto& list : AlphabetOrder::kWordLists) {
        std::set<int> letters;
        bool ordered = true;
        for (size_t s = 1; s <= 5; ++s) {
            // Five different letters mean that a strictly rising order can be reached without
            // bringing in a parked card. Parked words may share a letter with one in play, as
            // laugh and lower do in list 3.
            letters.insert(AlphabetOrder::sortKey(list[s]));
            if (s > 1)
                ordered = ordered && AlphabetOrder::sortKey(list[s]) > AlphabetOrder::sortKey(list[s - 1]);
        }
        EXPECT_EQ(letters.size(), 5u) << list[1];
        // A list already in order would be solved by the first tap, since any release tests it.
        EXPECT_FALSE(ordered) << list[1];
    }
}

}  // namespace
