// The verb-tense games: the two sentence tables (one verb piece and one
// matching choice per row, a known tense everywhere), the verb-form question
// with its gap and the whole sentence after the right tap, the tense question
// with the grow-and-settle of the right button, and the wrong taps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "games/words/tense_tables.hpp"
#include "tests/games/words/word_world.hpp"

namespace {

using tapwise::TensesSentence;
using tapwise::TensesWord;
using wordtest::World;

std::string joined(const tapwise::tenses::Row& row) {
    std::string s;
    for (auto p : row.pieces) s += p;
    return s;
}

// Whole pieces are compared, not parts of them: "rain" does not count inside a piece "will rain".
int occurrences(const tapwise::tenses::Row& row, std::string_view piece) {
    int n = 0;
    for (auto p : row.pieces) n += p == piece ? 1 : 0;
    return n;
}

TEST(TenseTables, EveryVerbFormRowHasOneVerbPieceAndExactlyOneMatchingChoice) {
    const auto& rows = tapwise::tenses::verbFormRows();
    // Has to stop the test on failure, because the loop uses the row number as an index into the
    // 28 entries of `right`.
    ASSERT_EQ(rows.size(), 28u);
    // The right slot and the tense of every row, as the choices were written.
    const int right[28] = {1, 1, 3, 1, 3, 1, 2, 2, 1, 1, 2, 1, 3, 1,
                           0, 3, 0, 0, 1, 3, 1, 2, 0, 2, 2, 0, 3, 0};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const auto& row = rows[r];
        EXPECT_EQ(occurrences(row, row.verbPiece()), 1) << "the gap stands for one piece";
        // slot keeps the last match, which is the only one when matching is 1. It starts at -1, so
        // a row without a match fails instead of passing for slot 0.
        int matching = 0, slot = -1;
        for (size_t i = 0; i < 4; ++i)
            if (row.choices[i] == row.verbPiece()) ++matching, slot = static_cast<int>(i);
        EXPECT_EQ(matching, 1);
        EXPECT_EQ(slot, right[r]);
        const std::string_view t = row.tense;
        // This table writes its tenses with a capital, as they go straight into the heading
        // ("Future Tense"); the tense table below uses lower case.
        EXPECT_TRUE(t == "Present" || t == "Past" || t == "Future") << t;
    }
    EXPECT_EQ(rows[1].tense, "Future");
    EXPECT_EQ(rows[24].pieces[2], " mom\u2019s ");
    EXPECT_EQ(joined(rows[20]), "There will be a quiz next week.");
}

TEST(TenseTables, EveryTenseRowHasOneVerbPieceAndAKnownTense) {
    const auto& rows = tapwise::tenses::tenseWordRows();
    ASSERT_EQ(rows.size(), 29u);
    std::map<int, int> perTense;
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(occurrences(rows[r], rows[r].verbPiece()), 1);
        // Past is 1, present 2 and future 3, so a known tense always gives at least 1.
        const int n = TensesWord::tenseNumber(rows[r].tense);
        EXPECT_GE(n, 1) << rows[r].tense;
        ++perTense[n];
    }
    // The three counts add up to all 29 rows: 10 + 9 + 10.
    EXPECT_EQ(perTense[1], 10);  // past
    EXPECT_EQ(perTense[2], 9);   // present
    EXPECT_EQ(perTense[3], 10);  // future
    EXPECT_EQ(joined(rows[1]), "I sing songs while taking a shower in the bathroom.");
    EXPECT_EQ(rows[1].tense, "present");
    EXPECT_EQ(joined(rows[28]), "She will contact her boss on Monday.");
    EXPECT_EQ(rows[28].tense, "future");
    EXPECT_EQ(joined(rows[24]), "I baked mom\u2019s favourite dessert, apple pie.");
    EXPECT_EQ(rows[24].tense, "past");
    // The other rows are the verb-form table's.
    const auto& forms = tapwise::tenses::verbFormRows();
    // A sample of rows, first and last of the verb-form table among them, that must read the same
    // under the same index in both tables.
    for (size_t r : {0u, 2u, 13u, 27u}) EXPECT_EQ(joined(rows[r]), joined(forms[r])) << r;
}

