// The two set-the-clock games: the asked times in words and clips, the clock
// they show, the hand that follows the pointer every frame while held (also
// off its thin collider), and the judging of a release by the shorter way
// round, across 12 included.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/question_answer_audio.hpp"
#include "engine/render/ui.hpp"
#include "games/clock_money/clock_hand_script.hpp"
#include "tests/games/clock_money/clock_money_world.hpp"

namespace {

using clocktest::World;
using gametest::questionText;
using gametest::queuedClips;
using tapwise::ClockSetGame;
using tapwise::QuestionAnswerAudio;

// The pivot of the hands on the set clock. The drag points are computed around it, so it has to
// agree with where the game puts the clock.
const tw::Vec3 kCentre{5.01f, 4.5f, 0.f};

// Brings an expected angle such as -30 into the form the transform reports, 330, so the two can be
// compared.
float wrapped(float degrees) {
    return tw::wrapDegrees(degrees);
}

/** The circular distance between two angles in degrees. */
float apart(float a, float b) {
    // A plain difference fails around the 12: 359 and 2 differ by 357, but 360 - 357 = 3 is the
    // real gap.
    const float d = std::fabs(wrapped(a) - wrapped(b));
    return std::min(d, 360.f - d);
}

/** Sets up questions of `g` over seeds until `want` holds; false when none of 3000 seeds gives it. */
bool setUpWhere(World& w, ClockSetGame& g, const std::function<bool(const ClockSetGame&)>& want) {
    // Seeds are tried in a fixed order, so the same condition finds the same question on every
    // run.
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        w.setUp(g, seed);
        if (want(g)) {
            w.run->frames(1);  // the hand's script starts
            return true;
        }
        // A question that doesn't fit is removed completely before the next try; after a failed
        // search no question is left standing.
        tw::destroy(g.allObject.get());
        w.run->frames(1);
    }
    return false;
}

/** The point `radius` from the centre in the direction a hand at pivot angle `angle` points. */
tw::Vec3 along(float angle, float radius = 2.f) {
    // Angle 0 points up, so 90 degrees are added before cos and sin: 270 becomes 360, a point
    // straight to the right of the centre, and 90 becomes 180, straight to the left.
    const float rad = (angle + 90.f) * tw::kDegToRad;
    return {kCentre.x + radius * std::cos(rad), kCentre.y + radius * std::sin(rad), 0.f};
}

// The pointer as a finger moves it: each call is handled in the next frame.
void press(World& w, tw::Vec3 at) {
    w.pointer().press(tw::PointerSystem::worldToScreen(at));
    w.run->frames(1);
}
void moveTo(World& w, tw::Vec3 at) {
    w.pointer().move(tw::PointerSystem::worldToScreen(at));
    w.run->frames(1);
}
void release(World& w, tw::Vec3 at) {
    w.pointer().release(tw::PointerSystem::worldToScreen(at));
    w.run->frames(1);
}
/** A drag from the hand's collider to `to`, let go there. */
void dragHandTo(World& w, ClockSetGame& g, tw::Vec3 to) {
    // The collider's centre is read at the moment of the press, so a second drag starts from
    // wherever the first one left the hand. If the collider is off, the press finds nothing to
    // hold.
    press(w, g.draggedHand()->getComponent<tw::BoxCollider2D>()->worldCenter());
    moveTo(w, to);
    release(w, to);
}

float handAngle(const ClockSetGame& g) {
    return g.draggedHand()->transform().eulerAngles().z;
}
// The hidden answer object carries the right angle; tests aim at it instead of working out the
// time again.
float targetAngle(const ClockSetGame& g) {
    return g.tempObjAnswer->transform().eulerAngles().z;
}

