// The question loop: the first question skips the ad check, later ones ask;
// the category table (games reached, board shown); play-all; the mends for
// missing pieces.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/answer_vars.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/unreached/game_manager.hpp"
#include "app/unreached/new_different_game.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

using apptest::GameCall;
using tapwise::GameDecider;
using tapwise::MainAppManager;

// A recipe for one test scene: the setters chain on a temporary, as in
// `LoopScene(4).withAds({true, false})`, and `open` reads the result while it builds the scene.
// Without setters the scene has a holder, a board and the default games, but no ad manager.
struct LoopScene {
    int category = 4;
    bool holder = true;
    bool board = true;
    /** Adds the games to "GameManager" (default: all 31 stand-ins). */
    std::function<void(tw::GameObject*)> games = apptest::addAllGames;
    /** When set, an "AdManager" object answers the checks from this script. */
    std::optional<std::vector<bool>> ads;

    explicit LoopScene(int c) : category(c) {}
    LoopScene& noHolder() {
        holder = false;
        return *this;
    }
    LoopScene& noBoard() {
        board = false;
        return *this;
    }
    // Replaces the default games instead of adding to them. An empty function is allowed and
    // leaves "GameManager" with no games.
    LoopScene& withGames(std::function<void(tw::GameObject*)> g) {
        games = std::move(g);
        return *this;
    }
    // Even an empty list creates the "AdManager" object, because `open` tests whether the optional
    // is set, not whether it holds answers.
    LoopScene& withAds(std::vector<bool> answers) {
        ads = std::move(answers);
        return *this;
    }
};

class QuestionLoopTest : public ::testing::Test {
  protected:
    std::unique_ptr<tw::HeadlessRunner> run;
    std::vector<GameCall> calls;
    // Owned by the running scene, and null when the scene has no ad manager. It dies with its
    // runner, so `open` clears it before building the next scene.
    apptest::ScriptedAds* ads = nullptr;

    // The journal is a global pointer, and the games' calls reach `calls` through it. TearDown
    // destroys the runner first, while the vector can still take calls, and then clears the
    // pointer so that it does not outlive the fixture.
    void SetUp() override { apptest::journal() = &calls; }
    void TearDown() override {
        run.reset();
        apptest::journal() = nullptr;
    }

    // Builds a fresh runner and scene, stores the category and runs one frame. The scene builder
    // captures `s` by reference and `s` is usually a temporary, so "Loop" must not be loaded again
    // after this method returns.
    void open(const LoopScene& s, int64_t baseTicks = tw::HeadlessRunner::kDefaultBaseTicks) {
        // Without this reset, the assignment below would construct the new runner before
        // destroying the old one, and the old clock would be put back over the new runner's.
        run.reset();  // the old runner puts the system clock back when it goes
        run = std::make_unique<tw::HeadlessRunner>(baseTicks);
        calls.clear();
        ads = nullptr;
        run->engine().registerScene("Loop", [&](tw::Engine& e) {
            if (s.holder) e.createObject("MainAppManager")->addComponent<MainAppManager>();
            if (s.board) e.createObject("gameboard");
            if (s.ads) {
                ads = e.createObject("AdManager")->addComponent<apptest::ScriptedAds>();
                ads->answers = *s.ads;
            }
            auto* manager = e.createObject("GameManager");
            manager->addComponent<tapwise::AnswerVars>();
            manager->addComponent<GameDecider>();
            if (s.games) s.games(manager);
        });
        run->load("Loop");
        // The category has to be stored after the load, which creates the holder, and before the
        // first frame, which starts the loop. In a noHolder scene the pointer is null and the
        // category goes unused.
        if (auto* h = MainAppManager::Instance()) h->setLevel(s.category);
        run->frames(1);  // the loop starts: its first question follows 0.1 s later
    }

