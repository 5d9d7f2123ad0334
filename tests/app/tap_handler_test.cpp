// The tap handler: right and wrong taps for every tap key (the game
// operation and its argument, the order against the clips and sounds, the
// collider switched off, the sinking keys, the grammar burst), the debug
// line, the unknown key, and the mends for missing pieces.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

using apptest::GameCall;
using tapwise::NewTouch;

// Builds a small game scene on the headless runner, taps answer objects in it and compares what
// NewTouch did with a table of expected results per key. openScene creates the camera, answer
// slot, games, voice and effects; answer adds a tappable object and tap sends one pointer tap to
// it. Game calls land in a journal that points at the fixture's list, and each records how many
// audio events came before it, which is how order between games and sounds is proved. openScene
// has to run before the other helpers, since they use the runner it creates.
enum class Arg { None, NumberBtn, AnswerNumber };

// One row of expectations for a tap key. spinArg and wrongArg say which number the game receives
// on a right and on a wrong tap; they differ for synAntonyms, which gets no argument when right
// and the answer number when wrong. circle picks the collider the object is built with, burst
// belongs to right taps and sinks to wrong ones.
struct KeyCase {
    const char* key;
    const char* game;  // empty: no game is reached
    Arg spinArg, wrongArg;
    bool circle, burst, sinks;
};

// The expected routing is written out by hand instead of being asked from NewTouch, so a changed
// row in the handler shows up as a failure. Game names are compared letter for letter, odd
// spellings included.
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases{
        {"synAntonyms", "SynAntonyms", Arg::None, Arg::AnswerNumber, false, false, false},
        {"multiply", "MultiplyGame", Arg::None, Arg::None, false, false, true},
        {"digitalValue", "DigitalValues", Arg::None, Arg::None, false, false, true},
        {"coinRecognition", "CoinRecognitionGame", Arg::None, Arg::None, false, false, true},
        {"noteRecognition", "NoteRecognitionGame", Arg::None, Arg::None, false, false, true},
        {"CoinCounting", "CoinCoutingGame", Arg::None, Arg::None, false, false, true},
        {"NoteCounting", "NoteCoutingGame", Arg::None, Arg::None, false, false, true},
        {"mathAddGame", "MathAddGame", Arg::None, Arg::None, false, false, true},
        {"mathMissingAddGame", "MathAddMissingGame", Arg::None, Arg::None, false, false, true},
        {"mathMinusGame", "MathMinusGame", Arg::None, Arg::None, false, false, true},
        {"mathMissingMinusGame", "MathMiniusMissingGame", Arg::None, Arg::None, false, false, true},
        {"oddNumberGame", "OddNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"evenNumberGame", "EvenNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"negativeNumberGame", "NegativeNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"positiveNumberGame", "PositiveNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"greaterNumberGame", "GreaterNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"lessNumberGame", "LessNumberGame", Arg::NumberBtn, Arg::NumberBtn, true, false, false},
        {"tensesWord", "TensesWord", Arg::None, Arg::None, false, false, true},
        {"tensesSentence", "TensesSentence", Arg::None, Arg::None, false, false, true},
        {"verbGame", "VerbGame", Arg::NumberBtn, Arg::NumberBtn, false, true, false},
        {"nounGame", "NounGame", Arg::NumberBtn, Arg::NumberBtn, false, true, false},
        {"adjectiveGame", "AdjectiveGame", Arg::NumberBtn, Arg::NumberBtn, false, true, false},
        {"whatTimeBasic", "WhatTimeBasic", Arg::None, Arg::None, false, false, true},
        {"whatTimeHalfHour", "WhatTimeHalfHour", Arg::None, Arg::None, false, false, true},
        {"whatTimeReads", "WhatTimeReads", Arg::None, Arg::None, false, false, true},
        {"whatTimeHalfBasic", "WhatTimeHalfBasic", Arg::None, Arg::None, false, false, true},
        // Keys that match no row, letter case included.
        {"mystery", "", Arg::None, Arg::None, false, false, false},
        {"coinCounting", "", Arg::None, Arg::None, false, false, false},
        {"", "", Arg::None, Arg::None, false, false, false},
    };
    return cases;
}

