// The simulator's invariants, on small scenes whose games behave well or break a rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/answer_vars.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"
#include "tools/sim/loop_watch.hpp"

namespace {

using tapwise::GameDecider;

/** How the stand-in spelling game ends its question. */
enum class Ending { Clean, LeavesItsGroup, CallsTheLoopTwice, Never, CutsItsPraise };

using Spoken = tapwise::QuestionAnswerAudio::Spoken;
void say(Spoken what, const std::string& path) {
    tapwise::QuestionAnswerAudio::OnSpoken.raise(what, path);
}

Ending ending = Ending::Clean;

/** A stand-in for the one game of category 8: a group with a child, over after 2 s. */
class SpellingGame final : public tapwise::QuizGame {
  public:
    SpellingGame() : QuizGame("SpellingGame") {}
    void SetupQuestion() override {
        auto* group = engine().createObject("groupObject");
        engine().createObject("letter", group);
        tw::Handle<tw::GameObject> g(group);
        say(Spoken::QuestionPart, "audio/questions/spell-the-word");
        startRoutine(tapwise::ParticleManager::playParticle("confetti", {}));  // outlives the question by 1 s
        startRoutine(finish(g));
    }

  private:
    tw::Routine finish(tw::Handle<tw::GameObject> group) {
        co_await tw::WaitSeconds{2.0};
        if (ending == Ending::Never) co_return;
        say(Spoken::Praise, "audio/positive/positive-3");
        if (ending == Ending::CutsItsPraise) say(Spoken::QuestionPart, "audio/spelling/dog");
        if (ending != Ending::LeavesItsGroup && group) engine().destroy(group.get());
        auto* loop = gameObject().getComponent<GameDecider>();
        loop->decideWhichGame();
        if (ending == Ending::CallsTheLoopTwice) loop->decideWhichGame();
    }
};

class LoopWatchTest : public ::testing::Test {
  protected:
    std::unique_ptr<tw::HeadlessRunner> run;
    std::vector<std::string> reports;

    void play(Ending how, int category, double seconds, bool adsForever = false, bool playing = false) {
        ending = how;
        reports.clear();
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::registerTemplates(run->engine());
        run->engine().registerScene("Watch", [adsForever](tw::Engine& e) {
            e.createObject("MainAppManager")->addComponent<tapwise::MainAppManager>();
            if (adsForever)  // an ad manager that starts an ad at every check and never calls back
                e.createObject("AdManager")->addComponent<apptest::ScriptedAds>()->answers.assign(100, true);
            e.createObject("gameboard");
            auto* m = e.createObject("GameManager");
            m->addComponent<tapwise::AnswerVars>();
            m->addComponent<GameDecider>();
            m->addComponent<SpellingGame>();
        });
        run->load("Watch");
        tapwise::MainAppManager::Instance()->setLevel(category);
        tapwise::sim::LoopWatch watch(run->engine(),
                                      [&](const std::string& line) { reports.push_back(line); });
        if (playing) watch.watchForStalls();
        const double end = run->time() + seconds;
        while (run->time() < end - 1e-9) {
            run->frames(1);
            watch.afterFrame();
        }
        questions = watch.questions();
        praises = watch.praises();
        praisesCut = watch.praisesCut();
        run.reset();
    }
    int questions = 0, praises = 0, praisesCut = 0;
    bool reported(const std::string& text) const {
        for (auto& r : reports)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LoopWatchTest, WellBehavedGameBreaksNothing) {
    play(Ending::Clean, 8, 30);
    EXPECT_GE(questions, 12);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(LoopWatchTest, APraiseCutOffByTheQuestionIsReported) {
    // Praise, then the next question's first part: as it should be.
    play(Ending::Clean, 8, 9);
    EXPECT_GE(praises, 3);
    EXPECT_EQ(praisesCut, 0);
    EXPECT_TRUE(reports.empty()) << reports.front();

    // Praise, then a part of the same question: the child hears "Great job!" cut off.
    play(Ending::CutsItsPraise, 8, 9);
    EXPECT_GE(praisesCut, 3);
    EXPECT_EQ(praisesCut, praises);
    EXPECT_TRUE(
        reported("the question's clip audio/spelling/dog cut off the praise before the next question"))
        << (reports.empty() ? "nothing reported" : reports.front());
}

TEST_F(LoopWatchTest, PlayThatStallsForThreeMinutesFailsWhenSomeonePlays) {
    // A game that never finishes its question, with a player: one report per three minutes stalled.
    play(Ending::Never, 8, 179, false, /*playing=*/true);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(reports.empty()) << "three minutes have not passed yet";
    play(Ending::Never, 8, 400, false, /*playing=*/true);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reported("no question started for 180 s of play (Watch open)")) << reports.front();

    // The same game with nobody playing: the question rightly waits.
    play(Ending::Never, 8, 400);
    EXPECT_TRUE(reports.empty()) << reports.front();

    // A game that keeps asking never stalls, however long it is played.
    play(Ending::Clean, 8, 400, false, /*playing=*/true);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(LoopWatchTest, ObjectsLeftBehindAreReported) {
    play(Ending::LeavesItsGroup, 8, 5);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reported("1 object(s) of the finished question left behind: groupObject")) << reports.front();
}

TEST_F(LoopWatchTest, TwoQuestionsAtOnceAreReported) {
    play(Ending::CallsTheLoopTwice, 8, 3);
    EXPECT_TRUE(reported("two questions running at once (SpellingGame started over a running one)"));
}

TEST_F(LoopWatchTest, LongGapIsReportedOnlyForCategoriesWithTheirGames) {
    // The question never ends: no gap, whatever the time.
    play(Ending::Never, 8, 30);
    EXPECT_TRUE(reports.empty());

    // Category 4 has none of its games here: nothing starts, and nothing is expected to.
    play(Ending::Clean, 4, 30);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(reports.empty());

    // The game is there but, after its first question, nothing follows.
    play(Ending::Clean, 8, 11.5, /*adsForever=*/true);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(reports.empty()) << "10 s have not passed since the question ended at 2 s";
    play(Ending::Clean, 8, 12.5, /*adsForever=*/true);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reported("no question started within 10 s of the previous one ending"));
}

}  // namespace
