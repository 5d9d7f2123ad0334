// The place-value game: a sweep over seeds (three different digits from 1 to
// 8, the choice table by place, the question line), the 358 examples, the
// layout, the right tap and the order at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/tween/tween.hpp"
#include "tests/games/arithmetic/arithmetic_world.hpp"

namespace {

using arithtest::World;
using tapwise::DigitalValues;

// What a question must show: `buttons` holds the numbers from btn1 to btn3, and `right` is an
// index into it, not a value, because each NewTouch carries its index as answerNumber.
struct Choices {
    int buttons[3];
    int right;
};

/** The choice table by place (0 hundreds, 1 tens, 2 ones) for digit d. */
Choices choicesFor(int place, int d) {
    // The ones place swaps the two larger choices: digit 8 gives 8, 800, 80 with index 0 right,
    // while digit 5 in the tens gives 5, 50, 500 with index 1 right.
    if (place == 2) return {{d, 100 * d, 10 * d}, 0};
    return {{d, 10 * d, 100 * d}, place == 0 ? 2 : 1};
}

/** Which place the question asks about: the one whose digit the buttons name. */
int placeOf(const DigitalValues& g) {
    // The first button carries the bare digit at every place, so placeNum[0] identifies the place,
    // provided the three digits differ. For 358 with placeNum[0] = 5 the result is 1.
    const int d = g.placeNum[0];
    return d == g.firstNum ? 0 : d == g.secondNum ? 1 : 2;
}

// Removes a question through its group alone. Going through destroyObjects() instead would also
// raise a decide.
void clear(World& w, DigitalValues& g) {
    tw::destroy(g.objectGroup.get());
    w.run->frames(1);
}

TEST(DigitalValues, SweepOverSeedsFollowsTheChoiceTableWithDistinctDigits) {
    World w;
    std::set<int> digits, places;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        // Seeds lie 40503 apart, and the largest, 600 * 40503 = 24301800, fits in uint32_t, so no
        // two rounds share a seed.
        DigitalValues& g = w.setUp<DigitalValues>(seed * 40503u);
        const int ds[3] = {g.firstNum, g.secondNum, g.thirdNum};
        for (int d : ds) {
            ASSERT_GE(d, 1);
            ASSERT_LE(d, 8);
            digits.insert(d);
        }
        // Distinct digits are also what makes placeOf() below unambiguous.
        ASSERT_EQ(std::set<int>(ds, ds + 3).size(), 3u);
        ASSERT_EQ(g.textNum, std::to_string(100 * g.firstNum + 10 * g.secondNum + g.thirdNum));
        // The expected row is rebuilt from the place and the digit found there. If placeNum[0]
        // matched none of the digits, placeOf() would fall through to 2 and the comparison with
        // buttons[0] would fail.
        const int place = placeOf(g);
        const int d = ds[place];
        const Choices want = choicesFor(place, d);
        tw::GameObject* btns[3] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(arithtest::textOf(btns[i]), std::to_string(want.buttons[i]));
            ASSERT_EQ(g.placeNum[static_cast<size_t>(i)], want.buttons[i]);
            auto* touch = btns[i]->getComponent<tapwise::NewTouch>();
            ASSERT_EQ(touch->answerNumber, i);
            ASSERT_EQ(touch->currentGame, "digitalValue");
        }
        // The answer is held twice, in the game and in the shared slot; rightButton() and
        // wrongButton() go by the slot, so the two have to agree.
        ASSERT_EQ(g.answerNum, want.right);
        ASSERT_EQ(w.slot().correctAnswer, want.right);
        ASSERT_EQ(arithtest::textOf(g.objectQuestion.get()),
                  "What is the value of the " + std::to_string(d) + " digit?");
        ASSERT_EQ(arithtest::textOf(g.displayNum.get()), g.textNum);
        places.insert(place);
        clear(w, g);
    }
    // Guards the sweep itself: a generator stuck on a few digits or one place would pass every
    // check in the loop.
    EXPECT_EQ(digits, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
}

TEST(DigitalValues, TheNumber358AskedAtEachPlace) {
    struct Case {
        int place;
        int digit;
        std::vector<std::string> buttons;
        int right;
    };
    // Indexed by place, so the rows must stay in the order hundreds, tens, ones.
    const std::vector<Case> cases{
        {0, 3, {"3", "30", "300"}, 2}, {1, 5, {"5", "50", "500"}, 1}, {2, 8, {"8", "800", "80"}, 0}};
    World w;
    std::set<int> found;
    // Three different digits from 1 to 8 make 8 * 7 * 6 = 336 numbers, or 1008 questions with the
    // place, so a given one may take many seeds to turn up. The search ends once all three are
    // found.
    for (uint32_t seed = 1; seed < 40000 && found.size() < 3; ++seed) {
        DigitalValues& g = w.setUp<DigitalValues>(seed);
        if (g.textNum == "358" && !found.count(placeOf(g))) {
            const Case& c = cases[static_cast<size_t>(placeOf(g))];
            SCOPED_TRACE("place " + std::to_string(c.place));
            found.insert(c.place);
            EXPECT_EQ(arithtest::textOf(g.objectQuestion.get()),
                      "What is the value of the " + std::to_string(c.digit) + " digit?");
            EXPECT_EQ(arithtest::textOf(g.btn1.get()), c.buttons[0]);
            EXPECT_EQ(arithtest::textOf(g.btn2.get()), c.buttons[1]);
            EXPECT_EQ(arithtest::textOf(g.btn3.get()), c.buttons[2]);
            EXPECT_EQ(w.slot().correctAnswer, c.right);
            // The question parts are static, not kept per game, so they are read before another
            // question is set up.
            EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path,
                      "audio/questions/what-is-the-value-of");
            EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart2->path,
                      "audio/numbers/" + std::to_string(c.digit));
            EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart3->path, "audio/questions/digit");
            EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart4, nullptr);
        }
        clear(w, g);
    }
    EXPECT_EQ(found.size(), 3u);
}