// The three numbers differ on purpose: an argument of 5 in the journal can only have come from
// numberBtn and a 2 only from the wrong object's answerNumber, so a mix-up of the two fields
// cannot pass.
constexpr int kCorrect = 1;
constexpr int kWrongNumber = 2;
constexpr int kNumberBtn = 5;

// An empty result stands for a game operation called without an argument, which is not the same as
// one called with 0.
std::optional<int> expectedArg(Arg a) {
    switch (a) {
        case Arg::NumberBtn:
            return kNumberBtn;
        case Arg::AnswerNumber:
            return kWrongNumber;
        case Arg::None:
            break;
    }
    return std::nullopt;
}

class TapTest : public ::testing::Test {
  protected:
    apptest::ClipFolder clips{"tap"};
    std::unique_ptr<tw::HeadlessRunner> run;
    std::vector<GameCall> calls;

    void SetUp() override {
        // A full set of seven praise and seven encouragement clips is needed because the handler's
        // choice is drawn: with one number absent, a run could fail or pass by chance.
        for (int n = 1; n <= 7; ++n) {
            clips.add("audio/positive/positive-" + std::to_string(n), 0.4);
            clips.add("audio/negative/negative-" + std::to_string(n), 0.4);
        }
        clips.add("audio/fx/correct", 0.5);
        clips.add("audio/fx/mini-wrong", 0.5);
        ASSERT_TRUE(clips.commit());
        apptest::journal() = &calls;
    }
    void TearDown() override {
        // The engine goes first, while the journal still points at a live list; then the pointer
        // is cleared, because the list dies with the fixture.
        run.reset();
        apptest::journal() = nullptr;
    }

    /** The game scene's pieces the handler uses; without `withManager` there is no "GameManager". */
    void openScene(bool withManager = true) {
        run.reset();  // the old runner puts the system clock back when it goes
        run = std::make_unique<tw::HeadlessRunner>();
        // Calls from an earlier scene would break the checks that expect exactly one entry, as
        // openScene runs once per key inside a single test.
        calls.clear();
        auto& e = run->engine();
        tapwise::registerTemplates(e);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setPosition({5.12f, 3.84f, -10.f});
        cam->addComponent<tw::Camera>()->orthographicSize = 3.84f;
        if (withManager) {
            auto* manager = e.createObject("GameManager");
            // The slot holds 1, so an object whose answerNumber is 1 counts as right, and the 0, 2
            // and 3 used in these tests count as wrong.
            manager->addComponent<tapwise::AnswerVars>()->correctAnswer = kCorrect;
            apptest::addAllGames(manager);
        }
        auto* voice = e.createObject("QuestionAudio");
        voice->addComponent<tw::AudioSource>();
        voice->addComponent<tapwise::QuestionAnswerAudio>();
        auto* fx = e.createObject("AudioFx");
        fx->addComponent<tw::AudioSource>();
        fx->addComponent<tapwise::AudioFx>();
        // One frame lets the voice and effects components start before a tap needs them.
        run->frames(1);
    }

