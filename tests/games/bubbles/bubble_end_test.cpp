// How a round ends and what follows: the category-2 round counter shared by
// the six games (8.0, or the odd game's 5.0, on every third round), the game
// over's pop-up that waits for Play Again, the play-all pop-up in place with
// its points and the next question 5 s later, Play Again pressed twice, a new
// round of the same game right after a game over, and completions that reach
// only the game (and the round) that made the bubble.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/tween.hpp"
#include "tests/games/bubbles/bubble_world.hpp"

namespace {

using bubbletest::GameRow;
using bubbletest::World;
using tapwise::BubbleGame;

// Tolerance in seconds for comparing event times, which are floating-point values.
constexpr double kEps = 1e-6;

// Finds a game's row by class name. A misspelt name throws, so the test fails with that name
// instead of running on without a row.
const GameRow& row(const std::string& className) {
    for (const auto& r : bubbletest::games())
        if (r.className == className) return r;
    throw std::runtime_error("no game " + className);
}

enum class Ending { Count, GameOver };

/**
 * Plays one round of a game in `category` to its end (by count, or a game
 * over from one wrong tap with one life left), then lets the category start
 * nothing and, after a game over in category 2, presses Play Again, so that
 * the next round is the one the test sets up. Returns the "QUESTIONOVER"
 * values the round sent.
 */
std::vector<float> playRound(World& w, const std::string& game, Ending ending, int category, uint32_t seed) {
    // questionOvers keeps growing for the life of the world, so the size at the start marks where
    // this round's values begin.
    const size_t before = w.questionOvers.size();
    w.setCategory(category);
    BubbleGame& g = w.setUp(row(game), seed);
    if (ending == Ending::GameOver) {
        // With one life left, a single wrong tap is a game over. The tap must find a bubble, hence
        // the check for null.
        w.score().lives = 1;
        EXPECT_NE(w.tapBubble(g, false), nullptr);
    }
    EXPECT_TRUE(w.runToRoundEnd(g));
    // Has to come before the button press and the wait, since either could otherwise let category
    // 2 start a game of its own on top of the one the test sets up next. After an end by count
    // there is no button, and the press is skipped.
    w.setCategory(bubbletest::kNoCategory);
    if (tw::GameObject* button = w.playAgainButton()) w.tap(button);
    w.run->advance(5.2);
    return {w.questionOvers.begin() + static_cast<long>(before), w.questionOvers.end()};
}

// Plays mixed sequences of games and endings in category 2 and compares what each round sends. The
// third round sends 8, except that the odd game sends 5 when it ends by count. The last sequence
// shows that the same game sends 8 when its third round is a game over.
TEST(BubbleEnd, EveryThirdCategoryTwoRoundOfAnyGameSendsItsPoints) {
    struct Round {
        const char* game;
        Ending ending;
        std::vector<float> sent;
    };
    using V = std::vector<float>;
    const std::vector<std::vector<Round>> sequences{
        {{"EvenNumberGame", Ending::Count, V{}},
         {"OddNumberGame", Ending::Count, V{}},
         {"PositiveNumberGame", Ending::Count, V{8.f}},
         {"NegativeNumberGame", Ending::Count, V{}}},
        {{"EvenNumberGame", Ending::Count, V{}},
         {"PositiveNumberGame", Ending::GameOver, V{}},
         {"OddNumberGame", Ending::Count, V{5.f}}},
        {{"OddNumberGame", Ending::GameOver, V{}},
         {"OddNumberGame", Ending::Count, V{}},
         {"LessNumberGame", Ending::GameOver, V{8.f}}},
        {{"GreaterNumberGame", Ending::Count, V{}},
         {"NegativeNumberGame", Ending::GameOver, V{}},
         {"OddNumberGame", Ending::GameOver, V{8.f}},
         {"LessNumberGame", Ending::Count, V{}}},
    };
    uint32_t seed = 60;
    for (const auto& seq : sequences) {
        // Each sequence gets its own world, so the counter starts from zero and does not carry
        // over from the sequence before.
        World w;
        int counter = 0;
        for (const auto& r : seq) {
            SCOPED_TRACE(std::string(r.game) + (r.ending == Ending::Count ? " by count" : " by a game over") +
                         " as round " + std::to_string(counter + 1));
            EXPECT_EQ(playRound(w, r.game, r.ending, 2, seed++), r.sent);
            // Mirrors the game's counter, which wraps to 0 on the third round: 1, 2, 0, 1 over a
            // sequence of four. Game overs count just like rounds ended by count.
            counter = (counter + 1) % 3;
            EXPECT_EQ(w.score().NumGamePlayed, counter);
        }
    }
}

// Checks for each game that a category 2 game over stops the round at once, slides in the pop-up,
// and then does nothing until the button is pressed.
TEST(BubbleEnd, CategoryTwoGameOverWaitsForPlayAgainUnderASlidingPopUp) {
    for (const auto& r : bubbletest::games()) {
        SCOPED_TRACE(r.className);
        World w;
        w.setCategory(2);
        w.score().lives = 1;
        BubbleGame& g = w.setUp(r, 70);
        ASSERT_NE(w.tapBubble(g, false), nullptr);
        // The time of the game over, used below to show that the next question was decided after
        // the whole wait and not before.
        const double over = w.run->time();
        EXPECT_FALSE(g.timerBool);
        EXPECT_FALSE(g.spawnerRunning());
        EXPECT_FALSE(g.decoySpawnerRunning());
        EXPECT_TRUE(w.named("bobble group").empty());
        EXPECT_EQ(w.finishes, 1);
        EXPECT_TRUE(w.questionOvers.empty()) << "the first round of the counter";

        // The pop-up stands 6 units above its place and slides down in 1.5 s.
        ASSERT_TRUE(bubbletest::alive(g.menuGroup));
        EXPECT_EQ(g.menuGroup->name, "menu group");
        ASSERT_TRUE(bubbletest::alive(g.playAgain));
        ASSERT_TRUE(bubbletest::alive(g.bubblePopup));
        EXPECT_EQ(g.bubblePopup->parent(), g.menuGroup.get());
        EXPECT_EQ(g.playAgain->parent(), g.menuGroup.get());
        // The pop-up starts at 9.5 and comes to rest at 3.5. The limit of 6.5 leaves room for the
        // few frames the tap may already have used.
        EXPECT_GT(g.bubblePopup->transform().position().y, 3.5f + 3.f) << "still high up";
        // The button leads back to its own game through the handler's key, so the key has to be
        // the one of the game that just ended.
        auto* handler = g.playAgain->getComponent<tapwise::NumberScore>();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->currentGame, r.tapKey);
        EXPECT_EQ(g.playAgain->getComponent<tapwise::NewTouch>(), nullptr) << "not an answer object";
        auto* label = g.playAgain->getComponentInChildren<tw::TextMesh>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "Play Again");
        EXPECT_EQ(label->fontSize, 2.f);
        EXPECT_EQ(g.bubblePopup->getComponentInChildren<tw::TextMesh>()->color, tw::Color::black());
        w.run->advance(1.5);
        // The slide moves the group and not its children, so once the group is at the origin the
        // children stand at their final places.
        EXPECT_EQ(g.menuGroup->transform().position(), tw::Vec3(0, 0, 0));
        EXPECT_EQ(g.bubblePopup->transform().position(), tw::Vec3(5.01f, 3.5f, 0));
        EXPECT_EQ(g.playAgain->transform().position(), tw::Vec3(5.01f, 2.5f, -0.1f));