    GameDecider& decider() { return *run->find("GameManager")->getComponent<GameDecider>(); }
    // Counts questions set up since the last `open`, which empties the journal. Each comparison
    // adds 0 or 1.
    int setups() const {
        int n = 0;
        for (auto& c : calls) n += c.op == "SetupQuestion";
        return n;
    }
    /** Plays `n` questions: each one, once set up, calls the loop again as a finished game does. */
    void playQuestions(int n) {
        // The first question is already pending from `open`, so it needs waiting time but no call.
        // Three frames cover the 0.1 s wait. For n = 3 the loop below makes two calls. An ad that
        // starts would break the count, since no question follows it.
        run->frames(3);
        for (int i = 1; i < n; ++i) {
            decider().decideWhichGame();
            run->frames(3);
        }
    }
};

// The script holds two answers for three passes through the loop: the first pass uses none, the
// second takes `true` (ad), the third `false` (no ad). Checks therefore go 0, 1, 2 while set-ups
// go 1, 1, 2.
TEST_F(QuestionLoopTest, FirstQuestionSkipsTheAdCheckAndLaterOnesAsk) {
    open(LoopScene(4).withAds({true, false}));
    run->frames(2);
    EXPECT_EQ(setups(), 0) << "the question waits 0.1 s";
    run->frames(1);
    ASSERT_EQ(setups(), 1);
    EXPECT_EQ(ads->checks, 0);
    EXPECT_FALSE(run->logs().contains("toads"));
    EXPECT_FALSE(run->logs().contains("not to ads"));

    // The game's question is over; the ad manager starts an ad.
    decider().decideWhichGame();
    // No frame has run since the call, so the ad check must happen inside `decideWhichGame` itself
    // and not after the wait.
    EXPECT_EQ(ads->checks, 1);
    EXPECT_EQ(run->logs().count("toads"), 1);
    EXPECT_EQ(run->find("gameboard"), nullptr) << "the board stays hidden during the ad";
    run->advance(2.0);
    EXPECT_EQ(setups(), 1) << "nothing starts until the ad manager calls the loop again";

    // The ad has closed: the loop asks again, no ad is due, the question follows 0.1 s later.
    decider().decideWhichGame();
    EXPECT_EQ(ads->checks, 2);
    EXPECT_EQ(run->logs().count("not to ads"), 1);
    run->frames(2);
    EXPECT_EQ(setups(), 1);
    run->frames(1);
    EXPECT_EQ(setups(), 2);
}

TEST_F(QuestionLoopTest, MissingAdManagerCountsAsNoAd) {
    open(LoopScene(4));
    playQuestions(3);
    EXPECT_EQ(setups(), 3);
    // Three questions give two log lines, because the first one skips the check.
    EXPECT_EQ(run->logs().count("not to ads"), 2);
    EXPECT_FALSE(run->logs().contains("toads"));
}

TEST_F(QuestionLoopTest, EachCategoryReachesExactlyItsGamesWithTheBoardRule) {
    const std::set<int> boardShown{1, 3, 4, 6};
    for (int category = 1; category <= 12; ++category) {
        SCOPED_TRACE("category " + std::to_string(category));
        open(LoopScene(category));
        auto expected = GameDecider::gamesOfCategory(category);
        ASSERT_FALSE(expected.empty());
        // Forty draws per game on average: a category of two games plays 80 questions. The limits
        // below accept 21 to 59 draws for each game, wide enough for an uneven but fair sequence.
        const int questions = 40 * static_cast<int>(expected.size());
        playQuestions(questions);
        ASSERT_EQ(setups(), questions);

        std::map<std::string, int> seen;
        for (auto& c : calls) {
            ++seen[c.game];
            EXPECT_EQ(c.boardShown, boardShown.count(category) == 1) << c.game;
        }
        // Comparing whole sets fails in both directions: for a listed game that was not drawn and
        // for a drawn game that is not listed.
        std::set<std::string> want(expected.begin(), expected.end()), got;
        for (auto& [g, n] : seen) got.insert(g);
        EXPECT_EQ(got, want);
        // Equal chances: each game close to its share.
        for (auto& [g, n] : seen) {
            EXPECT_GT(n, 20) << g;
            EXPECT_LT(n, 60) << g;
        }
        EXPECT_TRUE(decider().hasGamesFor(category));
    }
}