/** Counts the answers the games judge themselves while it lives. */
struct Judged {
    // Makes the outcome of a release countable even where the mascot or the sounds would look the
    // same. Create it after the set-up and before the first release to be counted.
    int right = 0, wrong = 0;
    tw::EventToken token;
    Judged() {
        token = tapwise::QuestionGame::OnAnswerJudged.subscribe(
            [this](tapwise::QuestionGame&, bool r) { ++(r ? right : wrong); });
    }
    ~Judged() { tapwise::QuestionGame::OnAnswerJudged.unsubscribe(token); }
    // The subscription holds this object's address, so a copy would count nothing itself and would
    // remove the original's subscription when it died.
    Judged(const Judged&) = delete;
    Judged& operator=(const Judged&) = delete;
};

struct GameCase {
    const char* name;
    std::function<ClockSetGame&(World&)> game;
    float tolerance;
};

const std::vector<GameCase>& setGames() {
    static const std::vector<GameCase> rows{
        {"SetHourHand", [](World& w) -> ClockSetGame& { return w.game<tapwise::SetHourHand>(); }, 8.f},
        {"SetMinute", [](World& w) -> ClockSetGame& { return w.game<tapwise::SetMinute>(); }, 3.f},
    };
    return rows;
}

// Searches the seeds for a question on each listed row and compares its wording and clips with the
// expected ones.
TEST(ClockSet, EveryRowIsAskedInWordsAndClips) {
    struct Row {
        const char* game;
        int row;
        const char* text;
        std::vector<std::string> clips;
    };
    const std::string q = "audio/questions/", n = "audio/numbers/";
    // Rows count from 0, so row 2 is 3 o'clock. Row 7 of the minute game falls on the full hour:
    // it is written "8 o'clock" and has no minute clip, unlike row 0 with "1:30" and a clip for
    // 30.
    const std::vector<Row> rows{
        {"SetHourHand", 0, "Set the hour hand to 1 o'clock", {q + "set-hourhand-to", n + "1", q + "oclock"}},
        {"SetHourHand", 2, "Set the hour hand to 3 o'clock", {q + "set-hourhand-to", n + "3", q + "oclock"}},
        {"SetHourHand",
         11,
         "Set the hour hand to 12 o'clock",
         {q + "set-hourhand-to", n + "12", q + "oclock"}},
        {"SetMinute",
         0,
         "Set the minute hand to 1:30 o'clock",
         {q + "set-minutehand-to", n + "1", n + "30", q + "oclock"}},
        {"SetMinute",
         1,
         "Set the minute hand to 2:15 o'clock",
         {q + "set-minutehand-to", n + "2", n + "15", q + "oclock"}},
        {"SetMinute",
         3,
         "Set the minute hand to 4:45 o'clock",
         {q + "set-minutehand-to", n + "4", n + "45", q + "oclock"}},
        {"SetMinute",
         5,
         "Set the minute hand to 6:50 o'clock",
         {q + "set-minutehand-to", n + "6", n + "50", q + "oclock"}},
        {"SetMinute",
         7,
         "Set the minute hand to 8 o'clock",
         {q + "set-minutehand-to", n + "8", q + "oclock"}},
        {"SetMinute",
         11,
         "Set the minute hand to 12:30 o'clock",
         {q + "set-minutehand-to", n + "12", n + "30", q + "oclock"}},
    };
    World w;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.game) + " row " + std::to_string(r.row));
        // The two games are different types, so one side is cast to the shared base; the other
        // then converts to it by itself.
        ClockSetGame& g = std::string(r.game) == "SetHourHand"
                              ? static_cast<ClockSetGame&>(w.game<tapwise::SetHourHand>())
                              : w.game<tapwise::SetMinute>();
        ASSERT_TRUE(setUpWhere(w, g, [&](const ClockSetGame& s) { return s.answerRow == r.row; }));
        EXPECT_EQ(questionText(w), r.text);
        EXPECT_EQ(queuedClips(), r.clips);
        tw::destroy(g.allObject.get());
        w.run->frames(1);
    }
}