        // However long it takes.
        w.run->advance(120);
        EXPECT_TRUE(w.decideTimes.empty());
        // Empties the log so that the one "Destroy fired" counted below can come only from the
        // press.
        w.run->logs().clear();
        tw::GameObject* button = g.playAgain.get();
        w.tap(button);
        EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
        EXPECT_FALSE(g.menuGroup);
        ASSERT_EQ(w.decideTimes.size(), 1u);
        EXPECT_GT(w.decideTimes[0], over + 120);
        // The round set up by the test itself is not in setups, which is why the list is still
        // empty here and a size of 1 means a game started by the category.
        EXPECT_EQ(w.setups.size(), 0u) << "category 2 draws the next bubble game 0.1 s later";
        w.run->advance(0.15);
        EXPECT_EQ(w.setups.size(), 1u);
    }
}

// Tries three ways of pressing twice, each of which must lead to a single decision and a single
// destroy. A second decision would start two games at once.
TEST(BubbleEnd, PlayAgainPressedTwiceGivesOneNextQuestion) {
    struct Press {
        const char* how;
        std::function<void(World&, BubbleGame&)> twice;
    };
    const Press presses[] = {
        {"two taps in a row",
         [](World& w, BubbleGame& g) {
             tw::GameObject* button = g.playAgain.get();
             // The screen position is worked out once, before the first press, because the button
             // may be gone by the second. The second press then goes to the same spot on the
             // screen.
             const tw::Vec2 at = tw::PointerSystem::screenCenterOf(*button);
             auto& pointer = w.engine().system<tw::PointerSystem>();
             pointer.press(at);
             w.run->frames(1);
             pointer.release(at);
             w.run->frames(1);
             pointer.press(at);
             w.run->frames(1);
             pointer.release(at);
             w.run->frames(1);
         }},
        {"a tap while it slides in, then another",
         [](World& w, BubbleGame& g) {
             // The button rests at 2.5, so a height above 3 shows that the slide is still under
             // way and that this case really tests a press during it.
             EXPECT_GT(g.playAgain->transform().position().y, 3.f) << "still sliding";
             w.tap(g.playAgain.get());
             w.tap(g.playAgain.get());
         }},
        {"two calls in one frame",
         [](World&, BubbleGame& g) {
             // With no frame between the calls and no pointer involved, the event itself has to
             // turn the second call away.
             g.playAgainEvent();
             g.playAgainEvent();
         }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.how);
        World w;
        w.setCategory(2);
        w.score().lives = 1;
        BubbleGame& g = w.setUp(row("GreaterNumberGame"), 71);
        ASSERT_NE(w.tapBubble(g, false), nullptr);
        // The slide is far enough in for the button to be on screen after 0.2 s, and over after 1.5 s.
        w.run->advance(std::string(p.how) == "a tap while it slides in, then another" ? 0.2 : 1.6);
        // Without a category the decision is still recorded but starts no game, so nothing new
        // gets in the way of the counts.
        w.setCategory(bubbletest::kNoCategory);
        w.run->logs().clear();
        p.twice(w, g);
        w.run->advance(1);
        EXPECT_EQ(w.decideTimes.size(), 1u);
        EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
    }
}

