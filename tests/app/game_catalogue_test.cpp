// The game catalogue and the scaffolding every game shares: the table itself,
// a made-up game that needs one class and one row, the end of a question in
// the orders the games use, the first-instance rule and the one drag.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/answer_vars.hpp"
#include "app/drag_handle.hpp"
#include "app/game_catalogue.hpp"
#include "app/game_decider.hpp"
#include "app/keep_first_instance.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "app/question_game.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "tests/app/app_test_support.hpp"
#include "tools/sim/drag_player.hpp"

namespace {

using tapwise::AnswerShape;
using tapwise::GameCatalogue;
using tapwise::GameRow;
using tapwise::TapArg;

// Checks the catalogue first as a plain table and then as a running system, where a row added for
// one scope is drawn by GameDecider and its taps reach the game through NewTouch. The later tests
// take the shared parts one at a time: the end steps of a question, the rule that keeps one
// instance, and the drag handle. Tests that run a scene build their own HeadlessRunner, and time
// moves only when they step it. Static hooks such as the call journal and OnDecide outlive a
// runner, so a test that attaches to one detaches again.
TEST(GameCatalogue, EveryCategoryHasItsGamesAndEveryKeyIsUnique) {
    // The category table as a child meets it: which games each category mixes.
    const std::map<int, std::set<std::string>> expected{
        {1, {"MultiplyGame"}},
        {2,
         {"LessNumberGame", "GreaterNumberGame", "PositiveNumberGame", "NegativeNumberGame", "EvenNumberGame",
          "OddNumberGame"}},
        {3, {"CoinRecognitionGame", "NoteRecognitionGame", "CoinCoutingGame", "NoteCoutingGame"}},
        {4, {"MathAddGame", "MathAddMissingGame", "MathMinusGame", "MathMiniusMissingGame"}},
        {5, {"TensesSentence", "TensesWord"}},
        {6, {"DigitalValues"}},
        {7, {"AdjectiveGame", "NounGame", "VerbGame"}},
        {8, {"SpellingGame"}},
        {9, {"PunctuationGame"}},
        {10, {"SynAntonyms"}},
        {11,
         {"SetMinute", "SetHourHand", "WhatTimeHalfBasic", "WhatTimeReads", "WhatTimeHalfHour",
          "WhatTimeBasic"}},
        {12, {"AlphabetOrder"}},
    };
    const auto& catalogue = GameCatalogue::app();
    std::set<std::string_view> names, keys;
    for (const GameRow& row : catalogue.games()) {
        EXPECT_TRUE(names.insert(row.name).second) << "two rows for " << row.name;
        // An empty tap key is skipped, not recorded, so several dragged games may leave theirs
        // empty without counting as duplicates. The shape check below allows that gap to dragged
        // games only.
        if (!row.tapKey.empty()) {
            EXPECT_TRUE(keys.insert(row.tapKey).second) << "tap key " << row.tapKey;
        }
        if (row.shape != AnswerShape::Dragged) {
            EXPECT_FALSE(row.tapKey.empty()) << row.name << " is tapped";
        }
    }
    // The expected sets add up to 1 + 6 + 4 + 4 + 2 + 1 + 3 + 1 + 1 + 1 + 6 + 1 = 31. A row filed
    // under some other category would break this total, although the loop below never visits it.
    EXPECT_EQ(names.size(), 31u);
    for (const auto& [category, games] : expected) {
        SCOPED_TRACE("category " + std::to_string(category));
        ASSERT_NE(catalogue.category(category), nullptr);
        auto rows = catalogue.gamesOf(category);
        std::set<std::string> got;
        // drawUpTo is the last number that still picks a game, so the first row must reach at
        // least drawFrom and each later row must go past the one before. With drawFrom 1, a first
        // row ending at 1 passes (1 > 0), but a second row also ending at 1 could never be drawn
        // and fails.
        int previous = catalogue.category(category)->drawFrom - 1;
        for (const GameRow* r : rows) {
            got.insert(std::string(r->name));
            EXPECT_GT(r->drawUpTo, previous) << r->name << ": every game keeps a share of the draw";
            previous = r->drawUpTo;
        }
        EXPECT_EQ(got, games);
    }
    // Categories outside the table give an empty list, and a draw for one gives null, so a caller
    // of draw has to check its result.
    EXPECT_EQ(catalogue.gamesOf(0).size(), 0u);
    EXPECT_EQ(catalogue.gamesOf(13).size(), 0u);
    EXPECT_EQ(catalogue.draw(14), nullptr);
}

/** A game nobody ships: one class, one catalogue row, and the loop and the tap handler reach it. */
class MadeUpGame final : public tapwise::QuestionGame {
  public:
    MadeUpGame() : QuestionGame("MadeUpGame") {}
    // The overrides only count. Nothing here ends a question, so the test has to ask the loop for
    // each following one.
    int setups = 0, rights = 0, wrongs = 0;
    void SetupQuestion() override { ++setups; }
    void spinCorrect() override { ++rights; }
    void wrongAnswer() override { ++wrongs; }
};

// Category 12 has one built-in game, AlphabetOrder, so with the added row each decision lands on
// one of two games: the made-up one counts its setups and the fake AlphabetOrder writes to the
// journal.
TEST(GameCatalogue, AMadeUpGameIsDrawnByItsCategoryAndTakesItsTaps) {
    // Declared outside the inner block, so the row is still in place while the engine and its
    // components are torn down.
    tapwise::ScopedGameRow row(
        {"MadeUpGame", 12, 1, "madeUpGame", TapArg::None, TapArg::None, AnswerShape::Box, true, false});
    std::vector<apptest::GameCall> calls;
    // The journal points at this local vector. The runner therefore lives in the inner block and
    // dies first, and the pointer is cleared before the vector goes out of scope.
    apptest::journal() = &calls;
    {
        tw::HeadlessRunner run;
        MadeUpGame* game = nullptr;
        run.engine().registerScene("Loop", [&](tw::Engine& e) {
            e.createObject("MainAppManager")->addComponent<tapwise::MainAppManager>();
            auto* manager = e.createObject("GameManager");
            // Makes answer 2 the right one for the taps below and answer 0 a wrong one.
            manager->addComponent<tapwise::AnswerVars>()->correctAnswer = 2;
            manager->addComponent<tapwise::GameDecider>();
            manager->addComponent<apptest::fakes::AlphabetOrder>();
            game = manager->addComponent<MadeUpGame>();
        });
        run.load("Loop");
        // The manager is created by the scene, so the level can only be set after the load, and it
        // is set before any frame runs.
        tapwise::MainAppManager::Instance()->setLevel(12);
        run.frames(4);
        auto& loop = *run.find("GameManager")->getComponent<tapwise::GameDecider>();
        // One question starts without being asked for here and this loop asks for 59 more, which
        // gives the 60 checked below.
        for (int i = 1; i < 60; ++i) {
            loop.decideWhichGame();
            run.frames(4);
        }
        // How the 60 questions split depends on the draw, so each game gets only a loose lower
        // bound, while the sum is exact: no decision may be lost or counted twice.
        EXPECT_GT(game->setups, 10);
        EXPECT_GT(static_cast<int>(calls.size()), 10) << "the category's other game still plays";
        EXPECT_EQ(game->setups + static_cast<int>(calls.size()), 60);

        // Its answer objects route through the same row: a right tap, then a wrong one that sinks.
        auto answer = [&](int number) {
            auto* o = run.engine().createObject("answer");
            o->addComponent<tw::BoxCollider2D>();
            auto* t = o->addComponent<tapwise::NewTouch>();
            // This has to equal the tap key of the row, with its small m, and not the game's name
            // "MadeUpGame".
            t->currentGame = "madeUpGame";
            t->answerNumber = number;
            run.frames(1);
            return t;
        };
        // Called directly, so neither the pointer system nor a hit test on the collider takes
        // part.
        answer(2)->onPointerDown();
        EXPECT_EQ(game->rights, 1);
        auto* wrong = answer(0);
        // Read before the tap, because the sink is measured from where the object stood.
        const float y = wrong->transform().position().y;
        wrong->onPointerDown();
        run.advance(1.1);
        EXPECT_EQ(game->wrongs, 1);
        EXPECT_NEAR(wrong->transform().position().y, y - 6.f, 1e-3f) << "the row says a wrong tap sinks";
    }
    apptest::journal() = nullptr;
}

/** A game that ends its question with the shared end steps and records what it saw. */
class EndingGame final : public tapwise::QuestionGame {
  public:
    EndingGame() : QuestionGame("EndingGame") {}
    // Borrowed from the test and null until set there. The destroy step writes through it, so it
    // must be set before end() is called and must outlive the routine.
    std::vector<std::string>* seen = nullptr;
    void SetupQuestion() override {}
    // Of the three end steps only destroy belongs to the game, here a lambda that records itself;
    // the order passed in decides where it falls among the other two.
    void end(const tapwise::EndOrder& order) {
        gameDecider = gameObject().getComponent<tapwise::GameDecider>();
        startRoutine(endAfter(3.0, order, [this] { seen->push_back("destroy"); }));
    }
};

// All three steps write into one vector by different ways: destroy through the game's callback,
// decide through the static OnDecide event, and QUESTIONOVER through the engine's dispatcher.
// Comparing that vector checks the order and that no step runs twice.
TEST(QuestionEnd, StepsRunAfterTheWaitInTheOrderTheGameGives) {
    struct Case {
        tapwise::EndOrder order;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {tapwise::kEndOverDestroyDecide, {"QUESTIONOVER 1", "destroy", "decide"}},
        {tapwise::kEndDestroyDecideOver, {"destroy", "decide", "QUESTIONOVER 1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        tw::HeadlessRunner run;
        auto* o = run.engine().createObject("GameManager");
        auto* loop = o->addComponent<tapwise::GameDecider>();
        auto* game = o->addComponent<EndingGame>();
        game->seen = &seen;
        // Runs before the listeners are attached, so whatever the components do on starting up is
        // not recorded.
        run.frames(1);
        // The event is static and shared by all loops, hence the check that it came from this one.
        auto decide = tapwise::GameDecider::OnDecide.subscribe([&](tapwise::GameDecider& d) {
            if (&d == loop) seen.push_back("decide");
        });
        auto token = run.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value& v) {
            // A value that is not a number would be written as 0 and so miss the expected 1.
            seen.push_back("QUESTIONOVER " + std::to_string(static_cast<int>(v.asFloat().value_or(0))));
        });
        game->end(c.order);
        // The two advances straddle the wait: 2.9 s is still before the 3 s mark and 3.1 s is past
        // it.
        run.advance(2.9);
        EXPECT_TRUE(seen.empty()) << "nothing before 3 s";
        run.advance(0.2);
        EXPECT_EQ(seen, c.expected);
        // The listener holds references to locals of this pass. Left attached, the static event
        // would call into them during the next case.
        tapwise::GameDecider::OnDecide.unsubscribe(decide);
        run.engine().dispatcher().remove(token);
    }
}

// The claim is made in awake, not in start, because a later copy has to be recognised before the
// StartCounter on the same object gets its start.
class Keeper final : public tw::Component, public tapwise::KeepFirstInstance<Keeper> {
  public:
    void awake() override { keepFirst(this); }
};

class StartCounter final : public tw::Component {
  public:
    // Static, so the count survives the removal of the objects; the test sets it back to 0 itself.
    static inline int starts = 0;
    void start() override { ++starts; }
};

TEST(KeepFirstInstance, TheFirstStaysAcrossLoadsAndALaterCopyGoesBeforeItsSiblingsStart) {
    tw::HeadlessRunner run;
    StartCounter::starts = 0;
    run.engine().registerScene("A", [](tw::Engine& e) {
        auto* o = e.createObject("Keeper");
        o->addComponent<Keeper>();
        o->addComponent<StartCounter>();
    });
    run.load("A");
    run.frames(1);
    Keeper* first = Keeper::kept();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(StartCounter::starts, 1);
    run.load("A");  // the scene brings a second copy along
    // Leaves time for a sibling's start to show up if it were still coming, and for the copy to be
    // gone from the search below.
    run.frames(2);
    EXPECT_EQ(Keeper::kept(), first);
    EXPECT_EQ(StartCounter::starts, 1) << "the copy's siblings never start";
    EXPECT_EQ(run.engine().findObjectsOfType<Keeper>().size(), 1u);
}

// Gives each drag test a screen, a camera and a pointer, so that a press is found through the
// collider as in a real scene.
class DragTest : public ::testing::Test {
  protected:
    DragTest() {
        tw::Screen::setSize(1024, 768);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->addComponent<tw::Camera>();
    }
    tapwise::DragHandle* draggable(tw::Vec3 at) {
        auto* o = e.createObject("piece");
        o->transform().setLocalPosition(at);
        // The box reaches only 0.2 from the centre, so one step of a whole unit leaves it.
        o->addComponent<tw::BoxCollider2D>()->size = {0.4f, 0.4f};
        auto* d = o->addComponent<tapwise::DragHandle>();
        d->onRelease = [this](tapwise::DragHandle& h) { releases.push_back(h.transform().position()); };
        return d;
    }
    // Lets the tests speak in world units, while the pointer takes screen pixels.
    static tw::Vec2 px(float x, float y) { return tw::PointerSystem::worldToScreen({x, y, 0}); }