// Draws 200 questions per game and compares the hands with the asked row. The row for the answer
// and the row for the starting position are drawn separately, so they may coincide.
TEST(ClockSet, TheClockShowsTheAskedTimeAndTheHandStartsOnASecondDraw) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = c.game(w);
        std::set<int> answers, starts;
        bool startedOnTheAnswer = false;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            w.setUp(g, seed);
            // The second number is the five-minute mark: 1:30 is stored as 1 and 6, and 6 * 5
            // gives 30 minutes.
            const auto& row = g.timesArray[static_cast<size_t>(g.answerRow)];
            const float hour = row[0], minutes = row[1] * 5.f;
            // Start row 0 puts the hand on 1 (-30, read as 330), and row 11 on 12 (-360, read as
            // 0).
            const float start = -30.f * static_cast<float>(g.startRow + 1);
            EXPECT_EQ(g.variant().className, c.name);
            EXPECT_NEAR(handAngle(g), wrapped(start), 1e-3);
            if (g.variant().dragsMinute) {
                // Halfway to the next hour at half past: the hour hand shows the time too.
                EXPECT_NEAR(g.hourHand->transform().eulerAngles().z, wrapped(-(30.f * hour + minutes / 2.f)),
                            1e-3);
                // The mark times 30 degrees: 6 for half past gives -180, so the target points
                // straight down. For 1:30 the hour hand above stands at -(30 + 15), read as 315.
                EXPECT_NEAR(targetAngle(g), wrapped(-30.f * row[1]), 1e-3);
            } else {
                EXPECT_NEAR(g.minuteHand->transform().eulerAngles().z, 0.f, 1e-3);
                EXPECT_NEAR(targetAngle(g), wrapped(-30.f * hour), 1e-3);
            }
            answers.insert(g.answerRow);
            starts.insert(g.startRow);
            // Remembers whether any seed placed the hand on its target already; that is allowed,
            // and a later test relies on finding such a question.
            startedOnTheAnswer = startedOnTheAnswer || apart(handAngle(g), targetAngle(g)) < 1e-3f;
            tw::destroy(g.allObject.get());
            w.run->frames(1);
        }
        EXPECT_EQ(answers.size(), 12u);
        EXPECT_EQ(starts.size(), 12u);
        EXPECT_TRUE(startedOnTheAnswer) << "the hand may start on the answer";
    }
}

// The hidden target and the second hand lie on the same clock as the dragged hand, so this checks
// that neither is visible or touchable where it shouldn't be.
TEST(ClockSet, TheTargetIsAnUnseenMinuteHandAndOnlyTheDraggedHandTakesThePointer) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = w.setUp(c.game(w), 4);
        EXPECT_EQ(g.clockBoard->name, g.variant().faceName);
        EXPECT_EQ(g.tempObjAnswer->name, "temp Answer");
        auto* target = g.tempObjAnswerChild->getComponent<tw::SpriteRenderer>();
        // The target has a sprite but a fully clear colour: it exists for its angle and must not
        // give the answer away.
        EXPECT_EQ(target->color, tw::Color::clear());
        EXPECT_EQ(target->sprite, g.spriteList[1]);
        EXPECT_NEAR(g.tempObjAnswerChild->transform().lossyScale().y, 0.8f, 1e-6);
        tw::GameObject* dragged = g.draggedHand();
        EXPECT_EQ(dragged, g.variant().dragsMinute ? g.minuteHand.get() : g.hourHand.get());
        auto* box = dragged->getComponent<tw::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->offset, g.variant().colliderOffset);
        EXPECT_EQ(box->size, g.variant().colliderSize);
        // The script on the hand carries the key of its game, and the release is judged under that
        // key, so a wrong one would leave the answer unjudged.
        EXPECT_EQ(dragged->getComponent<tapwise::ClockHandScript>()->currentGame, g.variant().handKey);
        tw::GameObject* other = g.variant().dragsMinute ? g.hourHand.get() : g.minuteHand.get();
        // Without a collider the other hand can't catch the press, even where both hands overlap.
        EXPECT_EQ(other->getComponent<tw::Collider2D>(), nullptr);
        EXPECT_EQ(g.tempObjAnswer->getComponent<tw::Collider2D>(), nullptr);
    }
}