// In categories 0 and 13 a round's end shows its result for five seconds and goes on by itself. An
// end by count finishes twice and a game over once, and the odd game sends its point twice when it
// ends by count.
TEST(BubbleEnd, PlayAllShowsThePopUpInPlaceSendsItsPointsAndAsksAgainAfterFiveSeconds) {
    struct Case {
        const char* game;
        Ending ending;
        std::vector<float> sent;
        int finishes;
    };
    const Case cases[] = {
        {"EvenNumberGame", Ending::Count, {1.f}, 2},     {"OddNumberGame", Ending::Count, {1.f, 1.f}, 2},
        {"PositiveNumberGame", Ending::Count, {1.f}, 2}, {"NegativeNumberGame", Ending::Count, {1.f}, 2},
        {"GreaterNumberGame", Ending::Count, {1.f}, 2},  {"LessNumberGame", Ending::Count, {1.f}, 2},
        {"OddNumberGame", Ending::GameOver, {1.f}, 1},   {"LessNumberGame", Ending::GameOver, {1.f}, 1},
    };
    uint32_t seed = 80;
    for (int category : {0, 13}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.game) + (c.ending == Ending::Count ? " by count" : " by a game over") +
                         " in category " + std::to_string(category));
            World w;
            w.setCategory(category);
            w.score().NumGamePlayed = 2;  // play-all leaves the category-2 counter alone
            w.score().correctAnswer = 5;  // pops of earlier bubble rounds in this visit
            BubbleGame& g = w.setUp(row(c.game), seed++);
            if (c.ending == Ending::GameOver) {
                w.score().lives = 1;
                ASSERT_NE(w.tapBubble(g, false), nullptr);
            }
            ASSERT_TRUE(w.runToRoundEnd(g));
            ASSERT_FALSE(w.questionOverTimes.empty());
            // The first time is taken because the odd game sends two values. Using the sent time
            // also keeps the five-second check independent of when runToRoundEnd returns.
            const double end = w.questionOverTimes.front();  // the frame the round ended in
            EXPECT_EQ(w.questionOvers, c.sent);
            EXPECT_EQ(w.finishes, c.finishes);
            EXPECT_EQ(w.score().NumGamePlayed, 2);
            EXPECT_TRUE(w.named("bobble group").empty()) << "the bubbles go at once";
            ASSERT_TRUE(bubbletest::alive(g.menuGroup));
            EXPECT_EQ(g.menuGroup->transform().position(), tw::Vec3(0, 0, 0)) << "in place";
            EXPECT_EQ(g.bubblePopup->transform().position(), tw::Vec3(5.01f, 3.5f, 0));
            // The number is read from the score, which was set to 5 above, so it covers earlier
            // rounds and not just this one.
            EXPECT_EQ(bubbletest::textOf(g.bubblePopup), "You popped 5 bubbles");
            EXPECT_EQ(w.playAgainButton(), nullptr) << "no button";

            // The two waits bracket the five-second mark: nothing at about 4.9 s, and exactly one
            // decision by about 5.1 s. The exact moment is then checked against the recorded time.
            w.run->advance(4.9);
            EXPECT_TRUE(w.decideTimes.empty());
            EXPECT_TRUE(bubbletest::alive(g.menuGroup));
            w.run->advance(0.2);
            ASSERT_EQ(w.decideTimes.size(), 1u);
            EXPECT_NEAR(w.decideTimes[0], end + 5, kEps);
            EXPECT_FALSE(g.menuGroup) << "the pop-up goes with the next question";
        }
    }
}

