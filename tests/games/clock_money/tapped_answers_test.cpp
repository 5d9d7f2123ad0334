// The eight clock and money games answered by tapping, after a tap: a wrong
// one goes dead, sinks (a clock with its hands) and the question goes on; the
// right one ends the taps, spins with a burst, and the question ends exactly
// once 3 s later, the next one 0.1 s after; the sounds in the order each game
// and the tap handler start them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween.hpp"
#include "tests/games/clock_money/clock_money_world.hpp"

namespace {

using clocktest::World;

struct TapCase {
    const char* name;
    /** The category the loop goes on with. */
    int category;
    std::function<tapwise::QuestionGame&(World&, uint32_t)> setUp;
    /** The answer objects in position order. */
    std::function<std::vector<tw::GameObject*>(tapwise::QuestionGame&)> answers;
    /** The sounds of one tap, in order, on the voice and effect sources together. */
    std::vector<std::string> rightSounds, wrongSounds;
};

template <class G>
std::function<tapwise::QuestionGame&(World&, uint32_t)> setUpOf() {
    return [](World& w, uint32_t seed) -> tapwise::QuestionGame& { return w.setUp<G>(seed); };
}

std::vector<tw::GameObject*> readingButtons(tapwise::QuestionGame& game) {
    auto& g = dynamic_cast<tapwise::ClockReadingGame&>(game);
    return {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
}
std::vector<tw::GameObject*> clockFaces(tapwise::QuestionGame& game) {
    auto& g = dynamic_cast<tapwise::ClockChoiceGame&>(game);
    return {g.clockBoard[0].get(), g.clockBoard[1].get(), g.clockBoard[2].get()};
}
std::vector<tw::GameObject*> countingButtons(tapwise::QuestionGame& game) {
    auto& g = dynamic_cast<tapwise::MoneyCountingGame&>(game);
    return {g.btn1.get(), g.btn2.get(), g.btn3.get()};
}
std::vector<tw::GameObject*> namingButtons(tapwise::QuestionGame& game) {
    auto& g = dynamic_cast<tapwise::MoneyNamingGame&>(game);
    return {g.btn1.get(), g.btn2.get(), g.btn3.get()};
}

const std::string kPraise = "positive", kEncourage = "negative", kRight = "correct", kWrong = "wrong";

const std::vector<TapCase>& cases() {
    // The clock games leave the right sound and every wrong-tap sound to the tap handler; the money
    // games start their own as well, and the handler's second start cuts the first.
    const std::vector<std::string> clockRight{kPraise, kPraise, kRight}, clockWrong{kEncourage, kWrong};
    const std::vector<std::string> moneyRight{kPraise, kRight, kPraise, kRight},
        moneyWrong{kEncourage, kWrong, kEncourage, kWrong};
    static const std::vector<TapCase> rows{
        {"WhatTimeBasic", 11, setUpOf<tapwise::WhatTimeBasic>(), readingButtons, clockRight, clockWrong},
        {"WhatTimeHalfBasic", 11, setUpOf<tapwise::WhatTimeHalfBasic>(), readingButtons, clockRight,
         clockWrong},
        {"WhatTimeHalfHour", 11, setUpOf<tapwise::WhatTimeHalfHour>(), clockFaces, clockRight, clockWrong},
        {"WhatTimeReads", 11, setUpOf<tapwise::WhatTimeReads>(), clockFaces, clockRight, clockWrong},
        {"CoinCoutingGame", 3, setUpOf<tapwise::CoinCoutingGame>(), countingButtons, moneyRight, moneyWrong},
        {"NoteCoutingGame", 3, setUpOf<tapwise::NoteCoutingGame>(), countingButtons, moneyRight, moneyWrong},
        {"CoinRecognitionGame", 3, setUpOf<tapwise::CoinRecognitionGame>(), namingButtons, moneyRight,
         moneyWrong},
        {"NoteRecognitionGame", 3, setUpOf<tapwise::NoteRecognitionGame>(), namingButtons, moneyRight,
         moneyWrong},
    };
    return rows;
}

/** The praise, encouragement and right/wrong sounds started since the last clear, by kind. */
std::vector<std::string> soundsOf(World& w) {
    std::vector<std::string> out;
    for (const auto& e : w.audio().events()) {
        if (e.clip.rfind("audio/positive/", 0) == 0) out.push_back(kPraise);
        if (e.clip.rfind("audio/negative/", 0) == 0) out.push_back(kEncourage);
        if (e.clip == "audio/fx/correct") out.push_back(kRight);
        if (e.clip == "audio/fx/mini-wrong") out.push_back(kWrong);
    }
    return out;
}

TEST(ClockMoneyTaps, AWrongTapSinksThatAnswerSaysNoAndTheQuestionGoesOn) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        World w;
        tapwise::QuestionGame& g = c.setUp(w, 11);
        const auto answers = c.answers(g);
        tw::GameObject* wrong = w.wrongAnswer();
        ASSERT_NE(wrong, nullptr);
        const tw::Vec3 start = wrong->transform().position();
        // What rides along: a face's hands.
        std::vector<std::pair<tw::GameObject*, float>> riders;
        for (auto* child : wrong->children()) riders.push_back({child, child->transform().position().y});
        w.audio().clearEvents();

        w.tap(wrong);
        EXPECT_FALSE(clocktest::colliderOn(wrong));
        for (auto* a : answers)
            if (a != wrong) {
                EXPECT_TRUE(clocktest::colliderOn(a)) << "the others stay live";
            }
        EXPECT_EQ(soundsOf(w), c.wrongSounds);
        EXPECT_EQ(w.mascot().currentState(), "No");

        w.run->frames(clocktest::framesOf(1.0));
        EXPECT_EQ(w.mascot().currentState(), "Idle");
        EXPECT_NEAR(wrong->transform().position().y, start.y - 6.f, 1e-4) << "sunk 6 units in 1 s";
        EXPECT_NEAR(wrong->transform().position().x, start.x, 1e-5);
        for (auto& [child, y] : riders) EXPECT_NEAR(child->transform().position().y, y - 6.f, 1e-4);

        w.run->advance(5.0);
        EXPECT_TRUE(w.questionOvers.empty()) << "a wrong tap does not end the question";
        EXPECT_TRUE(w.setups.empty());
        ASSERT_NE(w.rightAnswer(), nullptr);
        EXPECT_TRUE(clocktest::colliderOn(w.rightAnswer()));
    }
}

