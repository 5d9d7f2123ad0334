// The built-in sentences of the grammar games: each row keeps to the limits
// the layout and the games rely on, holds its answers at the places the
// content was written for, and no other token can be taken for an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "games/grammar/punctuation_table.hpp"
#include "games/grammar/word_class_tables.hpp"

namespace {

using tapwise::SentenceTable;

bool isMark(const std::string& t) {
    return std::find(tapwise::kPunctuationMarks.begin(), tapwise::kPunctuationMarks.end(), t) !=
           tapwise::kPunctuationMarks.end();
}

struct WordTable {
    const char* game;
    const SentenceTable& rows;
    const std::vector<std::string>& answers;
    size_t listSize;
    /** Per row: the index of every answer token and the list entry it must equal. */
    std::vector<std::map<int, std::string>> answersAt;
    /** The marks stand alone (the noun table) instead of being glued to the last word. */
    bool marksAlone;
};

std::vector<WordTable> wordTables() {
    return {
        {"noun",
         tapwise::nounSentences(),
         tapwise::nounAnswers(),
         37,
         {{{3, "glass"}, {5, "soda"}, {8, "table"}},
          {{2, "books"}, {4, "magazines"}, {7, "shelf"}},
          {{1, "bag"}, {5, "books"}, {7, "pens"}},
          {{4, "stones"}, {6, "sticks"}},
          {{1, "boy"}, {4, "birds"}, {6, "bread"}},
          {{0, "Mother"}, {4, "carrots"}, {6, "cabbage"}},
          {{1, "restaurant"}, {5, "burgers"}, {7, "fries"}},
          {{4, "book"}, {6, tapwise::nounAnswers()[17]}},
          {{1, "zoo"}, {5, "animals"}, {7, "horses"}, {10, "monkeys"}},
          {{1, "student"}, {5, "desk"}, {8, "pen"}, {10, "paper"}}},
         true},
        {"verb",
         tapwise::verbSentences(),
         tapwise::verbAnswers(),
         13,
         {{{1, "took"}},
          {{2, "threw"}},
          {{1, "heard"}, {6, "shared"}},
          {{1, "found"}},
          {{1, "can walk"}},
          {{0, "Empty"}},
          {{1, "enjoyed"}},
          {{1, "wrote"}},
          {{1, "eat"}, {6, "read"}},
          {{0, "Put"}, {7, "drink"}}},
         false},
        {"adjective",
         tapwise::adjectiveSentences(),
         tapwise::adjectiveAnswers(),
         16,
         {{{1, "cute"}, {5, "yellow"}},
          {{4, "slimy"}, {6, "small"}},
          {{7, "cold"}, {9, "slimy"}},
          {{4, "pink"}, {8, "long"}},
          {{5, "dark"}, {7, "cold"}},
          {{4, "big"}, {5, "yellow"}},
          {{2, "pink"}, {6, "big"}},
          {{3, "dusty"}, {5, "smelly."}},
          {{5, "crumpled"}, {7, "torn"}},
          {{2, "big"}, {4, "cuddly"}}},
         false},
    };
}

TEST(GrammarTables, EveryWordClassRowHoldsItsAnswersWhereTheyBelongAndNothingElseCounts) {
    // The right taps that solve each row.
    const std::map<std::string, std::vector<int>> solveCounts{{"noun", {3, 3, 3, 2, 3, 3, 3, 2, 4, 4}},
                                                              {"verb", {1, 1, 2, 1, 1, 1, 1, 1, 2, 2}},
                                                              {"adjective", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}}};
    // Rows whose content was written here, with the token counts they had to keep.
    const std::map<std::string, std::map<int, size_t>> writtenRows{
        {"noun", {{7, 8}}}, {"verb", {{2, 10}, {3, 8}, {7, 9}}}, {"adjective", {{1, 8}, {6, 13}, {9, 6}}}};