    enum class Collider { Box, Circle };
    /** An answer object as a game builds it: collider first, then the handler with its fields. */
    tw::GameObject* answer(const std::string& key, int number, tw::Vec3 at, Collider kind) {
        auto* obj = run->engine().createObject("Answer " + key + " " + std::to_string(number));
        obj->transform().setPosition(at);
        if (kind == Collider::Circle)
            obj->addComponent<tw::CircleCollider2D>();
        else
            obj->addComponent<tw::BoxCollider2D>();
        auto* t = obj->addComponent<NewTouch>();
        t->currentGame = key;
        t->answerNumber = number;
        t->numberBtn = kNumberBtn;
        run->frames(1);  // its start runs before its first tap
        return obj;
    }
    void tap(tw::GameObject* obj) {
        run->engine().system<tw::PointerSystem>().tapObject(obj);
        run->frames(1);
    }
    tw::AudioSystem& audio() { return run->engine().system<tw::AudioSystem>(); }
    // Returns the clips started since an event count taken earlier, as "source:clip" in the order
    // they began. Events that are not starts are skipped, so the result can be shorter than the
    // number of new events.
    std::vector<std::string> soundsSince(size_t from) {
        std::vector<std::string> out;
        auto& ev = audio().events();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].start) {
                // Praise and encouragement are drawn: keep their folder and stem, drop the number.
                std::string clip = ev[i].clip;
                // The cut keeps the last dash: "audio/positive/positive-4" becomes
                // "audio/positive/positive-", which matches whichever of the seven was drawn.
                // Other clips keep their full path.
                if (clip.rfind("audio/positive/", 0) == 0 || clip.rfind("audio/negative/", 0) == 0)
                    clip = clip.substr(0, clip.rfind('-') + 1);
                out.push_back(ev[i].source + ":" + clip);
            }
        return out;
    }
    // Looks through the base type, so boxes and circles both count and one enabled collider is
    // enough for true. False therefore means that nothing on the object can still take a tap.
    static bool colliderOn(tw::GameObject* obj) {
        for (auto* c : obj->getComponents<tw::Collider2D>())
            if (c->enabled()) return true;
        return false;
    }
    int bursts() {
        int n = 0;
        // A burst is recognised by the name of the template's copy; the comparison adds 1 for a
        // match and 0 otherwise.
        for (auto* o : run->engine().objects()) n += o->name == "Confetti2DBlastGreen(Mobile)(Clone)";
        return n;
    }
};

TEST_F(TapTest, EveryKeyRoutesRightAndWrongTapsToItsGame) {
    for (const auto& c : keyCases()) {
        SCOPED_TRACE(std::string("key '") + c.key + "'");
        // A new scene per key keeps sunk objects, leftover bursts and journal entries of one row
        // out of the next.
        openScene();
        const auto kind = c.circle ? Collider::Circle : Collider::Box;

        // Wrong tap: encouragement and wrong sound first, then the game, then (some keys) sinking.
        auto* wrong = answer(c.key, kWrongNumber, {3, 4, 0}, kind);
        const size_t before = audio().events().size();
        tap(wrong);
        EXPECT_FALSE(colliderOn(wrong)) << "the collider of the key's kind is switched off";
        EXPECT_EQ(soundsSince(before), (std::vector<std::string>{"QuestionAudio:audio/negative/negative-",
                                                                 "AudioFx:audio/fx/mini-wrong"}));
        if (*c.game) {
            // The size is asserted, not just expected, because the lines below read calls[0].
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].game, c.game);
            EXPECT_EQ(calls[0].op, "wrongAnswer");
            EXPECT_EQ(calls[0].arg, expectedArg(c.wrongArg));
            // The two clips must already be in the event list when the game is called: with 4
            // events before the tap, the game has to see 6. For the right tap further down it has
            // to see the unchanged count.
            EXPECT_EQ(calls[0].audioEventsBefore, before + 2) << "the game acts after the handler's clips";
        } else {
            EXPECT_TRUE(calls.empty());
        }
        run->advance(1.0);
        const float y = wrong->transform().position().y;
        // The object starts at y 4, so a sinking key leaves it at 4 - 6 = -2 after one second, and
        // other keys leave it at 4.
        EXPECT_NEAR(y, c.sinks ? 4.f - 6.f : 4.f, 1e-4) << "sinks 6 units down in 1 s";
        run->advance(1.0);
        EXPECT_NEAR(wrong->transform().position().y, y, 1e-6) << "and stays there";

        // Right tap: the game acts first, then praise and the right sound; a burst for words.
        calls.clear();
        // The right answer stands at x 7, away from the wrong one built at x 3 in the same scene,
        // so the tap cannot land on the earlier object.
        auto* right = answer(c.key, kCorrect, {7, 4, 0}, kind);
        const size_t beforeRight = audio().events().size();
        tap(right);
        EXPECT_FALSE(colliderOn(right));
        if (*c.game) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].game, c.game);
            EXPECT_EQ(calls[0].op, "spinCorrect");
            EXPECT_EQ(calls[0].arg, expectedArg(c.spinArg));
            EXPECT_EQ(calls[0].audioEventsBefore, beforeRight) << "the game acts before the handler's clips";
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(
            soundsSince(beforeRight),
            (std::vector<std::string>{"QuestionAudio:audio/positive/positive-", "AudioFx:audio/fx/correct"}));
        EXPECT_EQ(bursts(), c.burst ? 1 : 0);
        run->advance(1.0);
        EXPECT_NEAR(right->transform().position().y, 4.f, 1e-6) << "a right answer never sinks";
        EXPECT_EQ(bursts(), 0) << "the burst is gone after its lifetime";
    }
}

