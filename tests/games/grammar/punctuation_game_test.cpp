// The punctuation game: the mark copies wait in a row under the sentence and
// take a drag only once it is shown; a copy let go near an open slot of its
// mark fills it, any other drop gives the wrong signal once per open slot it
// missed and leaves the copy where it was let go, still grabbable; the last
// mark sends one point 3 s later, then the sentence goes and the loop is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/text.hpp"
#include "tests/games/grammar/grammar_world.hpp"

namespace {

using grammartest::colliderCentre;
using grammartest::colorOf;
using grammartest::textOf;
using grammartest::World;
using tapwise::PunctuationGame;

const tw::Color kClear{0, 0, 0, 0}, kBlack{0, 0, 0, 1};

/** Row 4: "We have a pet cat , fish , and bird ." (commas at 5 and 7, the full stop at 10). */
constexpr int kRow4 = 4;

int startsOf(World& w, const std::string& clip) {
    const auto started = w.audio().startedClips();
    return static_cast<int>(std::count(started.begin(), started.end(), clip));
}

/** Drags copy `num` by its collider so that its position ends at `to` (world). */
void dragCopyTo(World& w, PunctuationGame& g, int num, tw::Vec3 to) {
    tw::GameObject* c = g.copy(num);
    ASSERT_NE(c, nullptr);
    const tw::Vec3 grab = colliderCentre(c);
    const tw::Vec3 by = to - c->transform().position();
    w.drag(grab, grab + tw::Vec3{by.x, by.y, 0});
}

tw::Vec3 slotAt(PunctuationGame& g, int j) {
    return g.word(j)->transform().position();
}

float distance(tw::Vec3 a, tw::Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/** The judgements the loop hears of (what the simulator counts as right= and wrong=). */
struct Judged {
    std::vector<bool> said;
    tw::EventToken token;
    Judged() {
        token = tapwise::QuestionGame::OnAnswerJudged.subscribe(
            [this](tapwise::QuestionGame&, bool right) { said.push_back(right); });
    }
    ~Judged() { tapwise::QuestionGame::OnAnswerJudged.unsubscribe(token); }
};

TEST(PunctuationGame, CopiesWaitInARowAndTakeNoDragUntilTheSentenceIsShown) {
    World w;
    PunctuationGame& g = w.setUpRow<PunctuationGame>(14, kRow4, false);
    int frames = 0;
    while (!g.copy(5)) {
        ASSERT_LT(frames++, 60);
        w.run->frames(1);
    }
    ASSERT_FALSE(g.answering()) << "still building";
    // A press on the first copy while the sentence is being built, held until it is shown.
    const tw::Vec3 before = g.copy(5)->transform().position();
    w.pointer().press(tw::PointerSystem::worldToScreen(before));
    while (!g.answering()) {
        ASSERT_LT(frames++, 60);
        EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(g.groupGame.get()), 0.f);
        for (int i = 0; i < g.tempLength; ++i) {
            if (tw::GameObject* word = g.word(i)) {
                EXPECT_EQ(word->getComponent<tw::BoxCollider2D>(), nullptr) << i;
            }
            if (tw::GameObject* c = g.copy(i)) {
                EXPECT_EQ(c->getComponent<tapwise::DragScript>(), nullptr) << i;
            }
        }
        w.run->frames(1);
    }
    w.pointer().move(tw::PointerSystem::worldToScreen(before + tw::Vec3{1, 1, 0}));
    w.run->frames(1);
    w.pointer().release(tw::PointerSystem::worldToScreen(before + tw::Vec3{1, 1, 0}));
    w.run->frames(1);
    EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(g.groupGame.get()), 1.f);
    EXPECT_FALSE(w.run->logs().contains("sticker placed")) << "the early press grabbed nothing";
    EXPECT_EQ(g.totalAnswer, 3);
    EXPECT_EQ(g.topLineWordCount, 6);
    EXPECT_EQ(g.bottomLineWordCount, 5);
    // Slots: transparent, with their collider on; words: black.
    for (int i = 0; i < g.tempLength; ++i) {
        const bool slot = i == 5 || i == 7 || i == 10;
        EXPECT_EQ(colorOf(g.word(i)), slot ? kClear : kBlack) << i;
        EXPECT_TRUE(tapwise::grammar::colliderOn(g.word(i))) << i;
        EXPECT_EQ(g.copy(i) != nullptr, slot) << i;
    }
    // The copies: the marks in sentence order at -200, 0, 200 under the sentence, font 90, black,
    // colliders twice their text, drag handles naming their slot, drawn after every word.
    const int slots[] = {5, 7, 10};
    const float xs[] = {-200, 0, 200};
    tw::GameObject* group = g.groupGame.get();
    for (int k = 0; k < 3; ++k) {
        tw::GameObject* c = g.copy(slots[k]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(textOf(c), k < 2 ? "," : ".");
        EXPECT_FLOAT_EQ(c->transform().localPosition().x, xs[k]);
        EXPECT_FLOAT_EQ(c->transform().localPosition().y, -200.f);
        EXPECT_EQ(tapwise::grammar::textOf(c)->fontSize, 90);
        EXPECT_EQ(colorOf(c), kBlack);
        const tw::Vec2 size = tapwise::grammar::sizeOf(c);
        auto* box = c->getComponent<tw::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->size.x, 2 * size.x);
        EXPECT_FLOAT_EQ(box->size.y, 2 * size.y);
        EXPECT_FLOAT_EQ(box->offset.x, size.x / 2);
        ASSERT_NE(c->getComponent<tapwise::DragScript>(), nullptr);
        EXPECT_EQ(c->getComponent<tapwise::DragScript>()->spriteNumber, slots[k]);
        const auto kids = group->children();
        const auto at = std::find(kids.begin(), kids.end(), c) - kids.begin();
        EXPECT_GE(at, static_cast<long>(kids.size()) - 3) << "copies are drawn over the words";
    }
}

