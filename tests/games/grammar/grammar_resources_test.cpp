// What the grammar games load by path is in the assembled data folder (the
// clips of their spoken questions), and in the real "GameScene" the four
// games are on "GameManager" with their template and groups, categories 7 and
// 9 start a question 0.1 s after the scene opens, and the words stand on a
// world canvas so that their colliders lie where they are drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_catalogue.hpp"
#include "engine/core/log.hpp"
#include "scenes/register.hpp"
#include "tests/games/grammar/grammar_world.hpp"
#include "tests/support/resource_checks.hpp"

namespace {

TEST(GrammarResources, EveryClipTheSpokenQuestionsNameExists) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    for (const char* word : {"nouns", "verbs", "adjectives"}) {
        const auto parts = tapwise::QuestionAnswerAudio::partsFor("grammarGame", word, "");
        ASSERT_TRUE(parts) << word;
        EXPECT_EQ((*parts)[0], std::string("audio/questions/choose-the-") + word + "-in-the-sentence");
        gametest::expectEveryClipExists(word, *parts);
    }
    const auto parts = tapwise::QuestionAnswerAudio::partsFor("punctuation", "", "");
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0], "audio/questions/drag-punctuation-complete-sentence");
    gametest::expectEveryClipExists("punctuation", *parts);
}

TEST(GrammarResources, TheGameSceneCarriesTheGrammarGamesAndStartsAQuestionInCategoriesSevenAndNine) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    for (const int category : {7, 9}) {
        SCOPED_TRACE(category);
        tw::HeadlessRunner run;
        gametest::chooseCategory(run, category);
        gametest::SetupNames setup;
        run.load("GameScene");
        run.frames(1);
        auto* manager = run.find("GameManager");
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->getComponent<tapwise::GameDecider>()->hasGamesFor(category));
        run.advance(0.1);
        setup.stop();
        ASSERT_EQ(setup.names.size(), 1u);
        const std::set<std::string> games =
            category == 7 ? std::set<std::string>{"NounGame", "VerbGame", "AdjectiveGame"}
                          : std::set<std::string>{"PunctuationGame"};
        EXPECT_TRUE(games.count(setup.names[0])) << setup.names[0];

        for (const char* key : {"nounGame", "verbGame", "adjectiveGame"})
            EXPECT_NE(tapwise::NewTouch::gameOfKey(key), "") << key;
        auto* nouns = manager->getComponent<tapwise::NounGame>();
        auto* marks = manager->getComponent<tapwise::PunctuationGame>();
        ASSERT_TRUE(nouns && marks && manager->getComponent<tapwise::VerbGame>() &&
                    manager->getComponent<tapwise::AdjectiveGame>());
        EXPECT_TRUE(nouns->wordTemplate && marks->wordTemplate);
        ASSERT_TRUE(nouns->groupGame && marks->groupGame);
        auto* canvas = tw::Canvas::of(*marks->groupGame);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->mode, tw::Canvas::Mode::World);

        // The question builds and shows with nothing missing on the way.
        run.logs().clear();
        run.advance(1.5);
        gametest::expectNoLineWith(run.logs().lines(),
                                   {"not found", "template is set", "is empty", "has no", "no animator",
                                    "no AnswerVars", "no GameDecider", "no group", "without a"});
        auto* game = dynamic_cast<tapwise::QuizGame*>(
            category == 7 ? tapwise::findGame(*manager, setup.names[0]) : marks);
        ASSERT_NE(game, nullptr);
        if (auto* words = dynamic_cast<tapwise::WordClassGame*>(game)) {
            EXPECT_TRUE(words->answering());
            EXPECT_EQ(words->groupGame->children().size(), static_cast<size_t>(words->tempLength));
        } else {
            EXPECT_TRUE(marks->answering());
            EXPECT_EQ(marks->groupGame->children().size(),
                      static_cast<size_t>(marks->tempLength + marks->totalAnswer));
        }
    }
}

}  // namespace