TEST(ClockSet, TheHandFollowsThePointerEveryFrameWhileHeldAlsoOffItsCollider) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = w.setUp(c.game(w), 9);
        // Lets the hand's script start before the press arrives.
        w.run->frames(1);
        // Keep the question going whatever the release: the target is turned away from the 12.
        press(w, g.draggedHand()->getComponent<tw::BoxCollider2D>()->worldCenter());
        // A pointer position and the pivot angle the hand must then show.
        struct Step {
            tw::Vec3 pointer;
            float angle;
        };
        // Three units out, far beyond the thin collider; on the pivot itself the hand points at 3.
        const std::vector<Step> steps{
            {{kCentre.x, kCentre.y + 3.f, 0}, 0.f},         {{kCentre.x + 3.f, kCentre.y, 0}, 270.f},
            {{kCentre.x, kCentre.y - 3.f, 0}, 180.f},       {{kCentre.x - 3.f, kCentre.y, 0}, 90.f},
            {{kCentre.x + 2.f, kCentre.y + 2.f, 0}, 315.f}, {kCentre, 270.f}};
        for (const auto& s : steps) {
            moveTo(w, s.pointer);
            // Compared round the circle, since a hand pointing up may read slightly below 360
            // instead of 0.
            EXPECT_NEAR(apart(handAngle(g), s.angle), 0.f, 0.5f) << s.angle;
        }
        // Held still, it stays.
        w.run->frames(3);
        EXPECT_NEAR(apart(handAngle(g), 270.f), 0.f, 0.5f);
        // That line is logged on release, so finding none shows that moving alone doesn't place
        // the hand.
        EXPECT_EQ(w.run->logs().count("sticker placed"), 0) << "not let go yet";
        // The release happens at a new point, with no move before it, so the hand can only reach
        // 90 if the release itself turns it.
        release(w, {kCentre.x - 3.f, kCentre.y, 0});
        EXPECT_NEAR(apart(handAngle(g), 90.f), 0.f, 0.5f) << "the release turns it too";
    }
}

// Goes through the full pointer path: four wrong releases on the same question, then one right
// one. The rows include targets on 12, where angles jump between 360 and 0.
TEST(ClockSet, AReleaseIsJudgedWithinTheToleranceTheShorterWayRound) {
    struct Case {
        const char* game;
        int row;
    };
    // Hour 3 and hour 12; the minute hand on 6 (1:30), on 9 (4:45) and on 12 (8 o'clock).
    const std::vector<Case> cases{
        {"SetHourHand", 2}, {"SetHourHand", 11}, {"SetMinute", 0}, {"SetMinute", 3}, {"SetMinute", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " row " + std::to_string(c.row));
        World w;
        const bool hour = std::string(c.game) == "SetHourHand";
        ClockSetGame& g =
            hour ? static_cast<ClockSetGame&>(w.game<tapwise::SetHourHand>()) : w.game<tapwise::SetMinute>();
        const float t = g.variant().tolerance;
        // Not starting on the answer, so that every release below is judged from where it was let go.
        ASSERT_TRUE(setUpWhere(w, g, [&](const ClockSetGame& s) {
            return s.answerRow == c.row && apart(handAngle(s), targetAngle(s)) > 2 * t;
        }));
        const float target = targetAngle(g);
        Judged judged;
        // One degree outside on either side, then clearly off, then opposite. With a tolerance of
        // 8 the first two are let go 9 degrees away.
        for (float delta : {t + 1.f, -(t + 1.f), 30.f, 180.f}) {
            dragHandTo(w, g, along(target + delta));
            // A wrong release leaves the collider on, which is what lets the next drag of this
            // loop take hold of the hand again.
            EXPECT_TRUE(clocktest::colliderOn(g.draggedHand())) << delta << ": still draggable";
            EXPECT_EQ(w.mascot().currentState(), "No") << delta;
        }
        EXPECT_EQ(judged.wrong, 4);
        EXPECT_TRUE(w.questionOvers.empty());
        // Let go just short of the target, turned clockwise: on 12 that reads just under 360.
        dragHandTo(w, g, along(target - (t - 1.f)));
        // For a target of 0 and a tolerance of 8 the hand is let go at -7, which reads 353. A
        // plain difference would be 353 and wrong; the shorter way round is 7 and right.
        EXPECT_EQ(judged.right, 1);
        EXPECT_EQ(w.mascot().currentState(), "Yes");
        EXPECT_FALSE(clocktest::colliderOn(g.draggedHand()));
    }
}