TEST(DigitalValues, LayoutOfOneQuestion) {
    World w;
    DigitalValues& g = w.setUp<DigitalValues>(5);
    EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Choose the correct answer");
    tw::GameObject* group = g.objectGroup.get();
    ASSERT_EQ(group->name, "Group Object");
    // A fresh instance of the template supplies the unmodified sizes, so the checks show that the
    // question line changes the width to 6 and keeps the template's height and font size.
    auto* probe = w.engine().instantiate(g.prefabText);
    const tw::Vec2 templateRect = arithtest::textMeshOf(probe)->rectSize;
    const float templateSize = arithtest::textMeshOf(probe)->fontSize;

    EXPECT_EQ(g.objectQuestion->transform().position(), tw::Vec3(5.12f, 5.5f, 0));
    EXPECT_EQ(arithtest::textMeshOf(g.objectQuestion.get())->rectSize, tw::Vec2(6.f, templateRect.y));
    EXPECT_EQ(arithtest::textMeshOf(g.objectQuestion.get())->fontSize, templateSize);
    EXPECT_EQ(g.displayNum->transform().position(), tw::Vec3(5.12f, 4.f, 0));
    EXPECT_EQ(arithtest::textMeshOf(g.displayNum.get())->fontSize, 10.f);
    // The spacing is slightly uneven: 2.20 between the first two buttons and 2.16 between the last
    // two.
    const float xs[3] = {2.92f, 5.12f, 7.28f};
    tw::GameObject* btns[3] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(btns[i]->transform().position(), tw::Vec3(xs[i], 2.3f, 0));
        EXPECT_EQ(arithtest::textMeshOf(btns[i])->fontSize, 5.f);
        // clear() destroys just the group, so a button parented elsewhere would not be covered by
        // it.
        EXPECT_EQ(btns[i]->parent(), group);
    }
    EXPECT_EQ(g.objectQuestion->parent(), group);
    EXPECT_EQ(g.displayNum->parent(), group);
}

// Counts clips that start with `prefix`; rfind with position 0 can match only at the beginning, so
// whichever numbered variant was played still counts.
int countPrefix(const std::vector<std::string>& clips, const std::string& prefix) {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(DigitalValues, RightTapSpinsTwiceSoundsAndSendsThePointAfterTheNextQuestionsCheck) {
    World w(arithtest::kNoCategory, /*withAds=*/true);
    int finished = 0;
    auto token = tapwise::GameDecider::subscribeQuestionFinished([&] { ++finished; });
    DigitalValues& g = w.setUp<DigitalValues>(9);
    tw::GameObject* btns[3] = {g.btn1.get(), g.btn2.get(), g.btn3.get()};
    tw::GameObject* right = btns[g.answerNum];
    // Drops what was recorded during setup, so the counts below start at the tap.
    w.audio().clearEvents();
    w.tap(right);
    // One right tap closes all three buttons to further taps, but only the right one gets a tween.
    for (auto* b : btns) EXPECT_FALSE(arithtest::colliderOn(b));
    for (auto* b : btns) EXPECT_EQ(tw::Tween::count(b), b == right ? 1 : 0);
    EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/positive/positive-"), 2);
    EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/correct"), 2);
    EXPECT_EQ(w.mascot().currentState(), "Yes");
    EXPECT_EQ(finished, 0) << "place value raises no question-finished event";

    // The listener notes the group's state at the moment the message arrives; looking after the
    // frame could not tell which came first.
    tw::Handle<tw::GameObject> group(g.objectGroup.get());
    bool goneAtPoint = false;
    auto watch = w.engine().dispatcher().add("QUESTIONOVER",
                                             [&](const tw::Value&) { goneAtPoint = group->destroyed(); });
    // framesOf(3.0) is 90, so nothing may happen for 89 frames after the tap's own frame, and the
    // whole ending falls in the 90th.
    w.run->frames(arithtest::framesOf(3.0) - 1);
    EXPECT_TRUE(w.journal.empty());
    w.run->frames(1);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"decide", "check", "QUESTIONOVER"}));
    EXPECT_TRUE(goneAtPoint);
    // The single check saw 0 points because QUESTIONOVER came after it in the same frame.
    EXPECT_EQ(w.ads()->pointsAtCheck, std::vector<float>{0.f})
        << "the point counts from the following check on";
    // Both callbacks capture locals declared after the World, which are gone before it is, so they
    // are removed here.
    w.engine().dispatcher().remove(watch);
    tapwise::GameDecider::unsubscribeQuestionFinished(token);
}

TEST(DigitalValues, WrongTapIsNoOnlyAndDestroyObjectsSendsNoPoint) {
    World w;
    DigitalValues& g = w.setUp<DigitalValues>(13);
    w.audio().clearEvents();
    w.tap(w.wrongButton());
    EXPECT_EQ(w.mascot().currentState(), "No");
    EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/negative/"), 1);
    EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/mini-wrong"), 1);
    // A wrong tap leaves the question open: the right button still takes a tap.
    EXPECT_TRUE(arithtest::colliderOn(w.rightButton()));
    tw::Handle<tw::GameObject> group(g.objectGroup.get());
    // Called without a right tap, this still removes the group and raises a decide, but sends no
    // QUESTIONOVER. The counts of 1 span the whole run, so setup and the wrong tap added none.
    g.destroyObjects();
    EXPECT_TRUE(group->destroyed());
    EXPECT_EQ(w.decides, 1);
    EXPECT_TRUE(w.questionOvers.empty());
    EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
}

}  // namespace