TEST(PunctuationGame, ACopyLetGoNearTheSecondCommaFillsItAfterOneWrongSignalForTheFirst) {
    World w;
    PunctuationGame& g = w.setUpRow<PunctuationGame>(14, kRow4);
    const tw::Vec3 target = slotAt(g, 7) + tw::Vec3{0.4f, 0, 0};
    ASSERT_GE(distance(target, slotAt(g, 5)), 0.5f);
    w.audio().clearEvents();
    w.run->logs().clear();
    Judged judgedBefore;
    dragCopyTo(w, g, 5, target);  // the first comma's copy, into the second comma's gap
    EXPECT_EQ(judgedBefore.said, std::vector<bool>{true}) << "one drop, one judgement: right";

    EXPECT_EQ(startsOf(w, "audio/fx/mini-wrong"), 1) << "once, for the first comma's slot";
    EXPECT_EQ(startsOf(w, "audio/fx/correct"), 1);
    const auto& moods = w.mascot().history();
    ASSERT_GE(moods.size(), 2u);
    EXPECT_EQ(moods[moods.size() - 2], "No");
    EXPECT_EQ(moods.back(), "Yes");
    EXPECT_EQ(g.copy(5), nullptr) << "the copy is used up";
    EXPECT_EQ(colorOf(g.word(7)), kBlack);
    EXPECT_FALSE(tapwise::grammar::colliderOn(g.word(7)));
    EXPECT_TRUE(tapwise::grammar::colliderOn(g.word(5))) << "the first comma's slot stays open";
    EXPECT_EQ(g.CorrectPick, 1);
    EXPECT_TRUE(w.run->logs().contains("sticker placed"));
    EXPECT_TRUE(w.run->logs().contains("7 disable"));
    int judged = 0;
    for (const auto& line : w.run->logs().lines()) judged += line.rfind(", , True ", 0) == 0;
    EXPECT_EQ(judged, 2) << "one line per open comma slot considered";

    // The other comma copy fills the first slot; a drop on the filled one has no effect on it.
    dragCopyTo(w, g, 7, slotAt(g, 7));
    EXPECT_NE(g.copy(7), nullptr) << "the filled slot takes nothing";
    EXPECT_EQ(colorOf(g.word(7)), kBlack);
    dragCopyTo(w, g, 7, slotAt(g, 5) + tw::Vec3{0, -0.3f, 0});
    EXPECT_EQ(g.copy(7), nullptr);
    EXPECT_EQ(g.CorrectPick, 2);
}