TEST(TensesSentence, TheQuestionShowsTheTenseTheGapAndFourChoices) {
    World w;
    auto& g = w.game<TensesSentence>();
    g.ranPlace = 3;  // whatever the last question left
    // Sets up a fixed row without the random draw. The right choice of row 27, "will rain", stands
    // in slot 0, so the left-over 3 above cannot pass by chance.
    g.setUpRow(27);
    EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Future Tense");
    EXPECT_EQ(g.ranPlace, 0);
    EXPECT_EQ(w.slot().correctAnswer, 0);
    // The full sentence starts with a space, while the shown text in the next check does not. The
    // right tap puts the full sentence on the screen, space included.
    EXPECT_EQ(g.allSentence, " It will rain tomorrow morning.");
    auto* text = g.textQuestion->getComponent<tw::TextMesh>();
    // The verb piece "will rain" is replaced as a whole by one gap of fixed length, so the gap
    // does not give away how long the answer is.
    EXPECT_EQ(text->text, "It ______ tomorrow morning.");
    EXPECT_EQ(text->color, tw::Color::black());
    EXPECT_EQ(text->fontSize, 7.f);
    EXPECT_EQ(text->sortingOrder, 4);
    EXPECT_EQ(g.textQuestion->transform().position(), TensesSentence::kSentencePlace);
    EXPECT_EQ(g.objGroup->name, "tenses group");
    EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path, "audio/questions/choose-future-tense");
    const char* labels[] = {"will rain", "rains", "rain", "rained"};
    tw::GameObject* buttons[] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        tw::GameObject* b = buttons[i];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parent(), g.objGroup.get());
        EXPECT_EQ(b->transform().position(), TensesSentence::kButtonPlaces[static_cast<size_t>(i)]);
        EXPECT_EQ(b->transform().localScale(), (tw::Vec3{1.5f, 1.f, 1.f}));
        auto* label = b->getComponentInChildren<tw::TextMesh>();
        EXPECT_EQ(label->text, labels[i]);
        EXPECT_EQ(label->fontSize, 3.f);
        // Multiplied by the button's own 1.5 by 1, this comes to 1.425 by 1.5, so the letters look
        // hardly stretched on the wide button.
        EXPECT_EQ(label->transform().localScale(), (tw::Vec3{0.95f, 1.5f, 1.f}));
        auto* touch = b->getComponent<tapwise::NewTouch>();
        EXPECT_EQ(touch->currentGame, "tensesSentence");
        EXPECT_EQ(touch->answerNumber, i);
    }

    // Every row finds its own right slot, whatever the row before left behind.
    const auto& rows = tapwise::tenses::verbFormRows();
    for (int r = 0; r < 28; ++r) {
        // The question of the row before, at first row 27 from above, still stands and has to go
        // before the next is set up.
        g.destroyObjects();
        w.run->frames(1);
        g.setUpRow(r);
        // Looks the word up through ranPlace, so a slot number carried over from the row before
        // would lead to a wrong verb form. Rows 0 and 1 are covered here too, though the random
        // draw leaves them out.
        EXPECT_EQ(g.selectWords[static_cast<size_t>(r)][static_cast<size_t>(g.ranPlace)],
                  std::string(rows[static_cast<size_t>(r)].verbPiece()))
            << r;
        EXPECT_EQ(tapwise::QuestionManager::tmp->text,
                  std::string(rows[static_cast<size_t>(r)].tense) + " Tense");
    }
}

TEST(TensesSentence, OnlyRowsTwoTo27AreAskedEachOfThem) {
    World w;
    auto& g = w.game<TensesSentence>();
    std::set<int> seen;
    // Runs through all 1500 seeds instead of stopping once enough rows were seen, so rows 0 and 1
    // get every chance to turn up and fail the test.
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        w.setUp<TensesSentence>(seed);
        ASSERT_GE(g.row, 2);
        ASSERT_LE(g.row, 27);
        seen.insert(g.row);
        g.destroyObjects();
        w.run->frames(1);
    }
    // Rows 2 to 27 make 27 - 2 + 1 = 26.
    EXPECT_EQ(seen.size(), 26u);
}

TEST(TensesSentence, TheRightTapShowsTheWholeSentenceAndClearsEveryButton) {
    World w;
    auto& g = w.game<TensesSentence>();
    g.setUpRow(8);
    tw::GameObject* buttons[] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
    // Taken before the tap, to compare the place of the confetti with where the button stood when
    // it was pressed.
    const tw::Vec3 rightAt = buttons[g.ranPlace]->transform().position();
    w.run->advance(3);
    w.audio().clearEvents();
    w.tap(buttons[g.ranPlace]);
    const double t0 = w.run->time() - tw::HeadlessRunner::kFrame;  // the press frame
    // The sentence appears with the spaces of its first and last pieces, unlike the trimmed text
    // with the gap.
    EXPECT_EQ(g.textQuestion->getComponent<tw::TextMesh>()->text, " Tom is swimming in the pool. ");
    // The right button is cleared like the others: its word is now part of the sentence. In the
    // tense question the right button stays.
    for (tw::GameObject* b : buttons) {
        EXPECT_FALSE(wordtest::boxOn(b));
        EXPECT_EQ(wordtest::spriteColour(b), tw::Color::clear());
        EXPECT_EQ(wordtest::textColour(b), tw::Color::clear());
    }
    const auto blasts = w.named("Confetti2DBlastGreen(Mobile)(Clone)");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->transform().position(), (tw::Vec3{rightAt.x, rightAt.y, 2.5f}));
    // Two praises and, below, two right sounds: the game and the tap handler play one each, as
    // with the balloons.
    EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/positive/"), 2);
    EXPECT_EQ(w.clips("AudioFx"), (std::vector<std::string>{"audio/fx/correct", "audio/fx/correct"}));
    EXPECT_EQ(w.mascotState(), "Yes");
    EXPECT_EQ(w.finishes, 1);
    w.runUntil(t0 + 4.5);
    ASSERT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    EXPECT_NEAR(w.questionOverTimes[0] - t0, 4.0, tw::HeadlessRunner::kFrame + 1e-6);
    EXPECT_EQ(w.decideTimes.size(), 1u);
    EXPECT_FALSE(g.objGroup);
}