// Ends a round while both spawners are waiting and starts the same game again straight away. A
// spawner left over from the old round would show up as a spawn at the wrong time: the old decoy
// was due at 6 s, less than half a second into the new round, where the first decoy belongs at 2
// s.
TEST(BubbleEnd, PlayAgainOfTheSameGameAtOnceRunsOnlyTheNewRoundsSpawners) {
    for (const auto& r : bubbletest::games()) {
        SCOPED_TRACE(r.className);
        World w;
        w.setCategory(2);
        BubbleGame& g = w.setUp(r, 90);
        w.run->advance(5.5);  // both spawners are waiting: a decoy due at 6 s, a bubble at 6 to 8 s
        ASSERT_TRUE(g.spawnerRunning());
        ASSERT_TRUE(g.decoySpawnerRunning());
        ASSERT_TRUE(w.gameOverNow(g));
        ASSERT_FALSE(g.timerBool);
        w.run->frames(1);
        // The category is off during the press so that no game is drawn by chance, and back on
        // before SetupQuestion, so the new round runs under the same category as the old one.
        w.setCategory(bubbletest::kNoCategory);
        w.tap(w.playAgainButton());
        w.setCategory(2);
        g.SetupQuestion();
        const double setup = w.run->time();

        std::vector<double> bubbles, decoys;
        while (w.run->time() < setup + 12) {
            // The counts are read before each frame, so every spawn found after it gets that
            // frame's time. If two were made in one frame, both would be recorded.
            const int b = g.numBobbles, d = g.numBobblesFx;
            w.run->frames(1);
            for (int i = b; i < g.numBobbles; ++i) bubbles.push_back(w.run->time() - setup);
            for (int i = d; i < g.numBobblesFx; ++i) decoys.push_back(w.run->time() - setup);
        }
        ASSERT_GE(decoys.size(), 5u);
        // Decoys keep a fixed beat of 2 s: entry 0 at 2 s, entry 1 at 4 s, and so on. Comparing
        // with the round's start, and not with the previous decoy, also catches a drift that
        // builds up slowly.
        for (size_t k = 0; k < decoys.size(); ++k)
            EXPECT_NEAR(decoys[k], 2.0 * static_cast<double>(k + 1), kEps);
        ASSERT_GE(bubbles.size(), 3u);
        // The first bubble comes after 3 or 4 s, and so does each later one after the bubble
        // before it. Anything in between would point to a second spawner.
        EXPECT_TRUE(std::fabs(bubbles[0] - 3) < kEps || std::fabs(bubbles[0] - 4) < kEps) << bubbles[0];
        for (size_t k = 1; k < bubbles.size(); ++k) {
            const double gap = bubbles[k] - bubbles[k - 1];
            EXPECT_TRUE(std::fabs(gap - 3) < kEps || std::fabs(gap - 4) < kEps) << gap;
        }
    }
}

