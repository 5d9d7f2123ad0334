// The three word-class games on their sentences: nothing takes a tap until
// the sentence is shown, a question is solved only by every answer token,
// wrong words turn red and take no more taps, and the end clears the group's
// children before the point and the next question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/text.hpp"
#include "tests/games/grammar/grammar_world.hpp"

namespace {

using grammartest::colorOf;
using grammartest::textOf;
using grammartest::World;
using tapwise::WordClassGame;

const tw::Color kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kBlack{0, 0, 0, 1};

struct Row {
    const char* game;
    WordClassGame& (*of)(World&);
};

template <class G>
WordClassGame& gameOf(World& w) {
    return w.game<G>();
}

const Row kGames[] = {{"NounGame", gameOf<tapwise::NounGame>},
                      {"VerbGame", gameOf<tapwise::VerbGame>},
                      {"AdjectiveGame", gameOf<tapwise::AdjectiveGame>}};

/** Sets up `row` of a game and lets it build until it is shown. */
WordClassGame& setUp(World& w, const Row& g, int row, bool wait = true) {
    WordClassGame& game = g.of(w);
    tw::Clock::pinSeed(grammartest::seedForRow(10, row));
    game.SetupQuestion();
    tw::Clock::pinSeed(std::nullopt);
    for (int i = 0; wait && i < 60 && !game.answering(); ++i) w.run->frames(1);
    return game;
}

std::vector<int> answerIndices(WordClassGame& g) {
    std::vector<int> out;
    for (int i = 0; i < g.tempLength; ++i)
        if (auto* t = g.word(i)->getComponent<tapwise::NewTouch>(); t && t->answerNumber == 1)
            out.push_back(i);
    return out;
}

int startsOf(World& w, const std::string& clip) {
    const auto started = w.audio().startedClips();
    return static_cast<int>(std::count(started.begin(), started.end(), clip));
}

TEST(WordClassGames, NothingTakesATapUntilTheSentenceIsShownAndEveryAnswerIsCountedByThen) {
    for (const Row& r : kGames) {
        SCOPED_TRACE(r.game);
        World w;
        WordClassGame& g = setUp(w, r, 9, false);
        tw::GameObject* group = g.groupGame.get();
        ASSERT_TRUE(group->activeSelf());
        int built = 0;
        while (!g.answering()) {
            ASSERT_LT(built++, 60) << "the sentence is never shown";
            EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(group), 0.f);
            for (int i = 0; i < g.tempLength; ++i)
                if (tw::GameObject* word = g.word(i)) {
                    EXPECT_EQ(word->getComponent<tw::BoxCollider2D>(), nullptr) << i;
                    EXPECT_EQ(word->getComponent<tapwise::NewTouch>(), nullptr) << i;
                }
            // A tap where the first word is (the group's left end) reaches nothing of the sentence.
            w.pointer().tapObject(group);
            w.run->frames(1);
            EXPECT_EQ(g.CorrectPick, 0);
        }
        EXPECT_GT(built, g.tempLength - 1) << "one word per wait";
        EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(group), 1.f);
        // Shown: every word takes taps, and the count of answers is already complete.
        const int answers = static_cast<int>(answerIndices(g).size());
        EXPECT_EQ(g.totalAnswer, answers);
        EXPECT_GE(answers, 1);
        for (int i = 0; i < g.tempLength; ++i) {
            auto* touch = g.word(i)->getComponent<tapwise::NewTouch>();
            ASSERT_NE(touch, nullptr);
            EXPECT_EQ(touch->currentGame, r.of(w).variant().tapKey);
            EXPECT_EQ(touch->numberBtn, i);
            EXPECT_TRUE(tapwise::grammar::colliderOn(g.word(i)));
        }
    }
}

TEST(WordClassGames, OnlyEveryAnswerTokenSolvesTheSentenceAndAWrongWordStaysRedAndDead) {
    for (const Row& r : kGames) {
        SCOPED_TRACE(r.game);
        World w;
        // Noun row 8 has four nouns, verb row 9 and adjective row 9 two answers each.
        WordClassGame& g = setUp(w, r, std::string(r.game) == "NounGame" ? 8 : 9);
        const std::vector<int> right = answerIndices(g);
        ASSERT_GE(right.size(), 2u);
        int wrong = -1;
        for (int i = 0; i < g.tempLength && wrong < 0; ++i)
            if (std::find(right.begin(), right.end(), i) == right.end()) wrong = i;
        ASSERT_GE(wrong, 0);

        // Every right tap but the last: blue, right sound and praise, "Yes", but nothing ends.
        for (size_t k = 0; k + 1 < right.size(); ++k) {
            w.audio().clearEvents();
            w.tap(g.word(right[k]));
            EXPECT_EQ(colorOf(g.word(right[k])), kBlue);
            EXPECT_EQ(startsOf(w, "audio/fx/correct"), 2) << "the game's, then the tap handler's";
            EXPECT_EQ(w.mascot().history().back(), "Yes");
            if (k == 0) {
                // A wrong word between the right ones: red, "No", and it takes no second tap.
                w.audio().clearEvents();
                w.tap(g.word(wrong));
                EXPECT_EQ(colorOf(g.word(wrong)), kRed);
                EXPECT_EQ(startsOf(w, "audio/fx/mini-wrong"), 2);
                EXPECT_EQ(w.mascot().history().back(), "No");
                EXPECT_FALSE(tapwise::grammar::colliderOn(g.word(wrong)));
                w.audio().clearEvents();
                w.tap(g.word(wrong));
                EXPECT_TRUE(w.audio().events().empty()) << "a red word is dead";
                // A right word tapped again counts once.
                w.tap(g.word(right[k]));
                EXPECT_EQ(g.CorrectPick, 1);
            }
        }
        w.run->advance(4);
        EXPECT_TRUE(w.questionOvers.empty()) << "not solved before every answer is tapped";
        EXPECT_EQ(g.CorrectPick, static_cast<int>(right.size()) - 1);

        w.tap(g.word(right.back()));
        EXPECT_EQ(g.CorrectPick, g.totalAnswer);
        EXPECT_FALSE(g.answering());
        for (int i = 0; i < g.tempLength; ++i) EXPECT_FALSE(tapwise::grammar::colliderOn(g.word(i))) << i;
        EXPECT_EQ(colorOf(g.word(wrong)), kRed) << "it stays red until the question ends";
        EXPECT_EQ(w.finishes, r.of(w).variant().announcesFinish ? 1 : 0);
        for (int i = 0; i < g.tempLength; ++i) {
            if (i != wrong && std::find(right.begin(), right.end(), i) == right.end()) {
                EXPECT_EQ(colorOf(g.word(i)), kBlack) << i;
            }
        }
    }
}

