// Setting up equation questions: a sweep over many seeds for each game and
// level (choices, answer slot, ranges, exclusions, hidden number), the layout
// of one question, the spoken question and the per-class differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/distinct_draw.hpp"
#include "tests/games/arithmetic/arithmetic_world.hpp"

namespace {

using arithtest::World;
using tapwise::EquationGame;

/** One row per game class: what a test needs to know of it, written out independently of the code's table. */
struct GameCase {
    const char* name;
    std::function<EquationGame&(World&, uint32_t)> setUp;
    // Indexed by level - 1. The value is an exclusive limit: with 10 the operands run from 1 to 9.
    std::array<int, 5> maxNum;
    // subtract selects the rules for operands and result, missing whether any of the three numbers
    // may be the hidden one.
    bool subtract, missing;
    const char* text;
    const char* tapKey;
};

template <class G>
std::function<EquationGame&(World&, uint32_t)> setUpOf() {
    // The reference gives the tests the live component, whose fields they read after the set-up
    // and in places change before it.
    return [](World& w, uint32_t seed) -> EquationGame& { return w.setUp<G>(seed); };
}

const std::vector<GameCase>& games() {
    static const std::vector<GameCase> cases{
        {"MathAddGame",
         setUpOf<tapwise::MathAddGame>(),
         {10, 15, 25, 45, 95},
         false,
         false,
         "Addition",
         "mathAddGame"},
        {"MathMinusGame",
         setUpOf<tapwise::MathMinusGame>(),
         {10, 15, 25, 45, 95},
         true,
         false,
         "Subtraction",
         "mathMinusGame"},
        {"MathAddMissingGame",
         setUpOf<tapwise::MathAddMissingGame>(),
         {5, 15, 25, 45, 95},
         false,
         true,
         "What is the missing number?",
         "mathMissingAddGame"},
        {"MathMiniusMissingGame",
         setUpOf<tapwise::MathMiniusMissingGame>(),
         {10, 15, 25, 45, 95},
         true,
         true,
         "What is the missing number?",
         "mathMissingMinusGame"},
    };
    return cases;
}

// In the order of ranAnswer, so that index i means the same slot in both.
std::vector<tw::GameObject*> buttonsOf(EquationGame& g) {
    return {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
}

// The number the child has to find. For 2 + 3 = 5 in a missing game, ranMissing 0 gives 2, 1 gives
// 3 and 2 gives 5; the plain games ask for the result.
int hiddenNumber(const EquationGame& g, bool missing) {
    if (!missing) return g.Answer;
    return g.ranMissing == 0 ? g.numOne : g.ranMissing == 1 ? g.numTwo : g.Answer;
}

TEST(EquationSetup, SweepOverSeedsAndLevelsKeepsEveryRuleOfTheChoices) {
    // One world serves all 6000 questions (4 games, 5 levels, 300 seeds), so each question has to
    // be removed before the next is set up.
    World w;
    for (const auto& gc : games()) {
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE(std::string(gc.name) + " level " + std::to_string(level));
            w.ladder().numlevel = level;
            const int maxNum = gc.maxNum[static_cast<size_t>(level - 1)];
            std::set<int> places, hiddenKinds, lefts, rights;
            for (uint32_t seed = 1; seed <= 300; ++seed) {
                // Seeds lie 7919 apart and the level adds 1 to 5, so no two levels of a game share
                // a seed. The largest, 300 * 7919 + 5, is far below the 32-bit limit.
                EquationGame& g = gc.setUp(w, seed * 7919u + static_cast<uint32_t>(level));
                ASSERT_EQ(g.maxNum, maxNum);
                // Operands in range; subtraction never below 0.
                ASSERT_GE(g.numOne, 1);
                ASSERT_LE(g.numOne, maxNum - 1);
                ASSERT_GE(g.numTwo, 1);
                ASSERT_LE(g.numTwo, maxNum - 1);
                if (gc.subtract) {
                    // Equal operands are allowed and give 0.
                    ASSERT_GE(g.numOne, g.numTwo);
                    ASSERT_EQ(g.Answer, g.numOne - g.numTwo);
                    ASSERT_GE(g.Answer, 0);
                } else {
                    ASSERT_EQ(g.Answer, g.numOne + g.numTwo);
                }
                // Four distinct values on the buttons, exactly one the hidden number, at the slot's index.
                const int hidden = hiddenNumber(g, gc.missing);
                ASSERT_EQ(w.slot().correctAnswer, g.ranPlace);
                auto buttons = buttonsOf(g);
                std::set<int> shown;
                int matches = 0;
                for (size_t i = 0; i < 4; ++i) {
                    ASSERT_NE(buttons[i], nullptr);
                    const int v = std::stoi(arithtest::textOf(buttons[i]));
                    // The number is read back from the button's text, so this compares what the
                    // child sees with the stored choice.
                    ASSERT_EQ(v, g.ranAnswer[i]);
                    shown.insert(v);
                    if (v == hidden) {
                        ++matches;
                        // The button showing the hidden number must be the one the slot names as
                        // correct; otherwise a right tap would be taken as wrong.
                        ASSERT_EQ(static_cast<int>(i), w.slot().correctAnswer);
                    } else {
                        // Wrong values are sums of two operand draws and equal no number of the equation
                        // (the plain games exclude only the result).
                        ASSERT_GE(v, 2);
                        // Each operand is at most maxNum - 1, so with 10 a sum is at most 18.
                        ASSERT_LE(v, 2 * (maxNum - 1));
                        ASSERT_NE(v, g.Answer);
                        // In the missing games two of the three numbers are visible, so a wrong
                        // button must not repeat any number of the equation.
                        if (gc.missing) {
                            ASSERT_NE(v, g.numOne);
                            ASSERT_NE(v, g.numTwo);
                        }
                    }
                    auto* touch = buttons[i]->getComponent<tapwise::NewTouch>();
                    ASSERT_NE(touch, nullptr);
                    // The touch component carries its button's own index, the value that has to
                    // agree with the slot.
                    ASSERT_EQ(touch->answerNumber, static_cast<int>(i));
                    ASSERT_EQ(touch->currentGame, gc.tapKey);
                }
                ASSERT_EQ(shown.size(), 4u);
                ASSERT_EQ(matches, 1);
                // The array has one entry more than there are buttons, and that one stays 0.
                ASSERT_EQ(g.ranAnswer[4], 0);
                // The question-mark box covers the hidden box, which is transparent; the others show.
                tw::GameObject* boxes[3] = {g.obj1.get(), g.obj2.get(), g.answerObjt.get()};
                const int hiddenIndex = gc.missing ? g.ranMissing : 2;
                for (int b = 0; b < 3; ++b) {
                    const float alpha = b == hiddenIndex ? 0.f : 1.f;
                    EXPECT_EQ(arithtest::spriteOf(boxes[b])->color.a, alpha);
                    EXPECT_EQ(arithtest::textMeshOf(boxes[b])->color.a, alpha);
                }
                EXPECT_EQ(g.objMissing->transform().position(), boxes[hiddenIndex]->transform().position());
                places.insert(g.ranPlace);
                hiddenKinds.insert(hiddenIndex);
                lefts.insert(g.numOne);
                rights.insert(g.numTwo);
                // Removes the question and lets a frame pass, so the old objects are gone before
                // the next seed.
                tw::destroy(g.allObject.get());
                w.run->frames(1);
            }
            // Over 300 seeds every slot must have held the right answer at least once, and in the
            // missing games every box must have been hidden.
            EXPECT_EQ(places, (std::set<int>{0, 1, 2, 3}));
            EXPECT_EQ(hiddenKinds, gc.missing ? (std::set<int>{0, 1, 2}) : (std::set<int>{2}));
            if (level <= 2) {
                // Small levels: every operand value turns up (a left 1 in subtraction needs a right 1 too,
                // too rare).
                EXPECT_EQ(static_cast<int>(rights.size()), maxNum - 1);
                if (!gc.subtract) {
                    EXPECT_EQ(static_cast<int>(lefts.size()), maxNum - 1);
                }
            }
        }
    }
}

TEST(EquationSetup, OneQuestionIsLaidOutAsTheRowAndButtonsWithEachClassesSortingOrders) {
    struct Layout {
        // An empty value means the class leaves the template's order as it is.
        std::optional<int> badgeSprite, badgeText, operandSprite;
        int operandText;
    };
    const std::map<std::string, Layout> orders{
        {"MathAddGame", {2, 3, 2, 3}},
        {"MathMinusGame", {std::nullopt, std::nullopt, std::nullopt, 2}},
        {"MathAddMissingGame", {2, 3, 2, 3}},
        {"MathMiniusMissingGame", {2, 3, 2, 3}},
    };
    // What the templates give when a game leaves an order alone.
    World probe;
    // Fresh copies of the templates give their default orders, so the expected values follow the
    // templates and are not written down twice.
    auto* badgeCopy = probe.engine().instantiate(probe.engine().findTemplate(tapwise::kLevelBadgeTemplate));
    auto* buttonCopy =
        probe.engine().instantiate(probe.engine().findTemplate(tapwise::kAnswerButtonTemplate));
    const int templateBadgeSprite = arithtest::spriteOf(badgeCopy)->sortingOrder;
    const int templateBadgeText = arithtest::textMeshOf(badgeCopy)->sortingOrder;
    const int templateButtonSprite = arithtest::spriteOf(buttonCopy)->sortingOrder;

    for (const auto& gc : games()) {
        SCOPED_TRACE(gc.name);
        World w;
        // Level 3 is set so that the badge has a known text to check further down.
        w.ladder().numlevel = 3;
        EquationGame& g = gc.setUp(w, 99);
        const Layout& o = orders.at(gc.name);
        EXPECT_EQ(tapwise::QuestionManager::tmp->text, gc.text);

        tw::GameObject* group = g.allObject.get();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name, "Game Objects");
        // With the group at the origin it adds no offset to the positions of its children.
        EXPECT_EQ(group->transform().position(), tw::Vec3(0, 0, 0));

        struct Placed {
            const char* what;
            tw::GameObject* obj;
            tw::Vec3 at;
        };
        // The equation stands in one row at y 5.2. The buttons go clockwise from the top left, so
        // btn3 is at the bottom right and btn4 at the bottom left.
        const std::vector<Placed> placed{
            {"level badge", g.levelObj.get(), {7.9f, 3, 0}},
            {"first operand", g.obj1.get(), {2.01f, 5.2f, 0}},
            {"second operand", g.obj2.get(), {5.01f, 5.2f, 0}},
            {"sign", g.symbol.get(), {3.5f, 5.2f, 0}},
            {"equals", g.equal.get(), {6.5f, 5.2f, 0}},
            {"result", g.answerObjt.get(), {8.01f, 5.2f, 0}},
            {"btn1", g.btn1.get(), {3, 3.7f, 0}},
            {"btn2", g.btn2.get(), {6, 3.7f, 0}},
            {"btn3", g.btn3.get(), {6, 2.2f, 0}},
            {"btn4", g.btn4.get(), {3, 2.2f, 0}},
        };
        for (const auto& p : placed) {
            SCOPED_TRACE(p.what);
            ASSERT_NE(p.obj, nullptr);
            EXPECT_EQ(p.obj->transform().position(), p.at);
            EXPECT_EQ(p.obj->parent(), group);
            EXPECT_EQ(p.obj->transform().eulerAngles(), tw::Vec3(0, 0, 0));
        }
        EXPECT_EQ(g.symbol->name, "symbols");
        EXPECT_EQ(g.equal->name, "equals");
        // Entry 0 of the sprite list is the sign and entry 1 the equals.
        EXPECT_EQ(arithtest::spriteOf(g.symbol.get())->sprite, g.spriteList[0]);
        EXPECT_EQ(arithtest::spriteOf(g.equal.get())->sprite, g.spriteList[1]);
        EXPECT_EQ(arithtest::spriteOf(g.symbol.get())->sortingOrder, 2);
        // The cover keeps the name given to a copy, unlike the sign and the equals, which have
        // names of their own.
        EXPECT_EQ(g.objMissing->name, "missing-box(Clone)");
        EXPECT_EQ(g.objMissing->parent(), group);
        ASSERT_NE(g.objMissing->transform().find("question-mark"), nullptr);

        // Texts and sizes.
        EXPECT_EQ(arithtest::textOf(g.levelObj.get()), "3");
        EXPECT_EQ(arithtest::textOf(g.obj1.get()), std::to_string(g.numOne));
        EXPECT_EQ(arithtest::textOf(g.obj2.get()), std::to_string(g.numTwo));
        EXPECT_EQ(arithtest::textOf(g.answerObjt.get()), std::to_string(g.Answer));
        for (auto* box : {g.obj1.get(), g.obj2.get(), g.answerObjt.get(), g.btn1.get(), g.btn2.get(),
                          g.btn3.get(), g.btn4.get()})
            EXPECT_EQ(arithtest::textMeshOf(box)->fontSize, 6.f);

        // Sorting orders: the class's own for badge and operands, 2 and 3 for result and buttons.
        EXPECT_EQ(arithtest::spriteOf(g.levelObj.get())->sortingOrder,
                  o.badgeSprite.value_or(templateBadgeSprite));
        EXPECT_EQ(arithtest::textMeshOf(g.levelObj.get())->sortingOrder,
                  o.badgeText.value_or(templateBadgeText));
        for (auto* op : {g.obj1.get(), g.obj2.get()}) {
            EXPECT_EQ(arithtest::spriteOf(op)->sortingOrder, o.operandSprite.value_or(templateButtonSprite));
            EXPECT_EQ(arithtest::textMeshOf(op)->sortingOrder, o.operandText);
        }
        // These five boxes have the same orders in every class, so the table has no column for
        // them.
        for (auto* b : {g.answerObjt.get(), g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()}) {
            EXPECT_EQ(arithtest::spriteOf(b)->sortingOrder, 2);
            EXPECT_EQ(arithtest::textMeshOf(b)->sortingOrder, 3);
        }
    }
}

