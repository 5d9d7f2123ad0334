// What the clock and money games load by path is in the assembled data folder:
// every clip their spoken questions can name, the sprites in the order their
// tables expect, distinct pictures, the templates, the catalogue rows that
// route to them, and a question of each game in the real "GameScene" solved
// without a missing resource.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/game_catalogue.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "games/clock_money/money_tables.hpp"
#include "scenes/register.hpp"
#include "tests/games/clock_money/clock_money_world.hpp"
#include "tests/support/resource_checks.hpp"

namespace {

using tapwise::QuestionAnswerAudio;
namespace fs = std::filesystem;

// Walks the clip lists partsFor builds for the four keys asked without answer texts, then for
// hours 1 to 12, then for the rows of the set-the-minute table. A list that comes back
// empty-handed stops the test before it is dereferenced.
TEST(ClockMoneyResources, EveryClipTheSpokenQuestionsCanNameExists) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    for (const char* key : {"whatTimeGame", "coinCouting", "coinRecognition", "noteRecognition"}) {
        const auto parts = QuestionAnswerAudio::partsFor(key, "", "");
        ASSERT_TRUE(parts) << key;
        gametest::expectEveryClipExists(key, *parts);
    }
    // These three keys speak an hour, which goes in as text: WhatTimeReads with "3" needs the
    // question clip, numbers/3 and the closing oclock clip, so each of the twelve number clips is
    // touched.
    for (int h = 1; h <= 12; ++h)
        for (const char* key : {"WhatTimeHalfHour", "WhatTimeReads", "setHourGame"}) {
            const auto parts = QuestionAnswerAudio::partsFor(key, std::to_string(h), "");
            ASSERT_TRUE(parts) << key;
            gametest::expectEveryClipExists(key, *parts);
        }
    const auto times = tapwise::setMinuteTimes();
    for (const auto& row : times) {
        // A row holds the hour and the five-minute mark, not minutes: for 2:15 it is 2 and 3, and
        // 3 * 5 gives "15". The cast to int comes first so the text is a whole number, as the
        // number clips are named.
        const auto parts = QuestionAnswerAudio::partsFor("setMinuteGame", tw::toText(row[0]),
                                                         tw::toText(static_cast<int>(row[1]) * 5));
        ASSERT_TRUE(parts);
        gametest::expectEveryClipExists("setMinuteGame", *parts);
    }
}

// Compares the catalogue with the constants the games themselves use, so a class name or key
// changed on one side alone shows up here.
TEST(ClockMoneyResources, TheCatalogueRoutesToEveryGameByItsOwnKey) {
    struct Row {
        std::string_view name, key;
        int category;
    };
    // Tapped games give their tapKey and the two dragged ones their handKey; category 11 holds the
    // six clock games and 3 the four money games.
    const std::vector<Row> rows{
        {tapwise::kWhatTimeBasicVariant.className, tapwise::kWhatTimeBasicVariant.tapKey, 11},
        {tapwise::kWhatTimeHalfBasicVariant.className, tapwise::kWhatTimeHalfBasicVariant.tapKey, 11},
        {tapwise::kWhatTimeHalfHourVariant.className, tapwise::kWhatTimeHalfHourVariant.tapKey, 11},
        {tapwise::kWhatTimeReadsVariant.className, tapwise::kWhatTimeReadsVariant.tapKey, 11},
        {tapwise::kSetHourHandVariant.className, tapwise::kSetHourHandVariant.handKey, 11},
        {tapwise::kSetMinuteVariant.className, tapwise::kSetMinuteVariant.handKey, 11},
        {tapwise::kCoinCoutingGameVariant.className, tapwise::kCoinCoutingGameVariant.tapKey, 3},
        {tapwise::kNoteCoutingGameVariant.className, tapwise::kNoteCoutingGameVariant.tapKey, 3},
        {tapwise::kCoinRecognitionGameVariant.className, tapwise::kCoinRecognitionGameVariant.tapKey, 3},
        {tapwise::kNoteRecognitionGameVariant.className, tapwise::kNoteRecognitionGameVariant.tapKey, 3},
    };
    for (const auto& r : rows) {
        const tapwise::GameRow* row = tapwise::GameCatalogue::app().byName(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->tapKey, r.key) << r.name;
        EXPECT_EQ(row->category, r.category) << r.name;
        // Only the two set-the-hand games are dragged. Shape and sinking on a wrong answer follow
        // from that one flag: a dragged hand has to stay in place for another try, while a tapped
        // wrong box sinks.
        const bool dragged = r.name == "SetHourHand" || r.name == "SetMinute";
        EXPECT_EQ(row->shape, dragged ? tapwise::AnswerShape::Dragged : tapwise::AnswerShape::Box) << r.name;
        EXPECT_EQ(row->sinksOnWrong, !dragged) << r.name;
        EXPECT_FALSE(row->burstOnRight) << r.name;
    }
}

