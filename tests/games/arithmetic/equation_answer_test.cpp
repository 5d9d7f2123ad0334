// The life of an equation question after a tap: the reveal, the spin and the
// burst, the sounds, the mascot, the timings, and one recorded order of
// messages and calls per class (the addition game's menu point arrives one
// ad check late); the mends for a renamed question-mark box and a short
// sprite list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/tween.hpp"
#include "tests/games/arithmetic/arithmetic_world.hpp"

namespace {

using arithtest::World;
using tapwise::EquationGame;

// One row per game class, so a single test body can run over all four; setUp hides the concrete
// type behind an EquationGame reference.
struct ClassCase {
    const char* name;
    std::function<EquationGame&(World&, uint32_t)> setUp;
    // True when any of the three boxes may be the hidden one, chosen by ranMissing; false means
    // the result box, index 2, is hidden.
    bool missing;
    /** After the menu tap, in the order they come. */
    std::vector<std::string> menuOrder;
};

// Wraps the templated World::setUp in one plain function type, so that rows for different classes
// fit in the same vector.
template <class G>
std::function<EquationGame&(World&, uint32_t)> setUpOf() {
    // The return type has to be spelled out: a lambda without it would deduce a value and drop the
    // reference.
    return [](World& w, uint32_t seed) -> EquationGame& { return w.setUp<G>(seed); };
}

// Built on the first call and shared by the tests below. The order of the rows matters, because
// the destroyObjects test pairs its own table with this one by index.
const std::vector<ClassCase>& classes() {
    static const std::vector<ClassCase> cases{
        {"MathAddGame", setUpOf<tapwise::MathAddGame>(), false, {"decide", "check", "QUESTIONOVER"}},
        {"MathMinusGame", setUpOf<tapwise::MathMinusGame>(), false, {"QUESTIONOVER", "decide", "check"}},
        {"MathAddMissingGame",
         setUpOf<tapwise::MathAddMissingGame>(),
         true,
         {"QUESTIONOVER", "decide", "check"}},
        {"MathMiniusMissingGame",
         setUpOf<tapwise::MathMiniusMissingGame>(),
         true,
         {"QUESTIONOVER", "decide", "check"}},
    };
    return cases;
}

int countPrefix(const std::vector<std::string>& clips, const std::string& prefix) {
    // rfind with start 0 can match at the very beginning only, so this is a starts-with test;
    // "audio/positive/positive-" counts whichever praise clip was drawn.
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

std::vector<tw::GameObject*> bursts(World& w) {
    std::vector<tw::GameObject*> out;
    // Objects already marked destroyed are skipped even if the engine still lists them, so an
    // empty result means that no burst is live.
    for (auto* o : w.engine().objects())
        if (o->name == "Confetti2DBlastGreen(Mobile)(Clone)" && !o->destroyed()) out.push_back(o);
    return out;
}

TEST(EquationAnswer, RightTapRevealsTheNumberSpinsTheButtonAndBurstsAtIt) {
    for (const auto& c : classes()) {
        // Several seeds, because the right button's slot and, in the missing games, the hidden box
        // depend on the draw.
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            World w;
            EquationGame& g = c.setUp(w, seed);
            tw::GameObject* buttons[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
            tw::GameObject* right = buttons[g.ranPlace];
            // Ties the two ways of finding the right button together: ranPlace, 0 to 3 for btn1 to
            // btn4, and the world's own lookup.
            ASSERT_EQ(w.rightButton(), right);
            tw::GameObject* boxes[3] = {g.obj1.get(), g.obj2.get(), g.answerObjt.get()};
            // In the missing games ranMissing 0 picks the left operand, 1 the right operand and 2
            // the result; the plain games use index 2 every time.
            tw::GameObject* hidden = boxes[c.missing ? g.ranMissing : 2];
            // Setting up has already started the spoken question on the same channel, so the log
            // is emptied to count just what the tap plays.
            w.audio().clearEvents();

            w.tap(right);
            // The reveal is an exchange of alpha: the hidden box turns opaque white, while the
            // cover and its question-mark child turn transparent but stay in the scene.
            EXPECT_EQ(arithtest::spriteOf(hidden)->color, tw::Color(1, 1, 1, 1));
            EXPECT_EQ(arithtest::textMeshOf(hidden)->color, tw::Color(1, 1, 1, 1));
            EXPECT_EQ(arithtest::spriteOf(g.objMissing.get())->color.a, 0.f);
            EXPECT_EQ(
                arithtest::spriteOf(&g.objMissing->transform().find("question-mark")->gameObject())->color.a,
                0.f);
            // All four buttons lose their collider, the right one too, so no further tap can land
            // on them while the solved question waits to end.
            for (auto* b : buttons) EXPECT_FALSE(arithtest::colliderOn(b));
            EXPECT_GT(tw::Tween::count(right), 0);
            // Exactly one tween, on the tapped button; the three others must not move.
            for (auto* b : buttons) EXPECT_EQ(tw::Tween::count(b), b == right ? 1 : 0);
            auto blast = bursts(w);
            ASSERT_EQ(blast.size(), 1u);
            const tw::Vec3 at = right->transform().position();
            // The burst takes x and y from the button but has a fixed depth of 2.5, whatever the
            // button's own z is.
            EXPECT_EQ(blast[0]->transform().position(), tw::Vec3(at.x, at.y, 2.5f));

            // Praise and the right sound start twice: once here, once by the tap handler.
            EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/positive/positive-"), 2);
            EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/correct"), 2);
            EXPECT_EQ(w.mascot().currentState(), "Yes");

            w.run->frames(arithtest::framesOf(0.3));
            EXPECT_TRUE(bursts(w).empty()) << "the blast lasts 0.3 s";
            // Some 0.4 s after the tap the button must have turned by more than one degree; fabs
            // accepts either direction.
            w.run->frames(arithtest::framesOf(0.1));
            EXPECT_GT(std::fabs(right->transform().localEulerAngles().z), 1.f) << "turning";
            EXPECT_EQ(w.ladder().correctAnswer, 1);
        }
    }
}

TEST(EquationAnswer, TimingsPointAndDestructionAtThreeSecondsNextSetUpAFifthOfASecondLaterIdleAfterOne) {
    // With a category given, the loop starts questions by itself, so this test never calls setUp
    // and can time the loop's next question too.
    World w(4);
    w.run->advance(0.2);
    ASSERT_EQ(w.setups.size(), 1u);
    tw::GameObject* group = w.run->find("Game Objects");
    ASSERT_NE(group, nullptr);
    // The group is destroyed during the test, so it is followed through a handle, which can still
    // be asked afterwards, and not through the raw pointer.
    tw::Handle<tw::GameObject> held(group);
    w.tap(w.rightButton());
    const double tapped = w.run->time();
    EXPECT_EQ(w.mascot().currentState(), "Yes");
    // Stops one frame short of a second, so the single frame that follows pins the change to Idle;
    // a timer one frame early or late fails here.
    w.run->frames(arithtest::framesOf(1.0) - 1);
    EXPECT_EQ(w.mascot().currentState(), "Yes");
    w.run->frames(1);
    EXPECT_EQ(w.mascot().currentState(), "Idle");
    // The same trick for the end of the question: 1 s has passed already, and 2 s less one frame
    // leads to the last frame before 3 s.
    w.run->frames(arithtest::framesOf(2.0) - 1);
    EXPECT_TRUE(w.questionOvers.empty());
    EXPECT_FALSE(held->destroyed());
    w.run->frames(1);
    ASSERT_EQ(w.questionOvers.size(), 1u);
    EXPECT_NEAR(w.questionOvers[0] - tapped, 3.0, 1e-6);
    EXPECT_EQ(w.questionOverValues[0], 1.f);
    // Either outcome is accepted: a handle already emptied, or an object marked destroyed but not
    // yet removed.
    EXPECT_TRUE(held.get() == nullptr || held->destroyed());
    w.run->advance(0.2);
    ASSERT_EQ(w.setups.size(), 2u);
    // The gap from the point to the next set-up is 0.1 s; the 0.2 s advance above merely leaves
    // room for it.
    EXPECT_NEAR(w.setupTimes[1] - w.questionOvers[0], 0.1, 1e-6);
}

TEST(EquationAnswer, WrongTapsPlayEncouragementTwiceNoAndIdleASecondAfterEach) {
    World w;
    w.setUp<tapwise::MathAddGame>(21);
    w.audio().clearEvents();
    tw::GameObject* first = w.wrongButton();
    // Copied before the tap, because the tapped button moves and the end of the test compares
    // against where it started.
    const tw::Vec3 start = first->transform().position();
    w.tap(first);
    EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/negative/negative-"), 2);
    EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/mini-wrong"), 2);
    EXPECT_EQ(w.mascot().currentState(), "No");
    // One frame is left for the tap itself: half a second less one frame, the tap's frame and
    // another half second less one frame end one frame short of a second after the first tap.
    w.run->frames(arithtest::framesOf(0.5) - 1);
    w.tap(w.wrongButton());  // half a second after the first
    EXPECT_EQ(w.mascot().currentState(), "No");
    w.run->frames(arithtest::framesOf(0.5) - 1);
    EXPECT_EQ(w.mascot().currentState(), "No");
    w.run->frames(1);
    EXPECT_EQ(w.mascot().currentState(), "Idle")
        << "1 s after the first wrong tap, cutting the second No short";
    // Lets the second tap's own timer run out as well.
    w.run->frames(arithtest::framesOf(0.5));
    const auto& history = w.mascot().history();
    // Guards the end() - 4 below, which needs at least four entries.
    ASSERT_GE(history.size(), 5u);
    // Two Idles in a row show that each wrong tap keeps its own timer: the second one fires
    // although the mascot has been idle since the first.
    EXPECT_EQ(std::vector<std::string>(history.end() - 4, history.end()),
              (std::vector<std::string>{"No", "No", "Idle", "Idle"}));
    // About 1.5 s after its tap the first button rests 6 units lower.
    EXPECT_NEAR(first->transform().position().y, start.y - 6.f, 1e-4) << "the tapped button sinks";
    EXPECT_EQ(w.ladder().correctAnswer, 0);
}

// One recorded order per class: the ordinary end sends the point before the loop's ad check; the menu's
// tap sends it before the check in three games and after it in MathAddGame, so there it counts one check
// late.
TEST(EquationAnswer, RecordedOrderOfPointsAndChecksPerClass) {
    for (const auto& c : classes()) {
        SCOPED_TRACE(c.name);
        World w(arithtest::kNoCategory, /*withAds=*/true);
        auto* ads = w.ads();
        ASSERT_NE(ads, nullptr);
        // Four right answers stay below the five that open the menu, so these rounds end in the
        // ordinary way.
        for (int i = 0; i < 4; ++i) {
            c.setUp(w, 60u + static_cast<uint32_t>(i));
            w.tap(w.rightButton());
            // Just past the end at 3 s, early enough that the round's three entries are in and
            // nothing more has come.
            w.run->advance(3.05);
        }
        // Four rounds with three entries each.
        ASSERT_EQ(w.journal.size(), 12u);
        for (size_t i = 0; i < 12; i += 3)
            EXPECT_EQ(std::vector<std::string>(w.journal.begin() + static_cast<long>(i),
                                               w.journal.begin() + static_cast<long>(i) + 3),
                      (std::vector<std::string>{"QUESTIONOVER", "decide", "check"}));
        // The fifth right answer opens the menu, so the journal must stay at 12.
        c.setUp(w, 70);
        w.tap(w.rightButton());
        w.run->advance(3.05);
        EXPECT_EQ(w.journal.size(), 12u) << "no point and no check while the menu shows";

        // One point short of an ad when the child taps the menu.
        ads->threshold = ads->points + 1.f;
        // Emptied so that the comparison sees just what the menu tap causes.
        w.journal.clear();
        w.tap(&w.menuButton("playagain")->gameObject());
        EXPECT_EQ(w.journal, c.menuOrder);
        const bool late = c.menuOrder.front() == "decide";
        // Four rounds have given 4 points and the threshold is now 5. With the point sent first
        // the check sees 5 and goes to the ad; with "decide" first it still sees 4.
        EXPECT_EQ(ads->pointsAtCheck.back(), late ? 4.f : 5.f);
        EXPECT_EQ(w.run->logs().count("toads"), late ? 0 : 1);
        // The log covers the whole world: four checks from the ordinary rounds, and a fifth where
        // the menu's check comes before its point.
        EXPECT_EQ(w.run->logs().count("not to ads"), late ? 5 : 4);
    }
}

// destroyObjects with a question on screen shows where each class destroys its group.
TEST(EquationAnswer, DestroyObjectsRunsTheStepsInEachClassesOrder) {
    // What must hold at the moment each of the two notifications arrives: whether the group is
    // already destroyed, and which of them comes first.
    struct Expect {
        const char* name;
        bool groupGoneAtPoint, groupGoneAtDecide;
        bool pointBeforeDecide;
    };
    // Matched with classes() by index, so both tables must keep the same order.
    const std::vector<Expect> expected{
        {"MathAddGame", true, true, false},
        {"MathMinusGame", true, true, true},
        {"MathAddMissingGame", false, true, true},
        {"MathMiniusMissingGame", false, true, true},
    };
    for (size_t k = 0; k < classes().size(); ++k) {
        const auto& c = classes()[k];
        SCOPED_TRACE(c.name);
        World w;
        EquationGame& g = c.setUp(w, 8);
        std::vector<std::string> order;
        // Taken before the call, so that the callbacks can ask about this very group while
        // destroyObjects is running.
        tw::Handle<tw::GameObject> group(g.allObject.get());
        auto token = w.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value&) {
            order.push_back(std::string("point:") + (group->destroyed() ? "gone" : "there"));
        });
        auto decide = tapwise::GameDecider::OnDecide.subscribe([&](tapwise::GameDecider&) {
            order.push_back(std::string("decide:") + (group->destroyed() ? "gone" : "there"));
        });
        g.destroyObjects();
        // OnDecide belongs to the class and not to the world, and the callback holds references to
        // locals of this loop pass; left subscribed, it would use them after they are gone.
        tapwise::GameDecider::OnDecide.unsubscribe(decide);
        w.engine().dispatcher().remove(token);
        const auto& e = expected[k];
        const std::string point = std::string("point:") + (e.groupGoneAtPoint ? "gone" : "there");
        const std::string dec = std::string("decide:") + (e.groupGoneAtDecide ? "gone" : "there");
        // MathAddMissingGame, for example, must give "point:there" and then "decide:gone",
        // MathAddGame "decide:gone" and then "point:gone".
        EXPECT_EQ(order, e.pointBeforeDecide ? (std::vector<std::string>{point, dec})
                                             : (std::vector<std::string>{dec, point}));
        EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
        // After a menu the group is gone already and nothing more is cleared.
        w.run->frames(1);
        // The log line is written even with no group left, hence a count of 2.
        g.destroyObjects();
        EXPECT_EQ(w.run->logs().count("Destroy fired"), 2);
    }
}