// Runs the six games side by side on one manager for a minute and matches each completion to the
// spawn time of that game's own bubble. A completion delivered to the wrong game would carry an
// index whose spawn time does not fit.
TEST(BubbleEnd, AllSixRoundsAtOnceEachDriveOnlyTheirOwnBubbles) {
    World w(bubbletest::kNoCategory, /*withProbe=*/true);
    std::map<std::string, std::vector<double>> spawns;  // per game, when bubble i was made
    uint32_t seed = 100;
    for (const auto& r : bubbletest::games()) w.setUp(r, seed++);
    while (w.run->time() < 60) {
        std::map<std::string, int> before;
        // The counts of all games are taken before the frame, so spawns can be told apart by game
        // even when several fall in the same frame.
        for (const auto& r : bubbletest::games()) before[r.className] = w.game(r).numBobbles;
        w.run->frames(1);
        for (const auto& r : bubbletest::games())
            for (int i = before[r.className]; i < w.game(r).numBobbles; ++i)
                spawns[r.className].push_back(w.run->time());
    }
    for (const auto& r : bubbletest::games()) {
        SCOPED_TRACE(r.className);
        const auto& v = w.game(r).variant();
        // Each game has its own method names for the end of a lift and of a drift, and the probe's
        // calls are picked out by them.
        const auto lifts = w.probe().of(v.completeTween);
        const auto drifts = w.probe().of(v.completeDelete);
        ASSERT_GE(lifts.size(), 5u);
        // A lift takes 8 s and the drift after it 30 s, so a bubble made at 4 s reports at 12 s
        // and again at 42 s. The at() call throws if the index is beyond the bubbles this game
        // made.
        for (const auto& c : lifts)
            EXPECT_NEAR(c.time, spawns[r.className].at(static_cast<size_t>(c.index)) + 8, kEps) << c.index;
        for (const auto& c : drifts)
            EXPECT_NEAR(c.time, spawns[r.className].at(static_cast<size_t>(c.index)) + 38, kEps) << c.index;
        // Every bubble of the game that has finished its flight is gone, the others still fly.
        for (size_t i = 0; i < spawns[r.className].size(); ++i) {
            // A bubble made at 20 s is gone by 58 s, while one made at 24 s is still flying when
            // the minute ends. The tolerance covers a flight that ends on the last frame.
            const bool flown = spawns[r.className][i] + 38 <= w.run->time() + kEps;
            EXPECT_EQ(bubbletest::alive(w.game(r).bobbles[i]), !flown) << "bubble " << i;
        }
    }
}

// Starts a new round while the old one still has tweens in flight, and checks that none of their
// completions arrives. The danger is that both rounds count their bubbles from 0, so a stale index
// would hit a new bubble.
TEST(BubbleEnd, CompletionsOfARoundThatEndedNeverReachTheNextRound) {
    for (const auto& r : bubbletest::games()) {
        SCOPED_TRACE(r.className);
        World w(bubbletest::kNoCategory, /*withProbe=*/true);
        BubbleGame& g = w.setUp(r, 110);
        w.run->advance(20);  // bubbles and decoys in their lift and their drift
        ASSERT_GE(bubbletest::liveCount(g.bobbles), 4);
        // Handles and not pointers, since these bubbles are about to be destroyed and an empty
        // handle is what the check below looks for.
        std::vector<tw::Handle<tw::GameObject>> old(g.bobbles.begin(), g.bobbles.end());
        old.insert(old.end(), g.bobblesFx.begin(), g.bobblesFx.end());

        // A game over, Play Again and a new round of the same game in the same frame.
        ASSERT_TRUE(w.gameOverNow(g));
        w.run->frames(1);
        w.tap(w.playAgainButton());
        // Marks where the new round's calls begin. Whatever the probe recorded earlier belongs to
        // the old round and is left out of the checks.
        const size_t heardBefore = w.probe().calls.size();
        g.SetupQuestion();
        const double setup = w.run->time();
        w.run->frames(1);
        for (auto& h : old) EXPECT_FALSE(h) << "the old round's bubbles went with their group";

        // In the next 8 s no lift of the new round can end (its first bubble comes after 3 s at the
        // earliest), and its first decoy lifts for 5 s from 2 s: whatever completes before 7 s is stale.
        w.run->advance(6.9);
        EXPECT_EQ(w.probe().calls.size(), heardBefore) << "a completion of the ended round came";
        // Long enough for the new round's own completions to arrive, so the loop below has calls
        // to look at.
        w.run->advance(30);
        for (size_t k = heardBefore; k < w.probe().calls.size(); ++k) {
            const auto& c = w.probe().calls[k];
            // Decoys and bubbles are numbered separately, so the method name decides which count
            // limits the index.
            const bool decoy =
                c.method == g.variant().completeTweenFx || c.method == g.variant().completeDeleteFx;
            // The earliest possible completion is the first decoy's lift, 2 + 5 = 7 s after setup.
            // The first bubble's lift cannot end before 3 + 8 = 11 s.
            EXPECT_GE(c.time, setup + 7 - kEps);
            EXPECT_TRUE(c.index >= 0 && c.index < (decoy ? g.numBobblesFx : g.numBobbles)) << c.method;
        }
    }
}