    std::vector<tw::Vec3> releases;
    // Must stay above the two references below, which are initialised from it in order of
    // declaration.
    tw::HeadlessRunner run;
    tw::Engine& e = run.engine();
    tw::PointerSystem& pointer = e.system<tw::PointerSystem>();
};

TEST_F(DragTest, FollowsEveryFrameOffItsColliderKeepsTheGrabAndReportsTheRelease) {
    auto* d = draggable({1, 1, 0.5f});
    run.frames(1);
    // The pointer lands 0.1 right of and 0.1 below the centre, and that gap has to stay. At step 3
    // the pointer is at (4.1, -0.6) and the piece is expected at (4, -0.5).
    pointer.press(px(1.1f, 0.9f));  // grabbed off-centre
    run.frames(1);
    ASSERT_TRUE(d->held());
    for (int i = 1; i <= 5; ++i) {  // far outside the small collider after the first step
        pointer.move(px(1.1f + static_cast<float>(i), 0.9f - static_cast<float>(i) * 0.5f));
        run.frames(1);
        EXPECT_NEAR(d->transform().position().x, 1.f + static_cast<float>(i), 0.02f);
        EXPECT_NEAR(d->transform().position().y, 1.f - static_cast<float>(i) * 0.5f, 0.02f);
        EXPECT_FLOAT_EQ(d->transform().position().z, 0.5f) << "depth is kept";
    }
    pointer.release(px(6.1f, -1.6f));
    run.frames(1);
    EXPECT_FALSE(d->held());
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NEAR(releases[0].x, 6.f, 0.02f);
}

// The card is pulled diagonally but may follow only in y. The second piece gets the same press,
// move and release, yet stays put, so the one release recorded at the end is the card's.
TEST_F(DragTest, LockedAxisAndSwitchedOffHandleDoNotMoveAlongIt) {
    auto* card = draggable({0, 0, 0});
    card->axis = tapwise::DragHandle::Axis::VerticalOnly;
    auto* stuck = draggable({3, 0, 0});
    stuck->draggable = false;
    run.frames(1);
    pointer.press(px(0, 0));
    run.frames(1);
    pointer.move(px(2, 1.5f));
    run.frames(2);
    EXPECT_FLOAT_EQ(card->transform().position().x, 0.f);
    EXPECT_NEAR(card->transform().position().y, 1.5f, 0.02f);
    pointer.release(px(2, 1.5f));
    // Gives the release a frame of its own before the next press begins a new drag.
    run.frames(1);

    pointer.press(px(3, 0));
    run.frames(1);
    pointer.move(px(4, 2));
    run.frames(2);
    pointer.release(px(4, 2));
    run.frames(1);
    EXPECT_FLOAT_EQ(stuck->transform().position().x, 3.f);
    EXPECT_EQ(releases.size(), 1u) << "a handle that was not grabbed reports no release";
}

TEST_F(DragTest, TheSimulatorsDragPressesMovesOverSeveralFramesAndReleasesAtTheTarget) {
    auto* d = draggable({-2, 1, 0});
    // With no offset kept, the piece's centre goes to the pointer itself, so it has to end on the
    // target point.
    d->keepGrabOffset = false;
    run.frames(1);
    tapwise::sim::DragPlayer drag;
    drag.start({-2, 1, 0}, {3, -1, 0}, 6);
    int frames = 0;
    while (drag.busy()) {
        // Each step hands the pointer one action, and the frame after it lets the handle react
        // before the next.
        drag.step(pointer);
        run.frames(1);
        ++frames;
    }
    run.frames(1);
    EXPECT_EQ(frames, 8) << "press, six moves, release";
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NEAR(releases[0].x, 3.f, 0.02f);
    EXPECT_NEAR(releases[0].y, -1.f, 0.02f);
}

}  // namespace
