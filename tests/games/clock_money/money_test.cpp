// The money games: amount labels and names (with a '.' under a locale that
// writes decimal commas), the four different pictures and three amounts of a
// counting question with the total always the largest, the three names of a
// naming question with the picture's among them, and a sprite list too short
// for its table.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "games/clock_money/money_tables.hpp"
#include "tests/games/clock_money/clock_money_world.hpp"

namespace {

using clocktest::World;
using tapwise::MoneyCountingGame;
using tapwise::MoneyNamingGame;
namespace money = tapwise::money;

/** Decimal commas and grouped thousands, as many locales write numbers. */
class CommaPunct : public std::numpunct<char> {
  protected:
    // A stream with this facet writes 1.5 as "1,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, so digits group in threes: a plain 1000 sent to such a
    // stream comes out as "1.000".
    std::string do_grouping() const override { return "\3"; }
};

/** Sets a comma locale as the global C++ locale (and the C one, when the machine has one) while it lives. */
class CommaLocale {
  public:
    // The new locale takes ownership of the facet, so nothing here deletes it. global() hands back
    // the locale it replaces, which is kept for the destructor.
    CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {
        // A null name only asks for the current setting. The answer is copied into a string
        // because later setlocale calls may overwrite the buffer it points to, so this has to come
        // before the loop.
        const char* was = std::setlocale(LC_ALL, nullptr);
        previousC_ = was ? was : "C";
        // setlocale returns null and changes nothing for a locale that is not installed, so the
        // loop stops at the first name that works. With none installed, only the C++ side writes
        // commas.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) break;
    }
    // The C locale goes back last, since setting a named C++ locale as global also sets the C one
    // and would override it.
    ~CommaLocale() {
        std::locale::global(previous_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    // A copy would put the old locales back a second time, possibly while another guard is still
    // in force.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

  private:
    std::locale previous_;
    std::string previousC_;
};

// Holds the guard for the whole test, so the labels and names below are all built while the global
// locale writes commas.
TEST(MoneyLabels, AmountsAndNamesReadTheSameUnderADecimalCommaLocale) {
    CommaLocale comma;
    {
        // A stream takes the global locale when it is constructed, so the probe must be made after
        // the guard. If the comma is missing the test stops here, because the label checks would
        // then prove nothing.
        std::ostringstream probe;
        probe << 1.5;
        ASSERT_EQ(probe.str(), "1,5") << "the locale is in force";
    }
    struct Cents {
        int amount;
        const char* label;
    };
    // The rows sit on both sides of each change of form: below 100 stays in cents, exactly 100 is
    // the singular without decimals, and from 101 on there are two decimals, even for a round
    // 1000. 123456 would show a thousands separator if the locale leaked in.
    const std::vector<Cents> cents{{10, "10 Cents"},           {66, "66 Cents"},      {99, "99 Cents"},
                                   {100, "1 Dollar"},          {101, "1.01 Dollars"}, {116, "1.16 Dollars"},
                                   {140, "1.40 Dollars"},      {185, "1.85 Dollars"}, {1000, "10.00 Dollars"},
                                   {123456, "1234.56 Dollars"}};
    for (const auto& c : cents) EXPECT_EQ(money::centsLabel(c.amount), c.label);
    EXPECT_EQ(money::dollarsLabel(18), "18 Dollars");
    EXPECT_EQ(money::dollarsLabel(180), "180 Dollars");
    // Four digits are the shortest number the comma locale would group, giving "1.000".
    EXPECT_EQ(money::dollarsLabel(1000), "1000 Dollars");

    // Listed by money index, which for coins does not follow their worth: index 2 is the dollar
    // and index 4 the 5 cents.
    const std::vector<std::string> coinNames{"1 Cent",   "10 Cents", "1 Dollar",
                                             "50 Cents", "5 Cents",  "25 Cents"};
    const std::vector<std::string> noteNames{"1 Dollar",   "2 Dollars",  "5 Dollars",  "10 Dollars",
                                             "20 Dollars", "50 Dollars", "100 Dollars"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(money::nameOf(money::kCoinNames, money::kCoinNameUnits, i),
                  coinNames[static_cast<size_t>(i)]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(money::nameOf(money::kNoteDollars, money::kNoteUnits, i),
                  noteNames[static_cast<size_t>(i)]);
    // One past the last coin and one before the first note: an index outside the table gives an
    // empty name.
    EXPECT_EQ(money::nameOf(money::kCoinNames, money::kCoinNameUnits, 6), "");
    EXPECT_EQ(money::nameOf(money::kNoteDollars, money::kNoteUnits, -1), "");
}

/** What each picture is worth, read from its file name: the sprite list and the value table must agree. */
const std::map<std::string, int>& worth() {
    // Coins are in cents and notes in dollars, so the dollar coin is 100 but the dollar note is 1.
    // Worths may be added or compared only within one kind.
    static const std::map<std::string, int> m{
        {"sprites/clock_money/coin-1-cent", 1},       {"sprites/clock_money/coin-5-cents", 5},
        {"sprites/clock_money/coin-10-cents", 10},    {"sprites/clock_money/coin-25-cents", 25},
        {"sprites/clock_money/coin-50-cents", 50},    {"sprites/clock_money/coin-1-dollar", 100},
        {"sprites/clock_money/note-1-dollar", 1},     {"sprites/clock_money/note-2-dollars", 2},
        {"sprites/clock_money/note-5-dollars", 5},    {"sprites/clock_money/note-10-dollars", 10},
        {"sprites/clock_money/note-20-dollars", 20},  {"sprites/clock_money/note-50-dollars", 50},
        {"sprites/clock_money/note-100-dollars", 100}};
    return m;
}

/** How the picture is named on a naming game's button. */
std::string nameOfPicture(const std::string& path, bool coins) {
    // at() throws for a path missing from the map, so an unknown picture fails the test instead of
    // counting as 0.
    const int v = worth().at(path);
    if (coins) {
        // The dollar coin is the one coin not named in cents; without this case it would read "100
        // Cents".
        if (v == 100) return "1 Dollar";
        return std::to_string(v) + (v == 1 ? " Cent" : " Cents");
    }
    return std::to_string(v) + (v == 1 ? " Dollar" : " Dollars");
}

std::string pictureOf(const tw::GameObject* o) {
    auto* r = o->getComponent<tw::SpriteRenderer>();
    return r && r->sprite ? r->sprite->path : std::string("<none>");
}

struct CountingCase {
    const char* name;
    std::function<MoneyCountingGame&(World&)> game;
    bool coins;
    // The smallest and largest totals that four different pictures can make, in the unit of the
    // game's label function.
    int lowest, highest;
    std::string (*label)(int);
};

const std::vector<CountingCase>& countingGames() {
    // The bounds follow from the worths: coins give 1+5+10+25 = 41 and 100+50+25+10 = 185, notes
    // 1+2+5+10 = 18 and 100+50+20+10 = 180. The lambdas spell out their return type so that they
    // return the game itself by reference, not a copy.
    static const std::vector<CountingCase> rows{
        {"CoinCoutingGame", [](World& w) -> MoneyCountingGame& { return w.game<tapwise::CoinCoutingGame>(); },
         true, 41, 185, money::centsLabel},
        {"NoteCoutingGame", [](World& w) -> MoneyCountingGame& { return w.game<tapwise::NoteCoutingGame>(); },
         false, 18, 180, money::dollarsLabel},
    };
    return rows;
}

// Sets up 400 seeded questions in one world per game. Each question is checked by itself, while
// the pictures, totals and right places seen are gathered across the seeds and checked at the end.
TEST(MoneyCounting, FourDifferentPicturesAndThreeAmountsTheTotalTheLargest) {
    for (const auto& c : countingGames()) {
        SCOPED_TRACE(c.name);
        World w;
        MoneyCountingGame& g = c.game(w);
        std::set<std::string> seen;
        std::set<int> places, totals;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            w.setUp(g, seed);
            tw::GameObject* pictures[4] = {g.image1.get(), g.image2.get(), g.image3.get(), g.image4.get()};
            std::set<std::string> shown;
            int total = 0;
            for (int i = 0; i < 4; ++i) {
                const std::string path = pictureOf(pictures[i]);
                shown.insert(path);
                seen.insert(path);
                // Summed from the file names, so that comparing it with the game's own total also
                // catches a sprite list in a different order from the value table.
                total += worth().at(path);
                EXPECT_EQ(pictures[i]->name, "coin " + std::to_string(i + 1));
                EXPECT_EQ(pictures[i]->getComponent<tw::SpriteRenderer>()->sortingOrder, 2);
                EXPECT_EQ(pictures[i]->transform().position(), g.variant().slots[static_cast<size_t>(i)]);
                // Coins worth 10, 25, 50 cents and a dollar are drawn at half size; notes at 0.6.
                const int v = worth().at(path);
                // The coin test must come first, because the 1 and 5 dollar notes have the same
                // numbers as the full-size 1 and 5 cent coins.
                const float scale = !c.coins ? 0.6f : (v == 1 || v == 5) ? 1.f : 0.5f;
                EXPECT_EQ(pictures[i]->transform().localScale().x, scale) << path;
            }
            ASSERT_EQ(shown.size(), 4u) << "seed " << seed;
            EXPECT_EQ(total, g.total());
            totals.insert(total);

            tw::GameObject* buttons[3] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
            std::set<std::string> labels;
            for (int i = 0; i < 3; ++i) {
                const std::string label = clocktest::textOf(buttons[i]);
                labels.insert(label);
                EXPECT_EQ(label, c.label(g.numChoose[static_cast<size_t>(i)]));
                // In a counting game a button answers with its position, 0 to 2, and the slot
                // holds the position of the total.
                EXPECT_EQ(buttons[i]->getComponent<tapwise::NewTouch>()->answerNumber, i);
                EXPECT_EQ(buttons[i]->getComponent<tapwise::NewTouch>()->currentGame, g.variant().tapKey);
                if (i == w.slot().correctAnswer) {
                    EXPECT_EQ(label, c.label(total));
                } else {
                    EXPECT_LT(g.numChoose[static_cast<size_t>(i)], total);
                    EXPECT_GE(g.numChoose[static_cast<size_t>(i)], 10);
                }
            }
            EXPECT_EQ(labels.size(), 3u) << "seed " << seed;
            EXPECT_EQ(g.numChoose[3], 0);
            places.insert(w.slot().correctAnswer);
            // Nobody taps here to end the question, so its objects are cleared by hand before the
            // next seed.
            tw::destroy(g.objectGroup.get());
            w.run->frames(1);
        }
        EXPECT_EQ(seen.size(), g.spriteList.size()) << "every coin or note can appear";
        EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
        // The set is sorted, so its first and last entries are the extremes. Reaching both shows
        // that the cheapest and the dearest four can be drawn.
        EXPECT_EQ(*totals.begin(), c.lowest);
        EXPECT_EQ(*totals.rbegin(), c.highest);
    }
}

struct NamingCase {
    const char* name;
    std::function<MoneyNamingGame&(World&)> game;
    bool coins;
    const char* question;
};

// Unlike a counting game, the slot and the buttons hold money indices here, not positions, so the
// right button is found by comparing its answerNumber with the slot.
TEST(MoneyNaming, ThreeDifferentNamesThePicturesAmongThemTheSlotHoldsItsIndex) {
    const std::vector<NamingCase> rows{
        {"CoinRecognitionGame",
         [](World& w) -> MoneyNamingGame& { return w.game<tapwise::CoinRecognitionGame>(); }, true,
         "What coin is it?"},
        {"NoteRecognitionGame",
         [](World& w) -> MoneyNamingGame& { return w.game<tapwise::NoteRecognitionGame>(); }, false,
         "What note is this?"},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.name);
        World w;
        MoneyNamingGame& g = c.game(w);
        std::set<std::string> shownPictures;
        std::set<int> places;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            w.setUp(g, seed);
            tw::GameObject* picture = g.coinSelect.get();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->name, "coin");
            EXPECT_EQ(picture->transform().position(), tw::Vec3(5.12f, 4.f, 0.f));
            EXPECT_EQ(picture->transform().localScale(), tw::Vec3::one());
            const std::string path = pictureOf(picture);
            shownPictures.insert(path);
            EXPECT_EQ(g.spriteList[static_cast<size_t>(w.slot().correctAnswer)]->path, path)
                << "the slot holds the picture's money index";

            tw::GameObject* buttons[3] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
            std::set<std::string> names;
            int naming = 0;
            for (int i = 0; i < 3; ++i) {
                auto* touch = buttons[i]->getComponent<tapwise::NewTouch>();
                const std::string label = clocktest::textOf(buttons[i]);
                names.insert(label);
                // Each label is checked against the picture at that button's own index, so wrong
                // answers must also carry the name that belongs to their number.
                EXPECT_EQ(label, nameOfPicture(g.spriteList[static_cast<size_t>(touch->answerNumber)]->path,
                                               c.coins));
                if (touch->answerNumber == w.slot().correctAnswer) {
                    ++naming;
                    EXPECT_EQ(label, nameOfPicture(path, c.coins));
                    // numAnswer is the position of the right button, while the slot holds its
                    // money index; the two can differ.
                    EXPECT_EQ(i, g.numAnswer);
                    places.insert(i);
                }
            }
            EXPECT_EQ(names.size(), 3u) << "seed " << seed;
            EXPECT_EQ(naming, 1) << "seed " << seed;
            tw::destroy(g.rectGroup.get());
            w.run->frames(1);
        }
        EXPECT_EQ(shownPictures.size(), g.spriteList.size());
        EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
    }
}

// Writes long labels from both counting games into the coin game's buttons and measures them
// there, so the result does not depend on which amounts a seed draws.
TEST(MoneyButtons, TheLongestLabelsFitTheirButtons) {
    World w;
    MoneyCountingGame& coins = w.setUp<tapwise::CoinCoutingGame>(1);
    for (tw::GameObject* b : {coins.btn1.get(), coins.btn2.get(), coins.btn3.get()}) {
        auto* label = b->getComponentInChildren<tw::TextMesh>();
        EXPECT_EQ(label->fontSize, 2.8f);
        EXPECT_EQ(label->transform().localScale(), tw::Vec3(1.f, 1.5f, 1.f));
        for (const char* text : {"1.85 Dollars", "180 Dollars", "100 Dollars", "99 Cents"}) {
            label->text = text;
            // The text size is in the label's own units; the lossy scale includes the parents'
            // scales as well as the label's 1 by 1.5.
            const float width = label->textSize().x * label->transform().lossyScale().x;
            // Leaves at least 5% of the collider's width free.
            EXPECT_LT(width, b->getComponent<tw::BoxCollider2D>()->size.x * 0.95f) << text;
        }
    }
}

// Cuts the lists while the world is being built, then plays whole questions to show that missing
// pictures do not keep the right answer from ending them.
TEST(MoneyPictures, ASpriteListShortOfItsTableDrawsNothingThereSaysSoOnceAndTheQuestionStillEnds) {
    World w(clocktest::kNoCategory, [](tw::GameObject& manager) {
        manager.getComponent<tapwise::CoinCoutingGame>()->spriteList.resize(2);
        manager.getComponent<tapwise::NoteRecognitionGame>()->spriteList.clear();
    });
    // Cleared before the first question, so the counts below cover only what is logged from here
    // on.
    w.run->logs().clear();
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        MoneyCountingGame& g = w.setUp<tapwise::CoinCoutingGame>(seed);
        int empty = 0;
        for (auto* p : {g.image1.get(), g.image2.get(), g.image3.get(), g.image4.get()})
            empty += p->getComponent<tw::SpriteRenderer>()->sprite == nullptr;
        EXPECT_GE(empty, 2) << "four different indices, only two with a picture";
        w.tap(w.rightAnswer());
        // A question ends 3 s after the right tap, so 3.1 s carries the run past that point before
        // the next seed.
        w.run->advance(3.1);
    }
    EXPECT_EQ(w.questionOvers.size(), 5u);
    // Five questions with the same short list still give one message.
    EXPECT_EQ(w.run->logs().count("CoinCoutingGame: spriteList has 2 pictures for 6 money indices"), 1)
        << "said once";

    MoneyNamingGame& n = w.setUp<tapwise::NoteRecognitionGame>(3);
    EXPECT_EQ(n.coinSelect->getComponent<tw::SpriteRenderer>()->sprite, nullptr);
    w.tap(w.rightAnswer());
    w.run->advance(3.1);
    // The five coin questions and this one, all in the same world.
    EXPECT_EQ(w.questionOvers.size(), 6u);
    EXPECT_EQ(w.run->logs().count("NoteRecognitionGame: spriteList has 0 pictures for 7 money indices"), 1);
}

}  // namespace