// Turns the hand directly and calls checkAngle, with no pointer in between, so that screen
// conversion can't blur the exact bounds.
TEST(ClockSet, TheBoundsOfTheToleranceAreWrongAndTheTurnJustInsideIsRight) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = c.game(w);
        // A target on 12 (hour 12, or 8 o'clock for the minute hand) and one away from it.
        for (int row : {11, 7, 2}) {
            if (!setUpWhere(w, g, [&](const ClockSetGame& s) { return s.answerRow == row; })) continue;
            SCOPED_TRACE(row);
            const float target = targetAngle(g), t = g.variant().tolerance;
            Judged judged;
            // The bounds themselves count as wrong and half a degree inside as right. The wrong
            // ones come first, while the question is still open. checkAngle judges on each call,
            // also after a right answer, so the last two both count.
            for (float delta : {-t, t, -(t - 0.5f), t - 0.5f}) {
                g.draggedHand()->transform().setLocalEulerAngles({0, 0, target + delta});
                g.checkAngle(g.draggedHand());
            }
            EXPECT_EQ(judged.wrong, 2);
            EXPECT_EQ(judged.right, 2);
            tw::destroy(g.allObject.get());
            // Gives the 3-second ending of the answered question time to pass, so it can't fall
            // into the next row's question.
            w.run->advance(3.2);
        }
    }
}

// Follows one question from a wrong release to its end and on to the next set-up, checking sounds,
// mascot, burst, log and timing on the way.
TEST(ClockSet, ARightReleaseEndsTheQuestionOnceAndTheHandGoesDead) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = c.game(w);
        ASSERT_TRUE(setUpWhere(
            w, g, [](const ClockSetGame& s) { return apart(handAngle(s), targetAngle(s)) > 40.f; }));
        // A handle can still be asked after the group has gone, which a plain pointer could not;
        // the check near the end accepts either an empty handle or an object marked destroyed.
        tw::Handle<tw::GameObject> group(g.allObject.get());
        const float target = targetAngle(g);

        // A wrong release first: the wrong sound once, no encouragement clip (no tap handler here), "No".
        w.audio().clearEvents();
        dragHandTo(w, g, along(target + 90.f));
        EXPECT_EQ(clocktest::countPrefix(w.clipsOn("AudioFx"), "audio/fx/mini-wrong"), 1);
        EXPECT_EQ(clocktest::countPrefix(w.clipsOn("QuestionAudio"), "audio/negative/"), 0);
        EXPECT_EQ(w.mascot().currentState(), "No");
        // The mascot's "No" lasts less than a second; waiting it out makes the later "Yes" a
        // change from "Idle".
        w.run->frames(clocktest::framesOf(1.0));
        EXPECT_EQ(w.mascot().currentState(), "Idle");

        // Sounds and log lines of the wrong try are dropped, so the counts below belong to the
        // right release alone.
        w.audio().clearEvents();
        w.run->logs().clear();
        dragHandTo(w, g, along(target));
        // Taken right after the frame that judged the release; the 3 seconds to the end of the
        // question are measured from here.
        const double released = w.run->time();
        EXPECT_EQ(w.clipsOn("AudioFx"), std::vector<std::string>{"audio/fx/correct"}) << "once";
        EXPECT_EQ(clocktest::countPrefix(w.clipsOn("QuestionAudio"), "audio/positive/"), 1);
        EXPECT_EQ(w.mascot().currentState(), "Yes");
        EXPECT_FALSE(clocktest::colliderOn(g.draggedHand()));
        const auto blast = w.bursts();
        ASSERT_EQ(blast.size(), 1u);
        EXPECT_EQ(blast[0]->transform().position(), tw::Vec3(kCentre.x, kCentre.y, 2.5f)) << "at the centre";
        const auto lines = w.run->logs().lines();
        const auto placed = std::find(lines.begin(), lines.end(), "sticker placed");
        // Both checks are needed before the line after it is read: the first makes placed + 1
        // valid, the second makes sure there is a line at that place.
        ASSERT_NE(placed, lines.end());
        ASSERT_NE(placed + 1, lines.end());
        EXPECT_EQ(*(placed + 1), g.variant().handKey) << "then the key of the game that judges";

        // The dead hand no longer follows.
        const float settled = handAngle(g);
        // The press lands where the collider used to respond. These three calls also use up three
        // frames, which count towards the wait below.
        dragHandTo(w, g, along(target + 120.f));
        EXPECT_NEAR(handAngle(g), settled, 1e-4);

        // Switches to the clock category, so that the loop draws a new game once this question is
        // over; with the test category it would start nothing.
        tapwise::MainAppManager::Instance()->setLevel(11);
        // 3 seconds are 90 frames. The dead drag took 3 and this takes 86, which makes 89: still
        // nothing. The single frame after it is the 90th, and the question ends there.
        w.run->frames(clocktest::framesOf(3.0) - 4);
        EXPECT_TRUE(w.questionOvers.empty());
        w.run->frames(1);
        ASSERT_EQ(w.questionOvers.size(), 1u);
        EXPECT_NEAR(w.questionOvers[0] - released, 3.0, 1e-6);
        EXPECT_EQ(w.questionOverValues[0], 1.f);
        EXPECT_TRUE(!group || group->destroyed());
        w.run->advance(0.2);
        // One new question and still one ending: the right answer must not close the question a
        // second time or start two games.
        EXPECT_EQ(w.setups.size(), 1u);
        EXPECT_EQ(w.questionOvers.size(), 1u);
    }
}

