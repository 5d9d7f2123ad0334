// The level ladder driven by taps: five right answers open a level-up menu
// 3 s later, its buttons raise or keep the level, level 5 turns back to 1 with
// each class's one-button menu, the count is shared by the four games and
// survives other categories' questions, and a menu starts one question only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/games/arithmetic/arithmetic_world.hpp"

namespace {

using arithtest::World;
using tapwise::EquationGame;

// One row per game class: how to set it up, and the expected values in which the classes differ.
struct ClassCase {
    const char* name;
    std::function<EquationGame&(World&, uint32_t)> setUp;
    // The name that the menu's buttons must carry in currentGame, which tells whose menu it is.
    const char* key;
    // The one-button menu after level 5.
    const char* oneText;
    // The missing addition game puts its single button at x 6.5, the three others at 5.01.
    tw::Vec3 onePos;
    float oneSize;
    // The range after the turn back to level 1: 5 for the missing addition game, 10 for the
    // others.
    int levelOneMaxNum;
};

template <class G>
std::function<EquationGame&(World&, uint32_t)> setUpOf() {
    // Returns the game by reference, so tests read the live component that the taps act on.
    return [](World& w, uint32_t seed) -> EquationGame& { return w.setUp<G>(seed); };
}

// Rows 0 and 1, addition and subtraction, are also picked by index in the shared-count test, so
// they must stay in front.
const std::vector<ClassCase>& classes() {
    static const std::vector<ClassCase> cases{
        {"MathAddGame",
         setUpOf<tapwise::MathAddGame>(),
         "mathAddGame",
         "Play all again",
         {5.01f, 3.2f, 0},
         2.3f,
         10},
        {"MathMinusGame",
         setUpOf<tapwise::MathMinusGame>(),
         "mathMinusGame",
         "Play all again",
         {5.01f, 3.2f, 0},
         2.3f,
         10},
        {"MathAddMissingGame",
         setUpOf<tapwise::MathAddMissingGame>(),
         "mathMissingAddGame",
         "Play all math games",
         {6.5f, 3.2f, 0},
         2.5f,
         5},
        {"MathMiniusMissingGame",
         setUpOf<tapwise::MathMiniusMissingGame>(),
         "mathMissingMinusGame",
         "Play all math games",
         {5.01f, 3.2f, 0},
         2.5f,
         10},
    };
    return cases;
}

/** Sets up a question, taps its right button and lets the 3 s pass. */
void answerRight(World& w, const ClassCase& c, uint32_t seed) {
    c.setUp(w, seed);
    w.tap(w.rightButton());
    // A margin of 0.05 s past the end; after a fifth right answer this is also when the menu has
    // come up.
    w.run->advance(3.05);
}

void expectMenuText(tw::GameObject* o, const std::string& text, float size, tw::Vec3 at) {
    // A failing ASSERT leaves just this helper, and the calling test goes on with its remaining
    // checks. It also requires the helper to return void.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(arithtest::textOf(o), text);
    EXPECT_EQ(arithtest::textMeshOf(o)->fontSize, size);
    EXPECT_EQ(o->transform().position(), at);
    ASSERT_NE(o->parent(), nullptr);
    EXPECT_EQ(o->parent()->name, "menu group");
}

TEST(EquationLadder, FifthRightAnswerOpensTheTwoButtonMenuAndItsButtonsRaiseOrKeepTheLevel) {
    for (const auto& c : classes()) {
        for (const char* choice : {"nextlevel", "playagain"}) {
            SCOPED_TRACE(std::string(c.name) + " " + choice);
            // A fresh world per class and choice, because the ladder would carry the changed level
            // and count into the next case.
            World w;
            // From level 2 the two choices can be told apart, 3 or 2, and the turn back at level 5
            // stays out of the way.
            w.ladder().numlevel = 2;
            for (int i = 0; i < 4; ++i) answerRight(w, c, 100u + static_cast<uint32_t>(i));
            EXPECT_EQ(w.ladder().correctAnswer, 4);
            ASSERT_EQ(w.questionOvers.size(), 4u);
            EXPECT_EQ(w.decides, 4);

            EquationGame& g = c.setUp(w, 200);
            w.tap(w.rightButton());
            EXPECT_EQ(w.ladder().correctAnswer, 0) << "cleared at the fifth";
            EXPECT_EQ(w.ladder().numlevel, 2) << "the level changes only with the menu";
            // Two frames short of 3 s there must be no menu yet, and two frames later it must
            // stand; the exact frame in between is left open.
            w.run->frames(arithtest::framesOf(3.0) - 2);
            EXPECT_EQ(w.run->find("menu group"), nullptr);
            EXPECT_NE(g.allObject.get(), nullptr);
            w.run->frames(2);
            EXPECT_EQ(g.allObject.get(), nullptr) << "the solved question goes when the menu comes";
            ASSERT_NE(w.run->find("menu group"), nullptr);
            expectMenuText(g.titleMenu.get(), "GOOD JOB!", 10.f, {5.01f, 4.7f, 0});
            expectMenuText(g.levelUpbtn.get(), "Next Level", 2.5f, {3.5f, 3.2f, 0});
            expectMenuText(g.playAgainBtn.get(), "Play Again", 2.5f, {6.5f, 3.2f, 0});
            ASSERT_EQ(w.menuButtons().size(), 2u);
            // The buttons carry the key of the game that opened the menu.
            for (auto* m : w.menuButtons()) EXPECT_EQ(m->currentGame, c.key);

            // The menu waits: no point, no next question, however long.
            w.run->advance(20.0);
            EXPECT_EQ(w.questionOvers.size(), 4u);
            EXPECT_EQ(w.decides, 4);

            // The taps go to the button's game object, looked up by the choice's name, so both
            // choices share the checks that follow.
            w.tap(&w.menuButton(choice)->gameObject());
            EXPECT_EQ(w.ladder().numlevel, std::string(choice) == "nextlevel" ? 3 : 2);
            EXPECT_EQ(w.run->logs().count("destroy menu"), std::string(choice) == "nextlevel" ? 1 : 0);
            // The log is never cleared in this world, so the 1 also shows that the four ordinary
            // ends did not write this line.
            EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
            EXPECT_EQ(w.questionOvers.size(), 5u) << "the tap sends exactly one point";
            EXPECT_EQ(w.decides, 5);
            // The destroyed menu is gone from the scene lookup after one more frame.
            w.run->frames(1);
            EXPECT_EQ(w.run->find("menu group"), nullptr);
            EXPECT_TRUE(w.menuButtons().empty());

            EquationGame& next = c.setUp(w, 300);
            const int level = std::string(choice) == "nextlevel" ? 3 : 2;
            // From level 2 up the range is the same in all four games, 15 at level 2 and 25 at
            // level 3, so the table needs no column for it.
            EXPECT_EQ(next.maxNum, level == 3 ? 25 : 15);
            EXPECT_EQ(arithtest::textOf(next.levelObj.get()), std::to_string(level));
        }
    }
}

TEST(EquationLadder, LevelFiveTurnsToOneAtTheFifthAnswerAndShowsEachClassesOneButtonMenu) {
    for (const auto& c : classes()) {
        SCOPED_TRACE(c.name);
        World w;
        w.ladder().numlevel = 5;
        // Starting at four makes the single tap below the fifth right answer.
        w.ladder().correctAnswer = 4;
        EquationGame& g = c.setUp(w, 77);
        EXPECT_EQ(g.maxNum, 95);
        w.tap(w.rightButton());
        EXPECT_EQ(w.ladder().numlevel, 1) << "back to 1 at once";
        EXPECT_EQ(w.ladder().correctAnswer, 0);
        EXPECT_EQ(arithtest::textOf(g.levelObj.get()), "5") << "the solved question's badge still shows 5";
        w.run->advance(3.05);
        ASSERT_EQ(w.menuButtons().size(), 1u);
        EXPECT_EQ(w.menuButton("nextlevel"), nullptr);
        EXPECT_EQ(g.levelUpbtn.get(), nullptr);
        expectMenuText(g.titleMenu.get(), "GOOD JOB!", 10.f, {5.01f, 4.7f, 0});
        expectMenuText(g.playAgainBtn.get(), c.oneText, c.oneSize, c.onePos);
        EXPECT_EQ(w.menuButton("playagain")->currentGame, c.key);

        w.tap(g.playAgainBtn.get());
        EXPECT_EQ(w.ladder().numlevel, 1);
        // The answer sent no point of its own because the menu took its place; this one comes from
        // the menu tap.
        EXPECT_EQ(w.questionOvers.size(), 1u);
        w.run->frames(1);
        EquationGame& next = c.setUp(w, 78);
        // The smaller range comes with the next set-up, which reads the level that was reset at
        // the answer.
        EXPECT_EQ(next.maxNum, c.levelOneMaxNum);
        EXPECT_EQ(arithtest::textOf(next.levelObj.get()), "1");
    }
}

TEST(EquationLadder, CountIsSharedByTheFourGamesAndSurvivesOtherCategoriesQuestions) {
    World w;
    const ClassCase& add = classes()[0];
    const ClassCase& minus = classes()[1];
    answerRight(w, add, 1);
    answerRight(w, add, 2);
    // A multiplication and a place-value question in between (play-all draws other categories).
    w.setUp<tapwise::MultiplyGame>(3);
    // The lookup of the right button works for the other categories too, so their questions are
    // answered in the same way.
    w.tap(w.rightButton());
    w.run->advance(3.05);
    w.setUp<tapwise::DigitalValues>(4);
    w.tap(w.rightButton());
    w.run->advance(3.05);
    // Two additions count 2; the multiplication and the place-value answer neither add to the
    // count nor reset it.
    EXPECT_EQ(w.ladder().correctAnswer, 2);
    answerRight(w, minus, 5);
    answerRight(w, minus, 6);
    // Two additions and two subtractions make 4, one short of the menu.
    EXPECT_TRUE(w.menuButtons().empty());
    minus.setUp(w, 7);
    w.tap(w.rightButton());
    w.run->advance(3.05);
    ASSERT_EQ(w.menuButtons().size(), 2u);
    // All buttons belong to the game that gave the fifth answer, although two of the five answers
    // were additions.
    for (auto* m : w.menuButtons()) EXPECT_EQ(m->currentGame, "mathMinusGame");
    EXPECT_EQ(w.game<tapwise::MathMinusGame>().levelmenuGroup->name, "menu group");
    // The count is shared but the menu group is kept per game, so the addition game's stays empty.
    EXPECT_EQ(w.game<tapwise::MathAddGame>().levelmenuGroup.get(), nullptr);
}

// Play-all mode with the real loop: questions of every category come in any order (the categories
// without games yet are drawn again by hand), and the count keeps going over the others' questions.
TEST(EquationLadder, PlayAllKeepsTheCountAcrossOtherCategoriesQuestions) {
    World w(0);
    const std::set<std::string> equations{"MathAddGame", "MathMinusGame", "MathAddMissingGame",
                                          "MathMiniusMissingGame"};
    int equationAnswers = 0, others = 0, menus = 0;
    // The step limit keeps the test from running for ever if menus stop coming; three menus need
    // 15 equation answers.
    for (int step = 0; step < 400 && menus < 3; ++step) {
        const size_t before = w.setups.size();
        // The next set-up follows 0.1 s after a point, so 0.15 s is enough to see whether one
        // came.
        w.run->advance(0.15);
        if (w.setups.size() == before) {
            w.decider().decideWhichGame();  // a category whose games are not built yet: draw again
            continue;
        }
        const bool equation = equations.count(w.setups.back()) > 0;
        w.tap(w.rightButton());
        w.run->advance(3.05);
        if (!equation) {
            ++others;
            continue;
        }
        ++equationAnswers;
        // The count starts again at every fifth answer: after 4 answers it is 4, after 5 it is 0,
        // after 6 it is 1.
        EXPECT_EQ(w.ladder().correctAnswer, equationAnswers % 5);
        const bool menu = !w.menuButtons().empty();
        EXPECT_EQ(menu, equationAnswers % 5 == 0) << "after " << equationAnswers << " equation answers";
        if (menu) {
            ++menus;
            // Play Again keeps the level and lets the loop go on; without this tap the menu would
            // wait and no further question would come.
            w.tap(&w.menuButton("playagain")->gameObject());
        }
    }
    EXPECT_EQ(menus, 3);
    EXPECT_GT(others, 0) << "multiplication and place value came in between";
}

TEST(EquationLadder, WrongTapsCountNothing) {
    World w;
    classes()[0].setUp(w, 9);
    for (int i = 0; i < 3; ++i) w.tap(w.wrongButton());
    EXPECT_EQ(w.ladder().correctAnswer, 0);
    EXPECT_NE(w.rightButton(), nullptr);
    // A wrong tap must not lock the question, or it could no longer be solved.
    EXPECT_TRUE(arithtest::colliderOn(w.rightButton())) << "the right button stays live";
    w.tap(w.rightButton());
    EXPECT_EQ(w.ladder().correctAnswer, 1);
}

// Both menu buttons pressed in the same frame: the engine takes one press per frame and the menu is gone
// by the next, so exactly one question starts and one point is sent.
TEST(EquationLadder, TwoPressesInOneFrameOnTheMenuStartOneQuestion) {
    for (const auto& c : classes()) {
        SCOPED_TRACE(c.name);
        World w;
        for (int i = 0; i < 5; ++i) answerRight(w, c, 40u + static_cast<uint32_t>(i));
        ASSERT_EQ(w.menuButtons().size(), 2u);
        // From here the loop starts real questions of category 4.
        tapwise::MainAppManager::Instance()->setLevel(4);
        // Both counts are taken before the presses, so the checks measure just what the menu adds.
        const int decidesBefore = w.decides;
        const size_t pointsBefore = w.questionOvers.size();
        auto& pointer = w.engine().system<tw::PointerSystem>();
        // Both presses go straight to the pointer system, because w.tap would let a frame pass
        // between them.
        pointer.tapObject(&w.menuButton("nextlevel")->gameObject());
        pointer.tapObject(&w.menuButton("playagain")->gameObject());
        // Long enough for a second question to show up if the second press had started one.
        w.run->advance(1.0);
        EXPECT_EQ(w.decides, decidesBefore + 1);
        EXPECT_EQ(w.questionOvers.size(), pointsBefore + 1);
        // The five questions set up by hand are not entered in setups, so the 1 is the loop's own
        // question.
        EXPECT_EQ(w.setups.size(), 1u) << "one question started";
        // The ladder began at 1 and rose once; a second count would show as 3.
        EXPECT_EQ(w.ladder().numlevel, 2) << "only the first press (Next Level) counted";
        EXPECT_TRUE(w.menuButtons().empty());
    }
}

}  // namespace