TEST_F(QuestionLoopTest, PlayAllDrawsEveryCategoryAndAppliesItsBoardRule) {
    open(LoopScene(0));
    playQuestions(240);
    ASSERT_EQ(setups(), 240);
    // Reverse lookup from game name to category. It relies on a game being listed under one
    // category, since a later entry would overwrite an earlier one. The `at` below throws for a
    // game that no category lists.
    std::map<std::string, int> categoryOf;
    for (int c = 1; c <= 12; ++c)
        for (auto g : GameDecider::gamesOfCategory(c)) categoryOf[std::string(g)] = c;
    std::map<int, int> perCategory;
    const std::set<int> boardShown{1, 3, 4, 6};
    for (auto& c : calls) {
        int cat = categoryOf.at(c.game);
        ++perCategory[cat];
        EXPECT_EQ(c.boardShown, boardShown.count(cat) == 1) << c.game;
    }
    // A category that was not drawn has no entry in the map, so the loop below could not notice
    // it; this size check does. 240 questions make 20 per category on average, and at least 6 are
    // required.
    EXPECT_EQ(perCategory.size(), 12u);
    for (auto& [cat, n] : perCategory) EXPECT_GT(n, 5) << "category " << cat;
    // The category drawn for a question must not be written back to the holder, or later questions
    // would stay in that category.
    EXPECT_EQ(MainAppManager::Instance()->getLevel(), 0) << "the holder keeps the play-all number";
    EXPECT_TRUE(decider().hasGamesFor(0));
    EXPECT_TRUE(decider().hasGamesFor(13));
}