// A child who sees the hand already in place may just tap it. That release has to be judged like
// the end of a drag, without any move in between.
TEST(ClockSet, ABareTapOnAHandThatStartsOnTheAnswerIsRight) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = c.game(w);
        ASSERT_TRUE(setUpWhere(
            w, g, [](const ClockSetGame& s) { return apart(handAngle(s), targetAngle(s)) < 1e-3f; }));
        Judged judged;
        // Pressing and releasing at the collider's centre must leave the hand within the tolerance
        // of its target.
        w.tap(g.draggedHand());
        w.run->frames(1);
        EXPECT_EQ(judged.right, 1);
        EXPECT_EQ(judged.wrong, 0);
    }
}

// Calls wrongAnswer directly, because a wrong release is judged through checkAngle. The games
// differ here: the hour game's mascot shows "No", the minute game's stays "Idle".
TEST(ClockSet, TheUnusedWrongAnswerShowsNoOnlyInTheHourGame) {
    for (const auto& c : setGames()) {
        SCOPED_TRACE(c.name);
        World w;
        ClockSetGame& g = w.setUp(c.game(w), 2);
        g.wrongAnswer();
        EXPECT_EQ(w.mascot().currentState(), g.variant().dragsMinute ? "Idle" : "No");
        // After a second both games are back at the same state, so the reaction doesn't linger.
        w.run->frames(clocktest::framesOf(1.0));
        EXPECT_EQ(w.mascot().currentState(), "Idle");
    }
}

TEST(ClockSet, AHandWithAKeyOfNeitherGameIsNotJudged) {
    World w;
    ClockSetGame& g = w.setUp(w.game<tapwise::SetHourHand>(), 2);
    w.run->frames(1);
    // The key is replaced after the script has started, so the release must go by the key the hand
    // holds at that moment.
    g.draggedHand()->getComponent<tapwise::ClockHandScript>()->currentGame = "whatTimeBasic";
    Judged judged;
    // Let go exactly on the target, which would be right under the proper key, so a count of zero
    // can only come from the key.
    dragHandTo(w, g, along(targetAngle(g)));
    EXPECT_EQ(judged.right + judged.wrong, 0);
    // An unjudged release changes nothing about the hand: it can still be dragged.
    EXPECT_TRUE(clocktest::colliderOn(g.draggedHand()));
}

}  // namespace
