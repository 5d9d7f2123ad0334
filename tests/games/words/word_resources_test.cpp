// What the word games load by path is in the assembled data folder, with the
// exact letter case: every clip their spoken questions, letters and words can
// name, the pictures (one per word of the spelling list), the letters, frame,
// slot and replay icon; and in the real "GameScene" the five games are on
// "GameManager" and a question of each runs without a missing resource.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "scenes/register.hpp"
#include "tests/games/words/word_world.hpp"
#include "tests/support/resource_checks.hpp"

namespace {

using tapwise::QuestionAnswerAudio;

// Resources are checked at three depths. The first test builds paths from the games' own word
// lists and looks them up without a scene, so a word added to a list is covered with no change
// here. The second reads the sprites, letters and prefabs that the setup put on the components of
// a wordtest::World. The last loads the real scene, lets the loop set up a question and searches
// the log for complaints.
TEST(WordResources, EveryClipTheWordGamesCanNameExists) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    // The result may be empty for a key, so the assertion has to come before the dereference.
    // Inside a lambda ASSERT leaves just the lambda: a bad key is reported and the loops below go
    // on.
    const auto expectKey = [](const char* key, const std::string& a, const std::string& b) {
        const auto parts = QuestionAnswerAudio::partsFor(key, a, b);
        ASSERT_TRUE(parts) << key;
        EXPECT_FALSE((*parts)[0].empty()) << key;
        gametest::expectEveryClipExists(std::string(key) + " " + a + " " + b, *parts);
    };
    for (std::string_view w : tapwise::SpellingGame::kSpellingWords) {
        expectKey("spelling", std::string(w), "");
        EXPECT_TRUE(tw::Resources::exists("audio/spelling/" + std::string(w))) << w;
    }
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_TRUE(tw::Resources::exists(std::string("audio/letters/") + c)) << c;
    expectKey("alphabetOrder", "", "");
    for (const auto& row : tapwise::SynAntonyms::kAntonyms)
        expectKey("synoAntonyms", "Antonym", tapwise::SynAntonyms::upper(row[0]));
    for (const auto& row : tapwise::SynAntonyms::kSynonyms)
        expectKey("synoAntonyms", "Synonym", tapwise::SynAntonyms::upper(row[0]));
    for (const char* tense : {"Present", "Past", "Future"}) expectKey("tensesSentence", tense, "");
    expectKey("tensesWord", "", "");
    for (int n = 1; n <= 7; ++n) {
        EXPECT_TRUE(tw::Resources::exists("audio/positive/positive-" + std::to_string(n)));
        EXPECT_TRUE(tw::Resources::exists("audio/negative/negative-" + std::to_string(n)));
    }
    for (const char* fx : {"audio/fx/correct", "audio/fx/mini-wrong", "audio/fx/pop"})
        EXPECT_TRUE(tw::Resources::exists(fx)) << fx;
}

TEST(WordResources, TheSceneGivesTheGamesTheirPicturesLettersAndTemplates) {
    wordtest::World w;
    auto& spelling = w.game<tapwise::SpellingGame>();
    // Pictures and words are paired by index, so the sizes must match before the loop reads both
    // lists with the same i.
    ASSERT_EQ(spelling.spriteList.size(), tapwise::SpellingGame::kSpellingWords.size());
    for (size_t i = 0; i < spelling.spriteList.size(); ++i) {
        const tw::SpritePtr& s = spelling.spriteList[i];
        ASSERT_TRUE(s) << tapwise::SpellingGame::kSpellingWords[i];
        EXPECT_EQ(s->name(), tapwise::SpellingGame::kSpellingWords[i]);
        EXPECT_EQ(s->pixelWidth, 750);
        EXPECT_TRUE(tapwise::SpellingGame::playableWord(s->name()));
    }
    // The order matters: imageList[0] is the frame, [1] the slot and [2] the replay icon.
    const char* images[] = {"sprites/words/frame", "sprites/words/slot", "sprites/words/replay"};
    ASSERT_EQ(spelling.imageList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(spelling.imageList[i]) << images[i];
        EXPECT_EQ(spelling.imageList[i]->path, images[i]);
    }
    ASSERT_EQ(spelling.lettersList.size(), 26u);
    ASSERT_EQ(spelling.lettersDragList.size(), 26u);
    for (size_t i = 0; i < 26; ++i) {
        // For i = 2 this is "c", so the two paths below must end in faint/c and tiles/c.
        const std::string letter(1, static_cast<char>('a' + i));
        ASSERT_TRUE(spelling.lettersList[i] && spelling.lettersDragList[i]) << letter;
        EXPECT_EQ(spelling.lettersList[i]->path, "sprites/words/faint/" + letter);
        EXPECT_EQ(spelling.lettersDragList[i]->path, "sprites/words/tiles/" + letter);
    }
    EXPECT_TRUE(w.game<tapwise::AlphabetOrder>().rectPrefab);
    EXPECT_TRUE(w.game<tapwise::SynAntonyms>().balloonPrefab);
    EXPECT_TRUE(w.game<tapwise::TensesSentence>().textPrefab && w.game<tapwise::TensesSentence>().btnPrefab);
    EXPECT_TRUE(w.game<tapwise::TensesWord>().textPrefab && w.game<tapwise::TensesWord>().btnPrefab);
}

TEST(WordResources, TheGameSceneRunsAQuestionOfEveryWordGameWithNothingMissing) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    // Four categories cover five games because 5 holds two. A new runner for each keeps one
    // category's log out of the next.
    for (int category : {5, 8, 10, 12}) {
        SCOPED_TRACE(category);
        tw::HeadlessRunner run;
        gametest::chooseCategory(run, category);
        // Recording starts before the load so that no setup is missed, and stops before the
        // setUpRow calls below, so names holds what the loop itself set up: one game in about six
        // seconds.
        gametest::SetupNames setup;
        run.load("GameScene");
        run.frames(1);
        auto* manager = run.find("GameManager");
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->getComponent<tapwise::GameDecider>()->hasGamesFor(category));
        run.advance(6);
        setup.stop();
        ASSERT_EQ(setup.names.size(), 1u);
        // Category 5 draws one of its two games; set up the other too.
        if (category == 5) {
            // Both get a row, the drawn one for the second time, so the test needn't ask which it
            // was.
            manager->getComponent<tapwise::TensesSentence>()->setUpRow(3);
            manager->getComponent<tapwise::TensesWord>()->setUpRow(3);
            run.advance(1);
        }
        gametest::expectNoLineWith(
            run.logs().lines(),
            {"not found", "template is set", "is empty", "has no", "could be drawn", "no animator",
             "no AnswerVars", "no GameDecider", "is skipped", "no picture", "no choice", "no known tense"});
    }
}

}  // namespace
