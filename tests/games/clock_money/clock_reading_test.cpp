// The four clock games answered by tapping: what a question shows (the hours
// on the labels and clocks, read back from the hands), where it stands, its
// texts and spoken clips, and that the right answer can be anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/question_answer_audio.hpp"
#include "engine/render/ui.hpp"
#include "tests/games/clock_money/clock_money_world.hpp"

namespace {

using clocktest::World;
using gametest::questionText;
using gametest::queuedClips;
using tapwise::ClockChoiceGame;
using tapwise::ClockReadingGame;
using tapwise::QuestionAnswerAudio;

/** The hour a clock shows, read back from its hour pivot (on the hour, or half past when `half`). */
int hourShown(tw::GameObject* hourPivot, bool half) {
    // Worked backwards from the angle: half past 4 turns the pivot by -(120 + 15), which reads
    // 225; 360 - 225 - 15 = 120, and 120 / 30 = 4. The minute hand can be read the same way with
    // `half` false: 180 gives 6.
    const float read = hourPivot->transform().eulerAngles().z;  // 360 - (30 H [+ 15]) folded
    float turned = 360.f - read - (half ? 15.f : 0.f);
    // Half past 12 reads 345, which leaves 0, and adding a full turn makes it 360, so 12. On the
    // hour at 12 the angle is 0 and the result is 360 already.
    if (turned <= 0.f) turned += 360.f;
    const int h = static_cast<int>(std::lround(turned / 30.f));
    // A tiny positive remainder from float rounding lands on 0 here, which is also the 12.
    return h == 0 ? 12 : h;
}

void expectNear(tw::Vec3 a, tw::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// What differs between the two label games. The game is fetched through a function because it
// belongs to a World that each test creates anew, and `label` writes the expected button text for
// an hour.
struct ReadingCase {
    const char* name;
    std::function<ClockReadingGame&(World&)> game;
    bool half;
    std::string (*label)(int);
};

// Built once on first use and kept for the whole run, so the returned reference stays valid.
const std::vector<ReadingCase>& readingGames() {
    static const std::vector<ReadingCase> cases{
        {"WhatTimeBasic", [](World& w) -> ClockReadingGame& { return w.game<tapwise::WhatTimeBasic>(); },
         false, [](int n) { return std::to_string(n) + " O'Clock"; }},
        {"WhatTimeHalfBasic",
         [](World& w) -> ClockReadingGame& { return w.game<tapwise::WhatTimeHalfBasic>(); }, true,
         [](int n) { return "Half Past " + std::to_string(n); }},
    };
    return cases;
}

// Runs 150 seeded questions per game. Each question is checked for its own consistency, and the
// sets gathered across seeds then show that no button or hour is left out.
TEST(ClockReading, FourDifferentHoursOneOfThemTheClocksOnAnyButton) {
    for (const auto& c : readingGames()) {
        SCOPED_TRACE(c.name);
        World w;
        std::set<int> rightPlaces, askedHours, wrongHours;
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            ClockReadingGame& g = w.setUp(c.game(w), seed);
            // The hour comes from the drawn hand and not from the game's fields, so the labels and
            // the answer slot are tested against what the child sees.
            const int hour = hourShown(g.hourHand.get(), c.half);
            tw::GameObject* buttons[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
            // Four different labels leave four entries; a repeated hour would leave three.
            std::set<std::string> labels;
            int rightOnes = 0;
            for (int i = 0; i < 4; ++i) {
                const std::string label = clocktest::textOf(buttons[i]);
                labels.insert(label);
                auto* touch = buttons[i]->getComponent<tapwise::NewTouch>();
                ASSERT_NE(touch, nullptr);
                EXPECT_EQ(touch->answerNumber, i);
                EXPECT_EQ(touch->currentGame, g.variant().tapKey);
                // Exactly one button may match the clock, and its index has to be the number in
                // the answer slot, since a tap is judged by comparing those two numbers.
                if (label == c.label(hour)) {
                    ++rightOnes;
                    EXPECT_EQ(i, w.slot().correctAnswer) << "seed " << seed;
                } else {
                    // Gathers the hours offered as wrong answers, so the test can confirm further
                    // down that 12 turns up among them too.
                    wrongHours.insert(g.ranAnswer[static_cast<size_t>(i)]);
                }
                EXPECT_EQ(label, c.label(g.ranAnswer[static_cast<size_t>(i)]));
            }
            EXPECT_EQ(labels.size(), 4u) << "seed " << seed;
            EXPECT_EQ(rightOnes, 1) << "seed " << seed;
            EXPECT_EQ(g.ranPlace, w.slot().correctAnswer);
            EXPECT_EQ(hourShown(g.minuteHand.get(), false), c.half ? 6 : 12)
                << "the minute hand: on the 6 at half past, on the 12 on the hour";
            rightPlaces.insert(g.ranPlace);
            askedHours.insert(hour);
            EXPECT_EQ(questionText(w), "What time is it?");
            EXPECT_EQ(queuedClips(), std::vector<std::string>{"audio/questions/what-time-is-it"});
            // The whole question hangs under allObject. It is destroyed and a frame run before the
            // next seed, so questions don't pile up in the one World.
            tw::destroy(g.allObject.get());
            w.run->frames(1);
        }
        // With 150 seeds a place or hour still absent points to a draw whose range is too short,
        // for example one that stops at 11.
        EXPECT_EQ(rightPlaces, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(askedHours.size(), 12u) << "every hour, 12 included, can be asked";
        EXPECT_TRUE(wrongHours.count(12)) << "12 also stands on wrong buttons";
    }
}

// Pins the layout after the question group has been scaled and moved, using world positions, so a
// change to either step shows even when the local numbers stay the same.
TEST(ClockReading, TheQuestionShrinksToNineTenthsAndMovesRight) {
    for (const auto& c : readingGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockReadingGame& g = w.setUp(c.game(w), 7);
        const tw::Vec3 centre{5.009f, 4.05f, 0.f};
        expectNear(g.clockBoard->transform().position(), centre);
        // The hands share the face's centre and differ from it by 0.1 in z alone; with another x
        // or y they would turn about a point off the middle.
        expectNear(g.hourHand->transform().position(), {centre.x, centre.y, -0.1f});
        expectNear(g.minuteHand->transform().position(), {centre.x, centre.y, -0.1f});
        EXPECT_NEAR(g.clockBoard->transform().lossyScale().x, 0.9f, 1e-6);
        // The gaps between the buttons are not equal (2.52, 2.43 and 2.565), so each x is listed
        // instead of being computed from a step.
        const float xs[4] = {1.265f, 3.785f, 6.215f, 8.78f};
        tw::GameObject* buttons[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            expectNear(buttons[i]->transform().position(), {xs[i], 1.62f, 0.f});
            EXPECT_EQ(buttons[i]->transform().localEulerAngles().z, 0.f);
            auto* label = buttons[i]->getComponentInChildren<tw::TextMesh>();
            const tw::Vec3 scale = label->transform().localScale();
            // The longer "Half Past" labels are drawn narrower, 1 across against 1.3, to fit the
            // same button.
            expectNear(scale, c.half ? tw::Vec3{1.f, 1.5f, 1.f} : tw::Vec3{1.3f, 1.5f, 1.f});
            if (c.half) {
                EXPECT_EQ(label->fontSize, 2.3f);
            }
            // The longest labels ("10 O'Clock", "Half Past 12") fit inside the button.
            label->text = c.label(c.half ? 12 : 10);
            // Text and box sizes are both local, so each is multiplied by its own world scale
            // before they are compared. The factor 0.95 keeps a twentieth of the button's width
            // free.
            const float width = label->textSize().x * label->transform().lossyScale().x;
            auto* box = buttons[i]->getComponent<tw::BoxCollider2D>();
            EXPECT_LT(width, box->size.x * buttons[i]->transform().lossyScale().x * 0.95f) << label->text;
        }
    }
}

// What differs between the two pick-a-clock games; `question` and `clips` build the expected text
// and sound list from the hour asked.
struct ChoiceCase {
    const char* name;
    std::function<ClockChoiceGame&(World&)> game;
    bool half;
    std::string (*question)(int);
    std::vector<std::string> (*clips)(int);
};

const std::vector<ChoiceCase>& choiceGames() {
    static const std::vector<ChoiceCase> cases{
        {"WhatTimeHalfHour", [](World& w) -> ClockChoiceGame& { return w.game<tapwise::WhatTimeHalfHour>(); },
         true, [](int h) { return "Which clock is half past " + std::to_string(h); },
         [](int h) {
             // Half past 4 is spoken as two clips, the question and then numbers/4, with nothing
             // after the hour.
             return std::vector<std::string>{"audio/questions/which-clock-half-past",
                                             "audio/numbers/" + std::to_string(h)};
         }},
        {"WhatTimeReads", [](World& w) -> ClockChoiceGame& { return w.game<tapwise::WhatTimeReads>(); },
         false, [](int h) { return "Which clock is " + std::to_string(h) + " o'clock"; },
         [](int h) {
             // Here the hour stands in the middle: for 4 the order is which-clock-reads,
             // numbers/4, oclock.
             return std::vector<std::string>{"audio/questions/which-clock-reads",
                                             "audio/numbers/" + std::to_string(h), "audio/questions/oclock"};
         }},
    };
    return cases;
}

// Reads the hours off the three clocks, takes the one the answer slot points to, and expects the
// text and clips to ask for just that hour.
TEST(ClockChoice, ThreeClocksAtThreeHoursTheAskedOneAnywhere) {
    for (const auto& c : choiceGames()) {
        SCOPED_TRACE(c.name);
        World w;
        std::set<int> rightPlaces, asked;
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            ClockChoiceGame& g = w.setUp(c.game(w), seed);
            std::set<int> hours;
            // Stays 0 when no clock matches the slot. No question asks for hour 0, so the text
            // check below then fails instead of passing by luck.
            int askedHour = 0;
            for (size_t i = 0; i < 3; ++i) {
                const int h = hourShown(g.hourHand[i].get(), c.half);
                hours.insert(h);
                EXPECT_EQ(hourShown(g.minuteHand[i].get(), false), c.half ? 6 : 12);
                auto* touch = g.clockBoard[i]->getComponent<tapwise::NewTouch>();
                ASSERT_NE(touch, nullptr);
                EXPECT_EQ(touch->answerNumber, static_cast<int>(i));
                EXPECT_EQ(touch->currentGame, g.variant().tapKey);
                if (static_cast<int>(i) == w.slot().correctAnswer) askedHour = h;
            }
            EXPECT_EQ(hours.size(), 3u) << "seed " << seed;
            EXPECT_EQ(questionText(w), c.question(askedHour)) << "seed " << seed;
            EXPECT_EQ(queuedClips(), c.clips(askedHour)) << "seed " << seed;
            rightPlaces.insert(w.slot().correctAnswer);
            asked.insert(askedHour);
            // Clears the question before the next seed, as in the label games.
            tw::destroy(g.allObject.get());
            w.run->frames(1);
        }
        EXPECT_EQ(rightPlaces, (std::set<int>{0, 1, 2}));
        EXPECT_EQ(asked.size(), 12u) << "12 included";
    }
}

// One seed is enough here, because places, names and parents are expected to be the same whatever
// hours are drawn.
TEST(ClockChoice, FacesStandLeftHighMiddleLowRightHighAtSixTenthsWithTheirHands) {
    World w;
    ClockChoiceGame& g = w.setUp(w.game<tapwise::WhatTimeReads>(), 3);
    const tw::Vec3 centres[3] = {{2.6f, 5.f, 0.f}, {5.12f, 3.f, 0.f}, {7.6f, 5.f, 0.f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tw::GameObject* face = g.clockBoard[i].get();
        EXPECT_EQ(face->name, "clock Board " + std::to_string(i));
        EXPECT_EQ(face->parent(), g.allObject.get());
        expectNear(face->transform().position(), centres[i]);
        expectNear(face->transform().localScale(), {0.6f, 0.6f, 1.f});
        // The hands are children of their face, so they take its place and its 0.6 scale with
        // them.
        EXPECT_EQ(g.hourHand[i]->parent(), face);
        EXPECT_EQ(g.minuteHand[i]->parent(), face);
        expectNear(g.hourHand[i]->transform().position(), {centres[i].x, centres[i].y, -0.1f});
        // The box takes the face sprite's size, so the whole face is the answer.
        auto* box = face->getComponent<tw::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        // localSize and the box size both leave out the 0.6 scale, so they can be compared
        // directly.
        const tw::Vec2 sprite = face->getComponent<tw::SpriteRenderer>()->localSize();
        EXPECT_EQ(box->size, sprite);
        // Without this, a box and a sprite that were both of size zero would pass the comparison
        // above.
        EXPECT_GT(sprite.x, 1.f);
    }
}

}  // namespace