TEST(EquationSetup, SpokenQuestionNamesTheOperandsOrAsksForTheMissingNumber) {
    for (const auto& gc : games()) {
        SCOPED_TRACE(gc.name);
        World w;
        EquationGame& g = gc.setUp(w, 5);
        // Turns a null clip into "-", so a part that is not spoken can be compared like any other.
        auto path = [](const tw::ClipPtr& c) { return c ? c->path : std::string("-"); };
        using QAA = tapwise::QuestionAnswerAudio;
        if (!gc.missing) {
            // Four parts in speaking order: for 7 - 2 they are the clips for 7, minus, 2 and
            // equals.
            EXPECT_EQ(path(QAA::questionPart1), "audio/numbers/" + std::to_string(g.numOne));
            EXPECT_EQ(path(QAA::questionPart2),
                      gc.subtract ? "audio/questions/minus" : "audio/questions/plus");
            EXPECT_EQ(path(QAA::questionPart3), "audio/numbers/" + std::to_string(g.numTwo));
            EXPECT_EQ(path(QAA::questionPart4), "audio/questions/equals");
        } else {
            EXPECT_EQ(path(QAA::questionPart1), "audio/questions/what-is-the-missing-number");
            // The parts are static, so this also shows that no second clip from an earlier
            // question lingers here.
            EXPECT_EQ(path(QAA::questionPart2), "-");
        }
        // The question starts speaking at once, on the game's own component.
        const auto spoken = w.clipsOn("QuestionAudio");
        ASSERT_FALSE(spoken.empty());
        // Compares the first clip actually played with the first stored part, so the question is
        // both put together and started.
        EXPECT_EQ(spoken.front(), path(QAA::questionPart1));
    }
}