// Reads in binary so the bytes are compared unchanged. A file that can't be opened gives an empty
// string, not an error, which is why the caller checks for empty before relying on the content.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks the pictures two ways: byte by byte from the source folder, to catch two names sharing
// one drawing, and through Sprite::load, to catch a picture the engine can't load and to measure
// its size.
TEST(ClockMoneyResources, TheSpritesAreDistinctPicturesOfTheExpectedShapes) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    // Equal files collapse into one entry here while the counter keeps rising, so one copied
    // picture among eight names would leave 7 against 8.
    std::set<std::string> contents;
    size_t files = 0;
    std::vector<std::string_view> names(std::begin(tapwise::kCoinSprites), std::end(tapwise::kCoinSprites));
    names.insert(names.end(), std::begin(tapwise::kNoteSprites), std::end(tapwise::kNoteSprites));
    for (std::string_view name : names) {
        ++files;
        // The path on disk needs the .svg ending; Sprite::load below takes the same name without
        // it.
        const fs::path file = fs::path(TAPWISE_SOURCE_DIR) / "resources" /
                              (std::string(tapwise::kClockMoneySprites) + std::string(name) + ".svg");
        const std::string svg = readFile(file);
        EXPECT_FALSE(svg.empty()) << file;
        contents.insert(svg);
        auto s = tw::Sprite::load(std::string(tapwise::kClockMoneySprites) + std::string(name));
        ASSERT_NE(s, nullptr) << name;
    }
    EXPECT_EQ(contents.size(), files) << "every coin and note its own picture";

    const auto sprite = [](std::string_view name) {
        return tw::Sprite::load(std::string(tapwise::kClockMoneySprites) + std::string(name));
    };
    // Hands about 1 and 2 units long and thin; a square face.
    const auto hour = sprite("hour-hand"), minute = sprite("minute-hand"), face = sprite("clock-face");
    ASSERT_TRUE(hour && minute && face);
    EXPECT_NEAR(hour->size().y, 1.f, 0.15f);
    EXPECT_NEAR(minute->size().y, 2.f, 0.2f);
    EXPECT_LT(hour->size().x, 0.4f);
    EXPECT_LT(minute->size().x, hour->size().x);
    EXPECT_EQ(face->size().x, face->size().y);
    // A minute hand 2 units long, drawn at scale 0.8, reaches 1.6 from the centre and sweeps a
    // circle 3.2 across; the face has to be wider than that.
    EXPECT_GT(face->size().x, 2.f * minute->size().y * 0.8f) << "the minute hand stays on the face";
    // The counting game halves coins 1, 2, 3 and 5: drawn that way they keep the order of real sizes.
    std::vector<float> shown;
    // Indices follow the sprite table, not the value of the coin: 0 is 1 cent, 1 is 10 cents, 2
    // one dollar, 3 is 50 cents, 4 is 5 cents and 5 is 25 cents. The chain of comparisons below
    // therefore jumps about.
    for (size_t i = 0; i < 6; ++i) {
        const float half = tapwise::money::shownAtHalfSize(static_cast<int>(i)) ? 0.5f : 1.f;
        shown.push_back(sprite(tapwise::kCoinSprites[i])->size().y * half);
    }
    // 10 cents < 1 cent < 5 cents < 25 cents < one dollar < 50 cents.
    EXPECT_LT(shown[1], shown[0]);
    EXPECT_LT(shown[0], shown[4]);
    EXPECT_LT(shown[4], shown[5]);
    EXPECT_LT(shown[5], shown[2]);
    EXPECT_LT(shown[2], shown[3]);
}

/** Answers the running question of `game` right: a tap on the right object, or the hand dragged to its
 * target. */
