// What the arithmetic games load by path is in the assembled data folder:
// every clip their spoken questions can name (numbers 1 to 94 included), and
// the sprites and templates the game scene gives them, so a question of each
// game in the real "GameScene" builds without a missing resource.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "scenes/register.hpp"
#include "tests/games/arithmetic/arithmetic_world.hpp"
#include "tests/support/resource_checks.hpp"

namespace {

using tapwise::QuestionAnswerAudio;

TEST(ArithmeticResources, EveryClipTheSpokenQuestionsCanNameExists) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    struct Key {
        const char* key;
        int lo, hi;  // the numbers passed as a (and b where the key takes two)
        bool two;
    };
    // Operands of the equations reach 94 at level 5; factors 1 to 5; digits 1 to 8.
    const std::vector<Key> keys{{"mathAddGame", 1, 94, true},
                                {"mathMinusGame", 1, 94, true},
                                {"multiply", 1, 5, true},
                                {"mathAddMissingGame", 0, 0, false},
                                {"digitalValues", 1, 8, false}};
    for (const auto& k : keys) {
        for (int a = k.lo; a <= k.hi; ++a) {
            const auto parts = QuestionAnswerAudio::partsFor(k.key, std::to_string(a),
                                                             std::to_string(a == k.hi ? k.lo : a + 1));
            ASSERT_TRUE(parts) << k.key;
            gametest::expectEveryClipExists(k.key, *parts);
        }
    }
}

TEST(ArithmeticResources, TheGameSceneConfiguresEveryGameWithLoadedSpritesAndTemplates) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    tw::HeadlessRunner run;
    gametest::chooseCategory(run, arithtest::kNoCategory);
    run.load("GameScene");
    run.frames(2);
    auto* manager = run.find("GameManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->getComponent<tapwise::mathLevel>(), nullptr);
    auto& decider = *manager->getComponent<tapwise::GameDecider>();
    EXPECT_TRUE(decider.hasGamesFor(1));
    EXPECT_TRUE(decider.hasGamesFor(4));
    EXPECT_TRUE(decider.hasGamesFor(6));

    const auto loaded = [](const std::vector<tw::SpritePtr>& list, size_t n) {
        if (list.size() < n) return false;
        for (const auto& s : list)
            if (!s || s->pixelWidth <= 0 || s->pixelHeight <= 0) return false;
        return true;
    };
    std::vector<tapwise::EquationGame*> equations{manager->getComponent<tapwise::MathAddGame>(),
                                                  manager->getComponent<tapwise::MathMinusGame>(),
                                                  manager->getComponent<tapwise::MathAddMissingGame>(),
                                                  manager->getComponent<tapwise::MathMiniusMissingGame>()};
    for (auto* g : equations) {
        ASSERT_NE(g, nullptr);
        SCOPED_TRACE(g->typeName());
        EXPECT_TRUE(loaded(g->spriteList, 2));
        EXPECT_TRUE(g->btnPrefabs && g->missingPrefabs && g->levelPrefabs && g->textPrefabs &&
                    g->rectPrefabs);
        EXPECT_EQ(g->missingPrefabs.name, "missing-box");
    }
    EXPECT_EQ(equations[0]->spriteList[0]->path, "sprites/arithmetic/plus");
    EXPECT_EQ(equations[1]->spriteList[0]->path, "sprites/arithmetic/minus");
    auto* multiply = manager->getComponent<tapwise::MultiplyGame>();
    EXPECT_TRUE(loaded(multiply->spriteList, 3));
    EXPECT_TRUE(loaded(multiply->shapeList, 4));
    auto* place = manager->getComponent<tapwise::DigitalValues>();
    EXPECT_TRUE(place->btnRectPrefab && place->prefabText);

    // One question of each game, solved: nothing is missing on the way.
    run.logs().clear();
    for (auto* g : std::vector<tapwise::QuizGame*>{equations[0], equations[1], equations[2], equations[3],
                                                   multiply, place}) {
        g->SetupQuestion();
        auto* slot = manager->getComponent<tapwise::AnswerVars>();
        tw::GameObject* right = nullptr;
        for (auto* t : run.engine().findObjectsOfType<tapwise::NewTouch>())
            if (!t->gameObject().destroyed() && t->answerNumber == slot->correctAnswer)
                right = &t->gameObject();
        ASSERT_NE(right, nullptr) << g->typeName();
        run.engine().system<tw::PointerSystem>().tapObject(right);
        run.advance(3.2);
    }
    EXPECT_EQ(run.logs().count("Destroy fired"), 0);
    gametest::expectNoLineWith(run.logs().lines(), {"not found", "template is set", "stays empty", "has no",
                                                    "could be drawn", "no animator"});
}

}  // namespace