TEST(WordClassGames, TheEndClearsTheGroupThenSendsOnePointThenAsksForTheNextQuestion) {
    for (const Row& r : kGames) {
        SCOPED_TRACE(r.game);
        World w;
        WordClassGame& g = setUp(w, r, 4);
        tw::GameObject* group = g.groupGame.get();
        std::vector<tw::Handle<tw::GameObject>> words(g.wordText.begin(), g.wordText.end());
        bool clearedBeforeThePoint = false;
        auto token = w.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value&) {
            clearedBeforeThePoint =
                std::all_of(words.begin(), words.end(), [](auto& h) { return !h || h->destroyed(); });
        });
        for (int i : answerIndices(g)) w.tap(g.word(i));
        const double solvedAt = w.run->time();
        w.run->frames(grammartest::framesOf(3.0) - 2);
        EXPECT_TRUE(w.questionOvers.empty());
        w.run->frames(3);
        ASSERT_EQ(w.questionOvers.size(), 1u);
        EXPECT_NEAR(w.questionOvers[0] - solvedAt, 3.0, 0.05);
        EXPECT_FLOAT_EQ(w.questionOverValues[0], 1.f);
        EXPECT_TRUE(clearedBeforeThePoint);
        EXPECT_EQ(w.journal, (std::vector<std::string>{"QUESTIONOVER", "decide"}));
        EXPECT_EQ(w.decides, 1);
        w.run->frames(1);
        EXPECT_EQ(group->children().size(), 0u) << "every word is gone, the group stays";
        EXPECT_FALSE(group->destroyed());
        EXPECT_FLOAT_EQ(tapwise::grammar::fadeOf(group), 0.f);
        EXPECT_EQ(group->activeSelf(), !r.of(w).variant().groupOffBetweenQuestions);
        w.run->advance(5);
        EXPECT_EQ(w.questionOvers.size(), 1u);
        EXPECT_EQ(w.decides, 1);
        w.engine().dispatcher().remove(token);

        // The next question builds in the same group, from nothing.
        setUp(w, r, 0);
        EXPECT_EQ(group->children().size(), static_cast<size_t>(g.tempLength));
    }
}

TEST(WordClassGames, TheVerbAndAdjectiveGamesLogTheirLineWidthsAndTheVerbGameStartsWithItsGroupOff) {
    for (const Row& r : kGames) {
        SCOPED_TRACE(r.game);
        World w;
        WordClassGame& g = r.of(w);
        // The three share one group, which the verb game switches off when it starts.
        EXPECT_FALSE(g.groupGame->activeSelf());
        w.run->logs().clear();
        setUp(w, r, 2);
        const std::string line = "Top Width " + tw::toText(g.textWidthInFull) + " Bottom Width " +
                                 tw::toText(g.textWidthInFullBottomLine);
        EXPECT_EQ(w.run->logs().count(line), g.variant().logsLineWidths ? 1 : 0) << line;
        EXPECT_TRUE(g.groupGame->activeSelf());
        EXPECT_GT(g.textWidthInFull, 0.f);
    }
}

TEST(WordClassGames, ATokenOfTwoWordsIsOneWordAndTheUnusedEndClearsAtOnce) {
    World w;
    // Verb row 4: "We" "can walk" "near" "the" "shore.": one tap on "can walk" solves it.
    WordClassGame& g = setUp(w, kGames[1], 4);
    ASSERT_EQ(g.tempLength, 5);
    EXPECT_EQ(textOf(g.word(1)), "can walk");
    w.tap(g.word(1));
    EXPECT_EQ(g.CorrectPick, 1);
    EXPECT_EQ(g.totalAnswer, 1);
    EXPECT_FALSE(g.answering());

    // The public end nothing calls: at once, without the point, and the pending end does not run again.
    w.run->logs().clear();
    g.destroyObjects();
    EXPECT_TRUE(w.run->logs().contains("Destroy fired"));
    EXPECT_EQ(w.decides, 1);
    w.run->advance(4);
    EXPECT_EQ(w.decides, 1);
    EXPECT_TRUE(w.questionOvers.empty());
    EXPECT_EQ(g.groupGame->children().size(), 0u);
}

}  // namespace