// Calls the game's methods with indexes that point to nothing and checks that each call changes
// nothing and logs one line. Bubble 1 is the witness, because several of the bad calls carry a 1
// that a careless lookup would take for its index.
TEST(BubbleEnd, MissingOrStaleIndexesAreIgnored) {
    World w;
    BubbleGame& g = w.setUp(row("EvenNumberGame"), 120);
    // The gaps are 3 or 4 s, so even the slowest run has made its second bubble by 8 s.
    w.run->advance(12);
    ASSERT_GE(g.numBobbles, 2);
    // Bubble 0 is popped: its slot holds nothing any more.
    g.spinCorrect(0);
    w.run->frames(1);
    ASSERT_FALSE(g.bobbles[0]);
    ASSERT_TRUE(bubbletest::alive(g.bobbles[1]));
    // The values are taken after the pop of bubble 0, since that one was valid and counts.
    // Everything below is compared with this state.
    const int popped = w.score().correctAnswer, lives = w.score().lives;
    const int tweensOn1 = tw::Tween::count(g.bobbles[1].get());

    struct Call {
        const char* what;
        std::function<void()> call;
    };
    // Calls a method by its name through the manager, so missing, mistyped and wrongly named
    // parameters can be tried as well. The parameters are captured by value because the argument
    // is gone by the time the call runs.
    const auto named = [&](std::string_view method, tw::Params p) {
        return [&w, method, p] { w.manager().callMethod(method, p); };
    };
    const Call calls[] = {
        {"pop a popped bubble", [&] { g.spinCorrect(0); }},
        {"pop below the slots", [&] { g.spinCorrect(-1); }},
        {"pop past the slots", [&] { g.spinCorrect(100); }},
        {"pop a slot not yet used", [&] { g.spinCorrect(60); }},
        {"wrong tap on a popped bubble", [&] { g.wrongAnswer(0); }},
        {"wrong tap past the slots", [&] { g.wrongAnswer(1000); }},
        {"lift end with no index", named(g.variant().completeTween, {})},
        {"lift end with a text index", named(g.variant().completeTween, {{"myNum", "1"}})},
        {"lift end of a popped bubble", named(g.variant().completeTween, {{"myNum", 0}})},
        {"lift end past the slots", named(g.variant().completeTween, {{"myNum", 100}})},
        {"drift end of a popped bubble", named(g.variant().completeDelete, {{"myNum", 0}})},
        {"drift end under the decoy key", named(g.variant().completeDelete, {{"myNumFx", 1}})},
        {"decoy lift end below the slots", named(g.variant().completeTweenFx, {{"myNumFx", -5}})},
        {"decoy drift end of a slot not yet used", named(g.variant().completeDeleteFx, {{"myNumFx", 90}})},
    };
    // No frame passes between the calls, so nothing but a call could change what is checked.
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        w.run->logs().clear();
        // The log was emptied just before, so the single line expected below belongs to this call.
        c.call();
        EXPECT_EQ(w.score().correctAnswer, popped);
        EXPECT_EQ(w.score().lives, lives);
        ASSERT_TRUE(bubbletest::alive(g.bobbles[1])) << "bubble 1 is left alone";
        EXPECT_TRUE(bubbletest::colliderOn(g.bobbles[1].get()));
        // A lift end that was accepted by mistake would start or replace a tween on bubble 1
        // without destroying it, which the check for a live bubble alone could miss.
        EXPECT_EQ(tw::Tween::count(g.bobbles[1].get()), tweensOn1);
        EXPECT_EQ(w.named("SplatCheapDrops(Clone)").size(), 1u) << "only the first pop's splash";
        EXPECT_EQ(w.run->logs().lines().size(), 1u) << "the ignored call is logged";
    }
    EXPECT_TRUE(g.timerBool) << "the round goes on";
}

}  // namespace