// At level 1 this game's limit is 5, so operands are 1 to 4 and their sums 2 to 8. Without 2, 3
// and 5, the numbers of the equation, just 4, 6, 7 and 8 remain for the three wrong buttons.
TEST(EquationSetup, MissingAdditionAtLevelOneWithTwoAndThreeOffersOnlyFourSixSevenAndEight) {
    World w;
    w.ladder().numlevel = 1;
    int found = 0;
    // Searches the seeds for the pair 2 and 3 and stops at 20 finds; the upper limit ends the loop
    // if the pair hardly ever comes.
    for (uint32_t seed = 1; seed < 20000 && found < 20; ++seed) {
        auto& g = w.setUp<tapwise::MathAddMissingGame>(seed);
        if (g.numOne == 2 && g.numTwo == 3) {
            ++found;
            const int hidden = hiddenNumber(g, true);
            for (int i = 0; i < 4; ++i) {
                if (i == g.ranPlace) {
                    // The right slot is checked apart, because the hidden number is 2, 3 or 5 and
                    // so never among the four wrong values.
                    EXPECT_EQ(g.ranAnswer[static_cast<size_t>(i)], hidden);
                } else {
                    EXPECT_TRUE(std::set<int>({4, 6, 7, 8}).count(g.ranAnswer[static_cast<size_t>(i)]))
                        << g.ranAnswer[static_cast<size_t>(i)];
                }
            }
        }
        tw::destroy(g.allObject.get());
        w.run->frames(1);
    }
    // Without this the test would pass even if the pair had never been drawn.
    EXPECT_EQ(found, 20);
    EXPECT_FALSE(w.run->logs().contains("distinct allowed choices"))
        << "no question of the table needs the fallback";
}