    for (const WordTable& t : wordTables()) {
        SCOPED_TRACE(t.game);
        ASSERT_EQ(t.rows.size(), 10u);
        ASSERT_EQ(t.answersAt.size(), 10u);
        EXPECT_EQ(t.answers.size(), t.listSize);
        EXPECT_EQ(std::set<std::string>(t.answers.begin(), t.answers.end()).size(), t.answers.size())
            << "an entry occurs twice";
        const std::set<std::string> list(t.answers.begin(), t.answers.end());

        for (size_t r = 0; r < t.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const auto& row = t.rows[r];
            ASSERT_FALSE(row.empty());
            EXPECT_LE(row.size(), 20u);
            if (auto it = writtenRows.at(t.game).find(static_cast<int>(r));
                it != writtenRows.at(t.game).end()) {
                EXPECT_EQ(row.size(), it->second);
            }
            int right = 0;
            std::set<std::string> seen;
            for (size_t i = 0; i < row.size(); ++i) {
                const std::string& token = row[i];
                EXPECT_FALSE(token.empty());
                EXPECT_EQ(token.find("  "), std::string::npos) << token;
                const auto want = t.answersAt[r].find(static_cast<int>(i));
                if (want != t.answersAt[r].end()) {
                    EXPECT_EQ(token, want->second) << "token " << i;
                    EXPECT_TRUE(list.count(token)) << token << " is not in the list";
                    EXPECT_TRUE(seen.insert(token).second) << token << " twice in one row";
                } else {
                    EXPECT_FALSE(list.count(token))
                        << "token " << i << " \"" << token << "\" would count as right";
                }
                right += list.count(token) ? 1 : 0;
                // Marks stand alone only in the noun table; elsewhere every mark is glued to its word.
                if (!t.marksAlone) {
                    EXPECT_FALSE(isMark(token)) << token;
                }
            }
            EXPECT_EQ(right, solveCounts.at(t.game)[r]);
            if (t.marksAlone)
                EXPECT_EQ(row.back(), ".");
            else
                EXPECT_EQ(row.back().back(), '.') << row.back();
        }
    }
    // The noun list names the book title of row 7, a token of two words.
    const std::string title = tapwise::nounSentences()[7][6];
    EXPECT_EQ(tapwise::nounAnswers()[17], title);
    EXPECT_NE(title.find(' '), std::string::npos);
    EXPECT_EQ(tapwise::nounSentences()[7].back(), ".");
}

TEST(GrammarTables, EveryPunctuationRowHasItsMarksInPlaceAndKeepsToTheLimits) {
    const SentenceTable& rows = tapwise::punctuationSentences();
    // Per row: the index and mark of every mark word.
    const std::vector<std::map<int, std::string>> marks{
        {{4, ","}, {11, "."}},
        {{6, ":"}, {10, "."}},
        {{5, ","}, {11, "."}},
        {{8, "?"}},
        {{5, ","}, {7, ","}, {10, "."}},
        {{2, ","}, {4, ","}, {10, "."}},
        {{4, ","}, {9, "."}},
        {{3, ","}, {5, ","}, {8, "."}},
        {{3, ";"}, {7, "."}},
        {{5, ";"}, {12, "."}},
        {{1, ","}, {9, "."}},
        {{4, ","}, {8, "."}},
        {{7, ","}, {9, ","}, {12, "?"}},
        {{4, ","}, {8, "."}},
    };
    const std::vector<size_t> counts{12, 11, 12, 9, 11, 11, 10, 9, 8, 13, 10, 9, 13, 9};
    ASSERT_EQ(rows.size(), 14u);
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const auto& row = rows[r];
        EXPECT_EQ(row.size(), counts[r]);
        EXPECT_LE(row.size(), 20u);
        int found = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].find(' '), std::string::npos) << "a word never carries a blank";
            EXPECT_NE(row[i], "'") << "no row uses the apostrophe";
            const auto want = marks[r].find(static_cast<int>(i));
            if (want != marks[r].end()) {
                EXPECT_EQ(row[i], want->second) << "word " << i;
                ++found;
            } else {
                EXPECT_FALSE(isMark(row[i])) << "word " << i << " \"" << row[i] << "\"";
            }
        }
        EXPECT_EQ(found, static_cast<int>(marks[r].size()));
        EXPECT_GE(found, 1);
        EXPECT_LE(found, 6);
        EXPECT_TRUE(row.back() == "." || row.back() == "?");
    }
    // The comma after the subordinate clause, not inside it.
    EXPECT_EQ(rows[13],
              (tapwise::SentenceRow{"After", "mom", "got", "home", ",", "she", "made", "dinner", "."}));
}

}  // namespace