TEST_F(QuestionLoopTest, ZeroAndThirteenPlayTheSameSequence) {
    auto sequence = [&](int category) {
        // Both runs start at the same ticks, so a difference between the sequences can come only
        // from the category number.
        open(LoopScene(category), 638'800'000'000'000'000LL);
        playQuestions(60);
        std::vector<std::string> games;
        for (auto& c : calls) games.push_back(c.game);
        return games;
    };
    auto zero = sequence(0);
    auto thirteen = sequence(13);
    ASSERT_EQ(zero.size(), 60u);
    EXPECT_EQ(zero, thirteen);
}

TEST_F(QuestionLoopTest, MissingGameLogsAndStartsNothing) {
    // Only the addition game is on "GameManager": a draw of the multiplication game starts nothing.
    int fired = 0;
    // Subscribers belong to the class, not to the scene, so they outlive the runner. The token
    // must be given back before `fired` goes out of scope; an ASSERT in between could return early
    // and leave a dangling reference behind.
    auto token = GameDecider::subscribeQuestionFired([&] { ++fired; });
    open(LoopScene(1).withGames([](tw::GameObject* m) { m->addComponent<apptest::fakes::MathAddGame>(); }));
    run->frames(3);
    EXPECT_EQ(setups(), 0);
    // The test depends on the first draw at the default start ticks being MultiplyGame. If the
    // drawing changes and picks the addition game, a question starts and these checks fail.
    EXPECT_EQ(run->logs().count("GameDecider: no MultiplyGame on GameManager; no question started"), 1);
    EXPECT_EQ(fired, 1) << "the loop still raises OnQuestionFired";
    // Having the addition game is not enough for category 1 to count as playable, and play-all is
    // refused as well.
    EXPECT_FALSE(decider().hasGamesFor(1));
    EXPECT_FALSE(decider().hasGamesFor(4));
    EXPECT_FALSE(decider().hasGamesFor(0));
    run->advance(5);
    EXPECT_EQ(setups(), 0) << "nothing further happens";
    GameDecider::unsubscribeQuestionFired(token);
}

TEST_F(QuestionLoopTest, CategoryOutsideTheTableStartsNothingButStillFires) {
    int fired = 0;
    auto token = GameDecider::subscribeQuestionFired([&] { ++fired; });
    // 14 is the first number past play-all's 13. The board exists in this scene, so the null from
    // `find` below means that it is hidden.
    open(LoopScene(14));
    run->advance(3);
    EXPECT_EQ(setups(), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(run->find("gameboard"), nullptr);
    EXPECT_FALSE(decider().hasGamesFor(14));
    GameDecider::unsubscribeQuestionFired(token);
}

TEST_F(QuestionLoopTest, TwoCallsStartTwoQuestions) {
    open(LoopScene(8));
    run->frames(3);
    ASSERT_EQ(setups(), 1);
    // Both calls come before a frame runs, so two 0.1 s waits overlap. Neither cancels the other:
    // 1 + 2 = 3 set-ups.
    decider().decideWhichGame();
    decider().decideWhichGame();
    run->frames(3);
    EXPECT_EQ(setups(), 3) << "the loop does not guard against a second call";
}

TEST_F(QuestionLoopTest, MissingHolderOrBoardIsLoggedNotFatal) {
    open(LoopScene(4).noHolder());
    run->advance(1);
    EXPECT_EQ(setups(), 0);
    EXPECT_TRUE(run->logs().contains("GameDecider: no MainAppManager holder; no question started"));

    open(LoopScene(4).noBoard());
    run->frames(3);
    EXPECT_EQ(setups(), 1) << "the loop goes on without a board";
    EXPECT_TRUE(run->logs().contains("GameDecider: no \"gameboard\" object; the board stays as it is"));
}

TEST_F(QuestionLoopTest, FinishAndStartWithoutSubscribersDoNothing) {
    // Category 14 starts no game, so the calls below act on a loop with no question running.
    open(LoopScene(14));
    run->frames(1);
    decider().finishQuestion();
    decider().startQuestion();
    int finished = 0;
    auto token = GameDecider::subscribeQuestionFinished([&] { ++finished; });
    decider().finishQuestion();
    EXPECT_EQ(finished, 1);
    GameDecider::unsubscribeQuestionFinished(token);
    // With the token returned, this call must leave the count at 1.
    decider().finishQuestion();
    EXPECT_EQ(finished, 1);
}

TEST(UnreachedComponents, GameManagerKeepsOneInstanceAndBuildsItsHat) {
    tw::HeadlessRunner run;
    auto* label = run.engine().createObject("GUI Text");
    auto* text = label->addComponent<tw::TextMesh>();
    // No such object exists yet, so the first `Instance()` call creates it. The second call must
    // return the same pointer.
    auto* made = tapwise::GameManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "GameManagerObject");
    EXPECT_EQ(tapwise::GameManager::Instance(), made) << "made once";
    auto* copy = run.engine().createObject("Copy");
    copy->addComponent<tapwise::GameManager>();
    run.frames(1);
    EXPECT_EQ(run.find("Copy"), nullptr) << "a later copy destroys its object";
    auto* hat = run.find("quenNEWGAMEOBJECT");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->transform().position(), (tw::Vec3{3, 3, 0}));
    EXPECT_EQ(hat->transform().localScale(), (tw::Vec3{0.6f, 0.6f, 0}));
    EXPECT_EQ(hat->getComponent<tw::SpriteRenderer>()->sortingOrder, 1);
    EXPECT_NE(hat->getComponent<tw::BoxCollider2D>(), nullptr);
    EXPECT_EQ(text->text, "New Text");
    // The fixed seed 23 gives the same logged draw every time.
    tw::Random::seed(23);
    // Seeding again and taking one value repeats the component's own draw. This holds only while
    // that draw is the first one after its seeding.
    EXPECT_TRUE(run.logs().contains(tw::toText(tw::Random::value())));

    // The game without a game: the loop's contract, doing nothing.
    auto* none = run.engine().createObject("Other")->addComponent<tapwise::NewDifferentGame>();
    // Counted after "Other" is created, so that an increase could come only from `SetupQuestion`
    // or the frame after it.
    const size_t alive = run.engine().aliveCount();
    none->SetupQuestion();
    run.frames(1);
    EXPECT_EQ(run.engine().aliveCount(), alive);
    EXPECT_TRUE(none->spriteList.empty());
}

}  // namespace