TEST(EquationSetup, LevelOutsideTheLadderKeepsMaxNumAndTheQuestionStillEnds) {
    World w;
    w.ladder().numlevel = 9;
    auto& g = w.setUp<tapwise::MathAddGame>(11);
    EXPECT_EQ(g.maxNum, 5) << "the constructor's value until a level 1 to 5 is seen";
    // The kept limit of 5 is also the one used for the draw, so operands stay at 4 or below.
    EXPECT_LE(g.numOne, 4);
    EXPECT_LE(g.numTwo, 4);
    tw::destroy(g.allObject.get());
    w.run->frames(1);
    // A valid level in between sets the limit to 15; the following level 0 must then leave that
    // value and not bring back the constructor's 5.
    w.ladder().numlevel = 2;
    w.setUp<tapwise::MathAddGame>(12);
    tw::destroy(g.allObject.get());
    w.run->frames(1);
    w.ladder().numlevel = 0;
    w.setUp<tapwise::MathAddGame>(13);
    // g still refers to the same component after the later set-ups, so it shows the newest limit.
    EXPECT_EQ(g.maxNum, 15) << "kept from the last level seen";
}

// A scene value that leaves too few distinct sums (a tiny maxNum with a level outside the ladder) used to
// draw for ever; now the question is built from the allowed values in order and can be answered.
TEST(EquationSetup, TooFewAllowedValuesFillInOrderInsteadOfHanging) {
    // With a limit of 3 the operands are 1 or 2 and the sums 2, 3 or 4. For 1 + 2 = 3 only 4 is
    // left once the equation's numbers are excluded, while three wrong values are needed.
    for (int maxNum : {0, 1, 2, 3}) {
        SCOPED_TRACE("maxNum " + std::to_string(maxNum));
        World w;
        // A level outside 1 to 5, so that the set-up does not replace the limit written below.
        w.ladder().numlevel = 0;
        auto& g = w.game<tapwise::MathAddMissingGame>();
        g.maxNum = maxNum;
        w.setUp<tapwise::MathAddMissingGame>(3);
        // Only the first four entries are choices; the fifth belongs to no button.
        std::set<int> values(g.ranAnswer.begin(), g.ranAnswer.begin() + 4);
        EXPECT_EQ(values.size(), 4u);
        EXPECT_EQ(g.ranAnswer[static_cast<size_t>(g.ranPlace)], hiddenNumber(g, true));
        int matches = 0;
        for (int i = 0; i < 4; ++i) matches += g.ranAnswer[static_cast<size_t>(i)] == hiddenNumber(g, true);
        // Filling in by order must not repeat the hidden number, or two buttons would show the
        // right answer.
        EXPECT_EQ(matches, 1);
        EXPECT_EQ(
            w.run->logs().count(
                "MathAddMissingGame: no 4 distinct allowed choices could be drawn; using the first allowed "
                "values in order"),
            1);
    }
}

}  // namespace