void answerRight(tw::HeadlessRunner& run, tapwise::QuizGame& game) {
    auto& pointer = run.engine().system<tw::PointerSystem>();
    // The type of the game decides the way to answer: a ClockSetGame needs a drag, anything else
    // has answer objects to tap.
    if (auto* set = dynamic_cast<tapwise::ClockSetGame*>(&game)) {
        // The hand's script starts in this frame; the press has to come after it.
        run.frames(1);
        const tw::Vec3 pivot = set->draggedHand()->transform().position();
        // A hand at angle 0 points up, while cos and sin count from the right, hence the 90
        // degrees. A target at 270 (3 o'clock) gives 360, so the point lies 1.5 units straight
        // right of the pivot.
        const float rad = (set->tempObjAnswer->transform().eulerAngles().z + 90.f) * tw::kDegToRad;
        const tw::Vec3 to{pivot.x + 1.5f * std::cos(rad), pivot.y + 1.5f * std::sin(rad), 0};
        // The press has to hit the hand's own collider; the later points may lie anywhere. Each
        // pointer step gets its own frame, because a call is handled in the frame after it.
        pointer.press(tw::PointerSystem::worldToScreen(
            set->draggedHand()->getComponent<tw::BoxCollider2D>()->worldCenter()));
        run.frames(1);
        pointer.move(tw::PointerSystem::worldToScreen(to));
        run.frames(1);
        pointer.release(tw::PointerSystem::worldToScreen(to));
        run.frames(1);
        return;
    }
    auto* slot = run.find("GameManager")->getComponent<tapwise::AnswerVars>();
    // Destroyed answers are passed over, since objects of an earlier question may still be listed
    // and could carry the same number. The tap needs no frame here: the caller's advance delivers
    // it.
    for (auto* t : run.engine().findObjectsOfType<tapwise::NewTouch>())
        if (!t->gameObject().destroyed() && t->answerNumber == slot->correctAnswer) {
            pointer.tapObject(&t->gameObject());
            return;
        }
    ADD_FAILURE() << game.gameName() << ": no right answer to tap";
}

// Plays one question of each clock and money game in turn on one running scene, so leftovers of
// one game would also disturb the next.
TEST(ClockMoneyResources, TheGameSceneConfiguresEveryGameAndEachQuestionEndsWithNothingMissing) {
    gametest::DataRoot root(gametest::builtData());
    ASSERT_TRUE(root.ok);
    tw::HeadlessRunner run;
    // A category without games keeps the loop from starting questions of its own between the ones
    // set up below.
    gametest::chooseCategory(run, clocktest::kNoCategory);
    run.load("GameScene");
    run.advance(0.2);
    auto* manager = run.find("GameManager");
    ASSERT_NE(manager, nullptr);
    auto& decider = *manager->getComponent<tapwise::GameDecider>();
    EXPECT_TRUE(decider.hasGamesFor(3));
    EXPECT_TRUE(decider.hasGamesFor(11));

    // Tapped games report through OnAnswerTapped and dragged ones through OnAnswerJudged, so both
    // feed one counter. The flag is added as 0 or 1: a wrong answer adds nothing, and an answer
    // reported twice would push the total past 10.
    int solved = 0;
    tw::EventToken judged = tapwise::QuestionGame::OnAnswerJudged.subscribe(
        [&](tapwise::QuestionGame&, bool right) { solved += right; });
    tw::EventToken tapped =
        tapwise::NewTouch::OnAnswerTapped.subscribe([&](tapwise::NewTouch&, bool right) { solved += right; });
    int overs = 0;
    auto over = run.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value&) { ++overs; });
    // Start-up lines are dropped so that the check at the end covers the questions alone.
    run.logs().clear();
    int games = 0;
    for (const tapwise::GameRow& row : tapwise::GameCatalogue::app().games()) {
        if (row.category != 3 && row.category != 11) continue;
        auto* game = tapwise::findGame(*manager, row.name);
        ASSERT_NE(game, nullptr) << row.name;
        ++games;
        game->SetupQuestion();
        answerRight(run, *game);
        // The question ends 3 seconds after a right answer; 3.2 lets it close before the next game
        // is set up.
        run.advance(3.2);
    }
    EXPECT_EQ(games, 10);
    EXPECT_EQ(solved, 10);
    EXPECT_EQ(overs, 10);
    // The handlers refer to locals of this test while the events live on, so they have to be
    // removed before it returns.
    tapwise::QuestionGame::OnAnswerJudged.unsubscribe(judged);
    tapwise::NewTouch::OnAnswerTapped.unsubscribe(tapped);
    run.engine().dispatcher().remove(over);
    gametest::expectNoLineWith(run.logs().lines(),
                               {"not found", "template is set", "stays empty", "has no", "could be drawn",
                                "no animator", "sprites, the clock", "money indices"});
}

}  // namespace