TEST(ClockMoneyTaps, TheRightTapEndsTheTapsSpinsWithABurstAndEndsTheQuestionOnceThreeSecondsLater) {
    for (const auto& c : cases()) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            World w;
            tapwise::QuestionGame& g = c.setUp(w, seed);
            const auto answers = c.answers(g);
            tw::GameObject* right = w.rightAnswer();
            ASSERT_NE(right, nullptr);
            tw::Handle<tw::GameObject> kept(right);
            w.audio().clearEvents();

            w.tap(right);
            const double tapped = w.run->time();
            for (auto* a : answers) {
                EXPECT_FALSE(clocktest::colliderOn(a));
                EXPECT_EQ(tw::Tween::count(a), a == right ? 1 : 0) << "only the right one spins";
            }
            EXPECT_EQ(soundsOf(w), c.rightSounds);
            EXPECT_EQ(w.mascot().currentState(), "Yes");
            const auto blast = w.bursts();
            ASSERT_EQ(blast.size(), 1u);
            const tw::Vec3 at = right->transform().position();
            EXPECT_EQ(blast[0]->transform().position(), tw::Vec3(at.x, at.y, 2.5f));

            // A second quick tap reaches nothing.
            w.tap(right);
            EXPECT_EQ(soundsOf(w), c.rightSounds);

            // The loop goes on in the game's category once this question is over.
            tapwise::MainAppManager::Instance()->setLevel(c.category);
            w.run->frames(8);
            EXPECT_GT(std::fabs(right->transform().localEulerAngles().z), 1.f) << "turning";
            w.run->frames(clocktest::framesOf(1.0) - 1 - 8);
            EXPECT_EQ(w.mascot().currentState(), "Idle");
            w.run->frames(clocktest::framesOf(2.0) - 1);
            EXPECT_TRUE(w.questionOvers.empty());
            EXPECT_FALSE(kept->destroyed());
            w.run->frames(1);
            ASSERT_EQ(w.questionOvers.size(), 1u);
            EXPECT_NEAR(w.questionOvers[0] - tapped, 3.0, 1e-6);
            EXPECT_EQ(w.questionOverValues[0], 1.f);
            EXPECT_TRUE(kept.get() == nullptr || kept->destroyed()) << "the question's objects go with it";
            EXPECT_TRUE(w.setups.empty());
            w.run->advance(0.2);
            ASSERT_EQ(w.setups.size(), 1u);
            EXPECT_NEAR(w.setupTimes[0] - w.questionOvers[0], 0.1, 1e-6);
            EXPECT_EQ(w.questionOvers.size(), 1u);
        }
    }
}

TEST(ClockMoneyTaps, DestroyObjectsSaysSoAndGoesOnAtOnceWithoutAPoint) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        World w;
        tapwise::QuestionGame& g = c.setUp(w, 5);
        tw::Handle<tw::GameObject> first(c.answers(g)[0]);
        tapwise::MainAppManager::Instance()->setLevel(c.category);
        w.run->logs().clear();
        dynamic_cast<tapwise::ClockMoneyGame&>(g).destroyObjects();
        EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
        EXPECT_TRUE(first->destroyed());
        w.run->advance(0.2);
        EXPECT_TRUE(w.questionOvers.empty());
        EXPECT_EQ(w.setups.size(), 1u);
    }
}

}  // namespace