TEST(PunctuationGame, AFarDropLeavesTheCopyWhereItWasLetGoAndItCanBeGrabbedAgainOverAWord) {
    World w;
    PunctuationGame& g = w.setUpRow<PunctuationGame>(14, kRow4);
    // Onto the word "pet" (index 3), far from both comma slots.
    tw::GameObject* pet = g.word(3);
    const tw::Vec3 onPet = colliderCentre(pet) - tw::Vec3{0.1f, 0, 0};
    ASSERT_GE(distance(onPet, slotAt(g, 5)), 0.5f);
    w.audio().clearEvents();
    Judged judged;
    dragCopyTo(w, g, 5, onPet);
    EXPECT_EQ(judged.said, std::vector<bool>{false}) << "one wrong answer, not one per slot";
    tw::GameObject* c = g.copy(5);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->transform().position().x, onPet.x, 0.02f) << "it stays where it was let go";
    EXPECT_NEAR(c->transform().position().y, onPet.y, 0.02f);
    EXPECT_EQ(startsOf(w, "audio/fx/mini-wrong"), 2) << "once per open comma slot";
    EXPECT_EQ(startsOf(w, "audio/fx/correct"), 0);
    EXPECT_EQ(w.mascot().history().back(), "No");
    EXPECT_EQ(g.CorrectPick, 0);

    // It lies over "pet", whose collider is on: a press there still grabs the copy.
    EXPECT_EQ(w.pointer().pick(tw::PointerSystem::worldToScreen(colliderCentre(c))), c);
    dragCopyTo(w, g, 5, slotAt(g, 5));
    EXPECT_EQ(g.copy(5), nullptr);
    EXPECT_EQ(colorOf(g.word(5)), kBlack);

    // A tap on a copy in its row, no drag between, is a drop there: one wrong signal per open "." slot.
    w.audio().clearEvents();
    w.tap(g.copy(10));
    EXPECT_EQ(startsOf(w, "audio/fx/mini-wrong"), 1);
    EXPECT_NE(g.copy(10), nullptr);
    EXPECT_FLOAT_EQ(g.copy(10)->transform().localPosition().x, 200.f);
}

TEST(PunctuationGame, TheLastMarkSendsOnePointThreeSecondsLaterThenTheSentenceGoesAndTheLoopGoesOn) {
    World w;
    PunctuationGame& g = w.setUpRow<PunctuationGame>(14, 3);  // "Who let the cat out of the cage ?"
    ASSERT_EQ(g.totalAnswer, 1);
    tw::GameObject* group = g.groupGame.get();
    std::vector<tw::Handle<tw::GameObject>> objects;  // the words (the copy goes when it is placed)
    for (int i = 0; i < g.tempLength; ++i) objects.emplace_back(g.word(i));
    bool presentAtThePoint = false, goneAtTheDecide = false;
    auto over = w.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value&) {
        presentAtThePoint =
            std::none_of(objects.begin(), objects.end(), [](auto& h) { return !h || h->destroyed(); });
    });
    auto decide = tapwise::GameDecider::OnDecide.subscribe([&](tapwise::GameDecider&) {
        goneAtTheDecide =
            std::all_of(objects.begin(), objects.end(), [](auto& h) { return !h || h->destroyed(); });
    });

    w.audio().clearEvents();
    dragCopyTo(w, g, 8, slotAt(g, 8));
    const double placedAt = w.run->time();
    EXPECT_FALSE(g.answering());
    EXPECT_EQ(w.finishes, 1);
    const auto voices = w.audio().startedClips("QuestionAudio");
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices.back().rfind("audio/positive/positive-", 0), 0u) << "a praise clip";

    w.run->frames(grammartest::framesOf(3.0) - 2);
    EXPECT_TRUE(w.questionOvers.empty());
    w.run->frames(3);
    ASSERT_EQ(w.questionOvers.size(), 1u);
    EXPECT_NEAR(w.questionOvers[0] - placedAt, 3.0, 0.05);
    EXPECT_FLOAT_EQ(w.questionOverValues[0], 1.f);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"QUESTIONOVER", "decide"}));
    EXPECT_TRUE(presentAtThePoint) << "the point comes first";
    EXPECT_TRUE(goneAtTheDecide) << "the sentence is gone before the next question";
    w.run->frames(1);
    EXPECT_TRUE(group->children().empty());
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(group), 0.f);
    w.run->advance(5);
    EXPECT_EQ(w.questionOvers.size(), 1u);
    EXPECT_EQ(w.decides, 1);
    w.engine().dispatcher().remove(over);
    tapwise::GameDecider::OnDecide.unsubscribe(decide);

    // The uncalled public end: at once, no point, the sentence gone.
    w.setUpRow<PunctuationGame>(14, 0);
    w.run->logs().clear();
    g.destroyObjects();
    EXPECT_TRUE(w.run->logs().contains("Destroy fired"));
    EXPECT_EQ(w.decides, 2);
    w.run->frames(1);
    EXPECT_TRUE(group->children().empty());
    EXPECT_EQ(w.questionOvers.size(), 1u);
}

TEST(PunctuationGame, TheDrawReachesEveryRow) {
    World w;
    std::vector<bool> seen(14, false);
    for (uint32_t seed = 1; seed < 400; ++seed) {
        tw::Clock::pinSeed(seed);
        w.game<PunctuationGame>().SetupQuestion();
        tw::Clock::pinSeed(std::nullopt);
        seen[static_cast<size_t>(w.game<PunctuationGame>().numArray)] = true;
        w.game<PunctuationGame>().destroyObjects();
        w.run->frames(1);
    }
    for (size_t r = 0; r < seen.size(); ++r) EXPECT_TRUE(seen[r]) << "row " << r;
}

}  // namespace
