// The two-line layout of the sentence games: how a sentence splits, where
// each word goes (marks glued to the word before them, the start of the
// bottom line), and that every sentence of every table fits the screen with
// each word's collider lying on the word as it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "games/grammar/punctuation_table.hpp"
#include "games/grammar/sentence_layout.hpp"
#include "tests/games/grammar/grammar_world.hpp"

namespace {

using tapwise::SentenceLayout;
using Start = SentenceLayout::BottomStart;
constexpr float kEps = 1e-3f;

bool isMarkWord(const std::string& t) {
    const auto& marks = tapwise::kPunctuationMarks;
    return std::find(marks.begin(), marks.end(), t) != marks.end();
}

TEST(SentenceLayout, SplitsGapsMarksAndTheStartOfTheBottomLine) {
    struct Count {
        int n, top;
    };
    for (const Count c : {Count{9, 5}, Count{12, 6}, Count{8, 4}, Count{13, 7}, Count{1, 1}, Count{0, 0}})
        EXPECT_EQ(SentenceLayout::topLineCount(c.n), c.top) << c.n;

    // Nine words of 50 px: 5 on top (sum 350), 4 below (280); the group is as wide as the top line.
    const std::vector<float> w9(9, 50.f);
    SentenceLayout l = SentenceLayout::lay(w9, std::vector<bool>(9, false), 5, Start::InsetUnlessWider);
    EXPECT_FLOAT_EQ(l.topSum, 350);
    EXPECT_FLOAT_EQ(l.bottomSum, 280);
    EXPECT_FLOAT_EQ(l.width, 350);
    ASSERT_EQ(l.positions.size(), 9u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(l.positions[static_cast<size_t>(i)].x, -175 + 10 + 70 * i, kEps) << i;
        EXPECT_FLOAT_EQ(l.positions[static_cast<size_t>(i)].y, 100);
    }
    EXPECT_NEAR(l.positions[5].x, -175 + 20, kEps) << "a bottom line not wider starts 20 in";
    EXPECT_FLOAT_EQ(l.positions[5].y, 26);
    EXPECT_NEAR(SentenceLayout::lay(w9, std::vector<bool>(9, false), 5, Start::AtMargin).positions[5].x,
                -175 + 10, kEps);

    // Which start the bottom line takes, by how its sum compares with the top one's.
    struct Case {
        std::vector<float> widths;  // two on top, two below
        Start rule;
        float start;  // offset from -W/2
    };
    const Case cases[] = {
        {{50, 50, 50, 50}, Start::InsetUnlessWider, 20},  // equal sums
        {{50, 50, 50, 51}, Start::InsetUnlessWider, 10},  // strictly wider
        {{60, 50, 50, 50}, Start::InsetUnlessWider, 20},  // narrower
        {{50, 50, 50, 50}, Start::AtMargin, 10},         {{60, 50, 50, 50}, Start::AtMargin, 10},
    };
    for (const Case& c : cases) {
        const SentenceLayout cl = SentenceLayout::lay(c.widths, std::vector<bool>(4, false), 2, c.rule);
        EXPECT_FLOAT_EQ(cl.width, std::max(cl.topSum, cl.bottomSum));
        EXPECT_NEAR(cl.positions[2].x, -cl.width / 2 + c.start, kEps)
            << c.widths[0] << " " << c.widths[3] << " rule " << static_cast<int>(c.rule);
    }

    // A mark sits right after the word before it; the word after it keeps its gap; a mark opening
    // the bottom line goes to the line's start like any word.
    const std::vector<float> w{80, 10, 60, 10};
    const std::vector<bool> marks{false, true, false, true};
    const SentenceLayout ml = SentenceLayout::lay(w, marks, 3, Start::AtMargin);
    EXPECT_NEAR(ml.positions[1].x, ml.positions[0].x + 80, kEps);
    EXPECT_NEAR(ml.positions[2].x, ml.positions[1].x + 10 + 20, kEps);
    EXPECT_NEAR(ml.positions[3].x, -ml.width / 2 + 10, kEps);
}

using grammartest::World;

/** Builds row `r` of `G` and checks its words: on screen, and each collider on its drawn word. */
template <class G>
void expectRowLiesOnScreen(World& w, int rows, int r) {
    SCOPED_TRACE("row " + std::to_string(r));
    G& g = w.setUpRow<G>(rows, r);
    ASSERT_TRUE(g.answering());
    const std::vector<tw::DrawItem> drawn = w.texts();
    for (int i = 0; i < g.tempLength; ++i) {
        tw::GameObject* word = g.word(i);
        ASSERT_NE(word, nullptr);
        auto* box = word->template getComponent<tw::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const std::string text = grammartest::textOf(word);
        // The drawn item of this word: the text item whose box holds the collider's centre.
        const tw::Vec3 c = box->worldCenter();
        const auto item = std::find_if(drawn.begin(), drawn.end(), [&](const tw::DrawItem& it) {
            return it.text == text && std::abs(it.position.x - c.x) < 0.01f &&
                   std::abs(it.position.y - c.y) < 0.01f;
        });
        ASSERT_NE(item, drawn.end()) << "word " << i << " \"" << text << "\" is not drawn on its collider";
        const tw::Vec3 scale = word->transform().lossyScale();
        EXPECT_NEAR(item->size.x, box->size.x * scale.x, 0.01f) << text;
        EXPECT_NEAR(item->size.y, box->size.y * scale.y, 0.01f) << text;
        // Inside the 10.24 x 7.68 layout, clear of its edges.
        EXPECT_GT(c.x - item->size.x / 2, 0.1f) << text;
        EXPECT_LT(c.x + item->size.x / 2, 10.14f) << text;
        EXPECT_GT(c.y, 1.f);
        EXPECT_LT(c.y, 6.5f);
    }
    g.destroyObjects();
    w.run->frames(1);
}

TEST(GrammarLayout, EverySentenceFitsTheScreenAndEachColliderLiesOnItsDrawnWord) {
    World w;
    for (int r = 0; r < 10; ++r) {
        expectRowLiesOnScreen<tapwise::NounGame>(w, 10, r);
        expectRowLiesOnScreen<tapwise::VerbGame>(w, 10, r);
        expectRowLiesOnScreen<tapwise::AdjectiveGame>(w, 10, r);
    }
    for (int r = 0; r < 14; ++r) expectRowLiesOnScreen<tapwise::PunctuationGame>(w, 14, r);
}

TEST(GrammarLayout, ATapOnAWordAsDrawnReachesThatWord) {
    World w;
    auto& g = w.setUpRow<tapwise::NounGame>(10, 8);
    for (const tw::DrawItem& it : w.texts()) {
        tw::GameObject* hit = w.pointer().pick(tw::PointerSystem::worldToScreen(it.position));
        ASSERT_NE(hit, nullptr) << it.text;
        EXPECT_EQ(grammartest::textOf(hit), it.text);
    }
    (void)g;
}

TEST(GrammarLayout, NounMarksAreGluedWordsAndTheBottomLineStartsByWidth) {
    World w;
    auto& g = w.setUpRow<tapwise::NounGame>(10, 8);
    // "The zoo is filled with animals" / "like horses , and monkeys ."
    ASSERT_EQ(g.tempLength, 12);
    EXPECT_EQ(g.topLineWordCount, 6);
    EXPECT_EQ(g.bottomLineWordCount, 6);
    const auto x = [&](int i) { return g.word(i)->transform().localPosition().x; };
    const auto width = [&](int i) { return tapwise::grammar::sizeOf(g.word(i)).x; };
    EXPECT_EQ(grammartest::textOf(g.word(8)), ",");
    EXPECT_NEAR(x(8), x(7) + width(7), kEps) << "the comma sits right after \"horses\"";
    EXPECT_NEAR(x(9), x(8) + width(8) + 20, kEps) << "\"and\" follows after a gap";
    EXPECT_NEAR(x(11), x(10) + width(10), kEps) << "the full stop sits right after \"monkeys\"";
    const float groupW = g.groupGame->template getComponent<tw::RectTransform>()->width();
    EXPECT_FLOAT_EQ(groupW, std::max(g.textWidthInFull, g.textWidthInFullBottomLine));
    EXPECT_NEAR(x(0), -groupW / 2 + 10, kEps);
    const float bottomStart = g.textWidthInFullBottomLine > g.textWidthInFull ? 10.f : 20.f;
    EXPECT_NEAR(x(6), -groupW / 2 + bottomStart, kEps);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(g.word(i)->transform().localPosition().y, i < 6 ? 100.f : 26.f) << i;
}

TEST(GrammarLayout, APunctuationMarkNeverOpensTheBottomLine) {
    World w;
    // Top-line word counts of the fourteen rows: rows 1, 7 and 12 take the mark the split left below.
    const int tops[] = {6, 7, 6, 5, 6, 6, 5, 6, 4, 7, 5, 5, 8, 5};
    for (int r = 0; r < 14; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        auto& g = w.setUpRow<tapwise::PunctuationGame>(14, r);
        EXPECT_EQ(g.topLineWordCount, tops[r]);
        EXPECT_EQ(g.bottomLineWordCount, g.tempLength - tops[r]);
        const float groupW = g.groupGame->template getComponent<tw::RectTransform>()->width();
        EXPECT_NEAR(g.word(tops[r])->transform().localPosition().x, -groupW / 2 + 10, kEps)
            << "the bottom line starts at the margin, wider or not";
        EXPECT_FALSE(isMarkWord(grammartest::textOf(g.word(tops[r]))));
        g.destroyObjects();
        w.run->frames(1);
    }
}

}  // namespace