// A question-mark box whose template is named differently (so the scene-wide path finds nothing) used to
// stop the right answer half-way, leaving a question that never ended. Its own child is used instead; a
// box without any question mark only logs, once.
TEST(EquationAnswer, RenamedOrMarklessQuestionMarkBoxStillEndsTheQuestion) {
    struct Box {
        const char* label;
        bool withMark;
    };
    for (const Box box : {Box{"renamed", true}, Box{"no mark", false}}) {
        SCOPED_TRACE(box.label);
        // The callback edits the manager's components while the world is built, so the change is
        // in place before the first question.
        World w(arithtest::kNoCategory, false, [&](tw::GameObject& manager) {
            auto* g = manager.getComponent<tapwise::MathAddGame>();
            // The template is given as a name and a function that builds its root. withMark is
            // copied into that function, so it does not depend on the loop variable.
            g->missingPrefabs = {"mystery-box", [withMark = box.withMark](tw::GameObject& root) {
                                     root.addComponent<tw::SpriteRenderer>();
                                     if (withMark) {
                                         auto* m = root.engine().createObject("question-mark", &root);
                                         m->addComponent<tw::SpriteRenderer>();
                                     }
                                 }};
        });
        // Two questions, so that a message logged once per game can be told from one logged per
        // question.
        for (int i = 0; i < 2; ++i) {
            auto& g = w.setUp<tapwise::MathAddGame>(30u + static_cast<uint32_t>(i));
            w.tap(w.rightButton());
            if (box.withMark) {
                EXPECT_EQ(arithtest::spriteOf(&g.objMissing->transform().find("question-mark")->gameObject())
                              ->color.a,
                          0.f);
            }
            // The box itself must vanish in both variants, with or without a child to hide.
            EXPECT_EQ(arithtest::spriteOf(g.objMissing.get())->color.a, 0.f);
            EXPECT_EQ(w.ladder().correctAnswer, i + 1) << "the answer is counted";
            EXPECT_FALSE(arithtest::colliderOn(g.btn1.get()));
            w.run->advance(3.05);
            EXPECT_EQ(w.questionOvers.size(), static_cast<size_t>(i + 1)) << "the question ends";
        }
        EXPECT_EQ(
            w.run->logs().count("MathAddGame: the question-mark box has no \"question-mark\" sprite to hide"),
            box.withMark ? 0 : 1);
    }
}