/** Taps each wrong button in turn: twice the sounds in one frame, "No", a drop of 6 in 1 s. */
void expectWrongTaps(World& w, const std::vector<tw::GameObject*>& buttons, int right) {
    // `right` is an index into `buttons`, counted from 0; that button is left alone for the caller
    // to check.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (i == right) continue;
        SCOPED_TRACE(i);
        tw::GameObject* b = buttons[static_cast<size_t>(i)];
        // Read before the tap, since the button starts to fall with it.
        const float y = b->transform().position().y;
        w.audio().clearEvents();
        w.tap(b);
        std::vector<double> sounds;
        for (const auto& e : w.startsOf("QuestionAudio"))
            if (wordtest::startsWith(e.clip, "audio/negative/")) sounds.push_back(e.time);
        // Must stop on failure, because the next line reads both entries.
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_DOUBLE_EQ(sounds[0], sounds[1]);
        EXPECT_EQ(w.clips("AudioFx"),
                  (std::vector<std::string>{"audio/fx/mini-wrong", "audio/fx/mini-wrong"}));
        EXPECT_EQ(w.mascotState(), "No");
        // A little more than the 1 s of the drop, so the button has landed and the mascot is idle
        // again before the next tap.
        w.run->advance(1.05);
        EXPECT_NEAR(b->transform().position().y, y - 6.f, 1e-4);
        EXPECT_EQ(w.mascotState(), "Idle");
    }
    EXPECT_TRUE(w.questionOvers.empty());
}

TEST(TensesSentence, WrongTapsDropTheirButtonsAndLeaveTheRightOne) {
    World w;
    auto& g = w.game<TensesSentence>();
    // Row 14 has its right choice in slot 0, so the buttons in slots 1 to 3 are the ones that
    // fall.
    g.setUpRow(14);
    expectWrongTaps(w, {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()}, g.ranPlace);
    tw::GameObject* buttons[] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
    EXPECT_TRUE(wordtest::boxOn(buttons[g.ranPlace]));
    // After three wrong taps the right one must still be accepted, and finish the question once.
    w.tap(buttons[g.ranPlace]);
    EXPECT_EQ(w.finishes, 1);
}

TEST(TensesWord, TheQuestionShowsTheWholeSentenceAndThreeTenseButtons) {
    World w;
    auto& g = w.game<TensesWord>();
    const std::pair<int, int> rightAnswers[] = {{1, 2}, {28, 3}, {24, 1}, {0, 2}, {9, 1}, {26, 3}};
    for (const auto& [row, answer] : rightAnswers) {
        // The left-over 3 is by chance right for the two future rows. The past and present rows
        // are the ones that show whether ranPlace is set anew.
        g.ranPlace = 3;
        g.setUpRow(row);
        EXPECT_EQ(g.ranPlace, answer) << row;
        EXPECT_EQ(w.slot().correctAnswer, answer) << row;
        g.destroyObjects();
        w.run->frames(1);
    }
    g.setUpRow(1);
    EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Choose the right answer.");
    EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path,
              "audio/questions/is-the-sentence-in-past-present-future-tense");
    auto* text = g.textQuestion->getComponent<tw::TextMesh>();
    EXPECT_EQ(text->text, "I sing songs while taking a shower in the bathroom.") << "no leading space";
    EXPECT_EQ(text->color, tw::Color::black());
    EXPECT_EQ(text->sortingOrder, 4);
    EXPECT_EQ(g.textQuestion->transform().position(), TensesWord::kSentencePlace);
    tw::GameObject* buttons[] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->transform().position(), TensesWord::kButtonPlaces[static_cast<size_t>(i)]);
        auto* label = buttons[i]->getComponentInChildren<tw::TextMesh>();
        EXPECT_EQ(label->text, TensesWord::kLabels[static_cast<size_t>(i)]);
        EXPECT_EQ(label->fontSize, 3.8f);
        EXPECT_EQ(label->transform().localScale(), (tw::Vec3{1.f, 2.5f, 1.f}));
        auto* touch = buttons[i]->getComponent<tapwise::NewTouch>();
        EXPECT_EQ(touch->currentGame, "tensesWord");
        // Answers count from 1 here, in step with tenseNumber, and not from 0 as in the verb-form
        // game. A test that needs an index into the buttons has to subtract 1.
        EXPECT_EQ(touch->answerNumber, i + 1);
    }
}

