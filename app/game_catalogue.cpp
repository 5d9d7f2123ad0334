/*
 * Holds one table of categories and games, looks rows up by name, tap key or category, and draws a
 * random game of a category. A category row gives the lowest number to draw, and the drawUpTo
 * bounds of its games cut the range above it into consecutive slices, one per game. The free
 * functions at the end go from a row to the live game component on a scene object, joined by name.
 * Whatever matches nothing gives nullptr or an empty list, so callers must check.
 */
#include "app/game_catalogue.hpp"

#include <algorithm>

#include "app/quiz_game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"

namespace tapwise {

namespace {

constexpr TapArg None = TapArg::None;
constexpr TapArg Index = TapArg::NumberBtn;
constexpr TapArg Answer = TapArg::AnswerNumber;
constexpr AnswerShape Box = AnswerShape::Box;
constexpr AnswerShape Circle = AnswerShape::Circle;
constexpr AnswerShape Dragged = AnswerShape::Dragged;

/** A choice button: a box, no argument, sinks when wrong. */
GameRow choice(std::string_view name, int category, int upTo, std::string_view key) {
    return {name, category, upTo, key, None, None, Box, true, false};
}

/** A rising bubble: a circle, its index both ways, stays when wrong. */
GameRow bubble(std::string_view name, int upTo, std::string_view key) {
    return {name, 2, upTo, key, Index, Index, Circle, false, false};
}

/** A word of a sentence: a box, its index both ways, a burst where it was tapped. */
GameRow word(std::string_view name, int upTo, std::string_view key) {
    return {name, 7, upTo, key, Index, Index, Box, false, true};
}

/** A game answered by dragging: no tap handler reaches it. */
GameRow dragged(std::string_view name, int category, int upTo, std::string_view key = {}) {
    // The key may stay empty, as for SpellingGame; such a game can be found by name but not by tap
    // key.
    return {name, category, upTo, key, None, None, Dragged, false, false};
}

}  // namespace

GameCatalogue& GameCatalogue::app() {
    // Built on the first call and shared afterwards, so later lookups see rows added or removed
    // through the returned reference. In category 5 the draw starts at 0 and the bounds are 2 and
    // 5, so TensesSentence gets 0 to 2 and TensesWord 3 to 5. SynAntonyms is written out in full
    // because no helper pairs None with Answer.
    static GameCatalogue catalogue{{
                                       {1, true, 0},
                                       {2, false, 1},
                                       {3, true, 1},
                                       {4, true, 1},
                                       {5, false, 0},
                                       {6, true, 0},
                                       {7, false, 1},
                                       {8, false, 0},
                                       {9, false, 0},
                                       {10, false, 0},
                                       {11, false, 1},
                                       {12, false, 0},
                                   },
                                   {
                                       choice("MultiplyGame", 1, 0, "multiply"),

                                       bubble("LessNumberGame", 1, "lessNumberGame"),
                                       bubble("GreaterNumberGame", 2, "greaterNumberGame"),
                                       bubble("PositiveNumberGame", 3, "positiveNumberGame"),
                                       bubble("NegativeNumberGame", 4, "negativeNumberGame"),
                                       bubble("EvenNumberGame", 5, "evenNumberGame"),
                                       bubble("OddNumberGame", 6, "oddNumberGame"),

                                       choice("CoinRecognitionGame", 3, 3, "coinRecognition"),
                                       choice("NoteRecognitionGame", 3, 6, "noteRecognition"),
                                       choice("CoinCoutingGame", 3, 9, "CoinCounting"),
                                       choice("NoteCoutingGame", 3, 12, "NoteCounting"),

                                       choice("MathAddGame", 4, 3, "mathAddGame"),
                                       choice("MathAddMissingGame", 4, 6, "mathMissingAddGame"),
                                       choice("MathMinusGame", 4, 9, "mathMinusGame"),
                                       choice("MathMiniusMissingGame", 4, 12, "mathMissingMinusGame"),

                                       choice("TensesSentence", 5, 2, "tensesSentence"),
                                       choice("TensesWord", 5, 5, "tensesWord"),

                                       choice("DigitalValues", 6, 0, "digitalValue"),

                                       word("AdjectiveGame", 3, "adjectiveGame"),
                                       word("NounGame", 6, "nounGame"),
                                       word("VerbGame", 9, "verbGame"),

                                       dragged("SpellingGame", 8, 0),
                                       dragged("PunctuationGame", 9, 0),
                                       {"SynAntonyms", 10, 0, "synAntonyms", None, Answer, Box, false, false},

                                       dragged("SetMinute", 11, 1, "setMinute"),
                                       dragged("SetHourHand", 11, 2, "setHourHand"),
                                       choice("WhatTimeHalfBasic", 11, 3, "whatTimeHalfBasic"),
                                       choice("WhatTimeReads", 11, 4, "whatTimeReads"),
                                       choice("WhatTimeHalfHour", 11, 5, "whatTimeHalfHour"),
                                       choice("WhatTimeBasic", 11, 6, "whatTimeBasic"),

                                       dragged("AlphabetOrder", 12, 0),
                                   }};
    return catalogue;
}

GameCatalogue::GameCatalogue(std::vector<CategoryRow> categories, std::vector<GameRow> games)
    : categories_(std::move(categories)), games_(std::move(games)) {}

const GameRow* GameCatalogue::byName(std::string_view name) const {
    for (const auto& g : games_)
        if (g.name == name) return &g;
    return nullptr;
}

const GameRow* GameCatalogue::byTapKey(std::string_view key) const {
    // Several dragged games have an empty key, so without this test an empty search would return
    // the first of them.
    if (key.empty()) return nullptr;
    for (const auto& g : games_)
        if (g.tapKey == key) return &g;
    return nullptr;
}

std::vector<const GameRow*> GameCatalogue::gamesOf(int number) const {
    // The pointers lead into games_, so they must not be kept across add() or remove(), which can
    // move the rows.
    std::vector<const GameRow*> out;
    for (const auto& g : games_)
        if (g.category == number) out.push_back(&g);
    // draw() relies on ascending bounds; the stable sort keeps table order where two bounds are
    // equal.
    std::stable_sort(out.begin(), out.end(),
                     [](const GameRow* a, const GameRow* b) { return a->drawUpTo < b->drawUpTo; });
    return out;
}

const CategoryRow* GameCatalogue::category(int number) const {
    for (const auto& c : categories_)
        if (c.number == number) return &c;
    return nullptr;
}

// Picks a number in the category's range and returns the game whose slice holds it. In category 3
// the range is 1 to 12 with bounds 3, 6, 9 and 12, so a 5 passes CoinRecognitionGame and lands on
// NoteRecognitionGame.
const GameRow* GameCatalogue::draw(int number) const {
    const CategoryRow* row = category(number);
    if (!row) return nullptr;
    auto games = gamesOf(number);
    if (games.empty()) return nullptr;
    // With a single possible number, as in category 1 where both ends are 0, this value stands and
    // no random number is used up.
    int drawn = row->drawFrom;
    const int drawTo = games.back()->drawUpTo;
    // The + 1 brings the last bound into the draw; without it WhatTimeBasic, whose slice in
    // category 11 is the 6 alone, would not come up.
    if (drawTo > row->drawFrom) drawn = tw::Random::range(row->drawFrom, drawTo + 1);
    // The first bound that reaches the drawn number wins. None does when every bound lies below
    // drawFrom, and the result is then nullptr.
    for (const GameRow* g : games)
        if (drawn <= g->drawUpTo) return g;
    return nullptr;
}

void GameCatalogue::add(const GameRow& row) {
    // Names are not checked for duplicates; byName() goes on returning the earlier row.
    games_.push_back(row);
}

void GameCatalogue::remove(std::string_view name) {
    // Drops every row of that name, and does nothing when there is none.
    std::erase_if(games_, [&](const GameRow& g) { return g.name == name; });
}

QuizGame* findGame(const tw::GameObject& holder, std::string_view name) {
    // The first matching component on the holder wins.
    for (auto* g : holder.getComponents<QuizGame>())
        if (g->gameName() == name) return g;
    return nullptr;
}

QuizGame* findGameByTapKey(const tw::GameObject& holder, std::string_view key) {
    const GameRow* row = GameCatalogue::app().byTapKey(key);
    // Gives nullptr both for an unknown key and for a known game that this holder does not carry.
    return row ? findGame(holder, row->name) : nullptr;
}

}  // namespace tapwise