TEST_F(TapTest, DebugLineAndASecondTapThatDoesNothing) {
    openScene();
    // The answer is number 3 and the slot holds 1, which gives the debug line "3 1": tapped number
    // first, correct answer second. Whole lines are compared, so the text inside a longer message
    // would not count.
    auto* obj = answer("multiply", 3, {4, 4, 0}, Collider::Box);
    tap(obj);
    int lines = 0;
    for (auto& l : run->logs().lines()) lines += l == "3 1";
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(calls.size(), 1u);

    const size_t sounds = audio().events().size();
    // Without clearing the log, the line left by the first tap would make the last check fail.
    run->logs().clear();
    tap(obj);
    run->frames(2);
    EXPECT_EQ(calls.size(), 1u) << "the collider is off: the second tap reaches nothing";
    EXPECT_EQ(audio().events().size(), sounds);
    EXPECT_FALSE(run->logs().contains("3 1"));
}

TEST_F(TapTest, BurstStartsAtTheTapPoint) {
    openScene();
    auto* word = answer("nounGame", kCorrect, {2.5f, 5.5f, 0}, Collider::Box);
    tap(word);
    tw::GameObject* burst = nullptr;
    for (auto* o : run->engine().objects())
        if (o->name == "Confetti2DBlastGreen(Mobile)(Clone)") burst = o;
    // The search leaves a null pointer when no burst was made; asserting here stops the test
    // before the position is read.
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->transform().position().x, 2.5f, 0.02f);
    EXPECT_NEAR(burst->transform().position().y, 5.5f, 0.02f);
    EXPECT_FLOAT_EQ(burst->transform().position().z, 2.5f);
}

TEST_F(TapTest, ObjectWithoutTheKeysColliderKindStillTakesOneTap) {
    openScene();
    // A bubble key on an object that has a box collider: that one is switched off instead.
    auto* bubble = answer("evenNumberGame", 0, {4, 4, 0}, Collider::Box);
    tap(bubble);
    EXPECT_FALSE(colliderOn(bubble));
    // Number 0 is a wrong answer that still reaches EvenNumberGame once. The unchanged count after
    // the second tap shows that the box collider was really the one taken out of use.
    ASSERT_EQ(calls.size(), 1u);
    tap(bubble);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TapTest, MissingAnswerSlotIgnoresTheTap) {
    openScene(/*withManager=*/false);
    auto* obj = answer("mathAddGame", 0, {4, 4, 0}, Collider::Box);
    // This message appears as the handler starts, inside answer, before a tap is made. The second
    // message belongs to the tap itself.
    EXPECT_TRUE(run->logs().contains("NewTouch: no \"GameManager\" object"));
    const size_t sounds = audio().events().size();
    tap(obj);
    EXPECT_TRUE(run->logs().contains("NewTouch: no answer slot on \"GameManager\"; tap on"));
    EXPECT_EQ(audio().events().size(), sounds) << "no clips, no sounds";
    EXPECT_TRUE(colliderOn(obj)) << "nothing changed";
}

TEST_F(TapTest, KeyTableQueries) {
    EXPECT_TRUE(NewTouch::isBubbleKey("lessNumberGame"));
    EXPECT_FALSE(NewTouch::isBubbleKey("nounGame"));
    int sinking = 0;
    for (auto& c : keyCases()) sinking += NewTouch::sinksOnWrong(c.key);
    // The 16 are the ten multiply, digit, money and sum keys, the two tense keys and the four
    // clock keys. The three unmatched keys are asked too and must add 0.
    EXPECT_EQ(sinking, 16);
    EXPECT_EQ(NewTouch::gameOfKey("CoinCounting"), "CoinCoutingGame");
    // Only the first letter differs from the key above, so the look-up has to respect case and
    // give an empty name for no match.
    EXPECT_EQ(NewTouch::gameOfKey("coinCounting"), "");
}

}  // namespace