TEST(TensesWord, EveryRowIsAsked) {
    World w;
    auto& g = w.game<TensesWord>();
    std::set<int> seen;
    // Stops early once all rows have come up. Unlike the verb-form game, this one may draw rows 0
    // and 1 as well, so the full 29 are expected.
    for (uint32_t seed = 1; seed <= 1500 && seen.size() < 29; ++seed) {
        w.setUp<TensesWord>(seed);
        seen.insert(g.row);
        g.destroyObjects();
        w.run->frames(1);
    }
    EXPECT_EQ(seen.size(), 29u);
}

TEST(TensesWord, TheRightButtonGrowsHoldsAndSettlesWhileTheOthersVanish) {
    World w;
    auto& g = w.game<TensesWord>();
    g.setUpRow(4);  // present
    ASSERT_EQ(g.ranPlace, 2);
    const std::string sentence = g.textQuestion->getComponent<tw::TextMesh>()->text;
    tw::GameObject* past = g.btn1.get();
    tw::GameObject* present = g.btn2.get();
    tw::GameObject* future = g.btn3.get();
    // The right answer must also clear a button that has already fallen; the 1.1 s wait lets its
    // drop end first.
    w.tap(past);  // dropped by a wrong tap first
    w.run->advance(1.1);
    // One frame after the tap, t0 is the moment the answer was taken, and the growth below is
    // timed from it.
    w.engine().system<tw::PointerSystem>().tapObject(present);
    w.run->frames(1);
    const double t0 = w.run->time();
    for (tw::GameObject* b : {past, present, future}) EXPECT_FALSE(wordtest::boxOn(b));
    EXPECT_EQ(wordtest::spriteColour(past), tw::Color::clear());
    EXPECT_EQ(wordtest::textColour(past), tw::Color::clear());
    EXPECT_EQ(wordtest::spriteColour(future), tw::Color::clear());
    EXPECT_EQ(wordtest::textColour(future), tw::Color::clear());
    EXPECT_EQ(wordtest::spriteColour(present).a, 1.f) << "the right button stays";
    EXPECT_EQ(wordtest::textColour(present).a, 1.f);
    const auto blasts = w.named("Confetti2DBlastGreen(Mobile)(Clone)");
    ASSERT_EQ(blasts.size(), 1u);
    // The confetti appears at the right button's x and y, again at depth 2.5.
    EXPECT_EQ(blasts[0]->transform().position(), (tw::Vec3{5.f, 2.f, 2.5f}));

    // The samples lie where the phases meet: fully grown at 0.5 s, still held at 1.0 s, settled at
    // 1.5 s and unchanged at 3.0 s. It settles wider than high, at 1.4 by 1.2.
    const struct {
        double at;
        tw::Vec3 scale;
    } steps[] = {{0.5, {2, 2, 2}}, {1.0, {2, 2, 2}}, {1.5, {1.4f, 1.2f, 1}}, {3.0, {1.4f, 1.2f, 1}}};
    for (const auto& s : steps) {
        w.runUntil(t0 + s.at);
        const tw::Vec3 k = present->transform().localScale();
        EXPECT_NEAR(k.x, s.scale.x, 1e-4) << s.at;
        EXPECT_NEAR(k.y, s.scale.y, 1e-4) << s.at;
        EXPECT_NEAR(k.z, s.scale.z, 1e-4) << s.at;
    }
    EXPECT_EQ(g.textQuestion->getComponent<tw::TextMesh>()->text, sentence) << "the sentence stays as it was";
    w.runUntil(t0 + 4.5);
    ASSERT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    // The end comes 4 s after the tap, 2.5 s after the button has settled.
    EXPECT_NEAR(w.questionOverTimes[0] - t0, 4.0, tw::HeadlessRunner::kFrame + 1e-6);
    EXPECT_EQ(w.decideTimes.size(), 1u);
}

TEST(TensesWord, WrongTapsDropTheirButtonsAndLeaveTheRightOne) {
    World w;
    auto& g = w.game<TensesWord>();
    g.setUpRow(17);  // future
    // Future is answer 3 and btn3 has index 2 in the list, hence the minus 1.
    expectWrongTaps(w, {g.btn1.get(), g.btn2.get(), g.btn3.get()}, g.ranPlace - 1);
    EXPECT_TRUE(wordtest::boxOn(g.btn3.get()));
}

}  // namespace