TEST(EquationAnswer, ShortSpriteListLeavesTheSignsEmptyAndLogsOnce) {
    // Emptied before any question, so neither the sign (entry 0) nor the equals (entry 1) finds
    // its sprite.
    World w(arithtest::kNoCategory, false, [](tw::GameObject& manager) {
        manager.getComponent<tapwise::MathMinusGame>()->spriteList.clear();
    });
    for (int i = 0; i < 2; ++i) {
        auto& g = w.setUp<tapwise::MathMinusGame>(50u + static_cast<uint32_t>(i));
        // A null sprite is the expected result here; the rest of the loop shows that such a
        // question can still be answered and ends.
        EXPECT_EQ(arithtest::spriteOf(g.symbol.get())->sprite, nullptr);
        EXPECT_EQ(arithtest::spriteOf(g.equal.get())->sprite, nullptr);
        w.tap(w.rightButton());
        w.run->advance(3.05);
    }
    EXPECT_EQ(w.questionOvers.size(), 2u);
    // Each missing entry has its own message, logged once although two questions ran into it.
    EXPECT_EQ(w.run->logs().count("MathMinusGame: spriteList has no entry 0; that sign stays empty"), 1);
    EXPECT_EQ(w.run->logs().count("MathMinusGame: spriteList has no entry 1; that sign stays empty"), 1);
}

}  // namespace
