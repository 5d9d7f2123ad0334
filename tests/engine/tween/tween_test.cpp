// Tweens: eases, timing (delay, loops, exact landing), the kinds of motion, conflicts, shakes and
// completions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_system.hpp"

using namespace tw;

namespace {

// Checks easeValue and the name parsers directly, and the rest of the tween code by playing small
// scenes in a HeadlessRunner. A scene test creates objects, calls Tween's static functions, steps
// the engine, then reads transforms, Tween::count and what a Receiver recorded. A frame lasts 1/30
// s, so 15 frames are half a second; the frame counts follow from a tween's time plus delay and
// must change along with them. Many tests sample one frame before an end and again on it, which
// pins the landing frame. The running tweens belong to the runner's engine, so table tests that
// play scenes build a fresh runner per case.
constexpr float kNear = 1e-4f;

// EXPECT_NEAR passes when the difference is at most eps, so an eps of 0 demands exact equality.
// Callers pass 0 where a tween must land on its target value rather than close to it.
void expectNear(Vec3 a, Vec3 b, float eps = kNear) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/** Records the named calls that reach it. */
struct Receiver : Component {
    // Grows in step with params: entry i of one belongs to entry i of the other, because the
    // handler pushes to both in the same call.
    std::vector<std::string> calls;
    std::vector<Params> params;
    // Lets a test count calls after the component is gone, when reading its vectors would touch
    // freed memory. The int belongs to the test, and null means no extra count.
    int* hits = nullptr;  // outlives the component
    explicit Receiver(std::string method = "done") {
        // The name is captured by copy because the constructor's parameter is gone by the time a
        // completion calls the handler. The captured this ties the handler to this very component
        // at this address.
        defineMethod(method, [this, method](const Params& p) {
            calls.push_back(method);
            params.push_back(p);
            if (hits) ++*hits;
        });
    }
};

/** A component without the method, which must be skipped. */
struct Bystander : Component {};

// Signed change from a to b the short way round, for summing rotations frame by frame.
float turnedBy(float a, float b) {
    // Adding 540 (360 + 180) keeps the sum positive for angles in [0, 360), since fmod keeps the
    // sign of its input; taking 180 off again gives a result in [-180, 180). From 350 to 10: -340
    // + 540 = 200, then 200 - 180 = 20. From 10 to 350: 880 wraps to 160, giving -20. A step of
    // half a turn or more would be read as a turn the other way, so the angle must be sampled
    // often enough.
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return d;
}

// ---------------------------------------------------------------- eases and names

TEST(TweenEase, ClassicCurvesAtTheirKeyPoints) {
    // Expected curve values at a quarter, half and full progress as well as the start. The quarter
    // point tells in, out and in-out variants apart where the half point can't: the InOut rows
    // share 0.5 there. Punch is the odd row, since it ends at 0 and so returns a value to where it
    // began.
    struct Case {
        Ease ease;
        float at0, at025, at05, at1;
    } cases[] = {
        {Ease::Linear, 0.f, 0.25f, 0.5f, 1.f},
        {Ease::EaseInQuad, 0.f, 0.0625f, 0.25f, 1.f},
        {Ease::EaseOutQuad, 0.f, 0.4375f, 0.75f, 1.f},
        {Ease::EaseInOutQuad, 0.f, 0.125f, 0.5f, 1.f},
        {Ease::EaseInCubic, 0.f, 0.015625f, 0.125f, 1.f},
        {Ease::EaseOutCubic, 0.f, 0.578125f, 0.875f, 1.f},
        {Ease::EaseInOutCubic, 0.f, 0.0625f, 0.5f, 1.f},
        {Ease::EaseInQuart, 0.f, 0.00390625f, 0.0625f, 1.f},
        {Ease::EaseOutQuart, 0.f, 0.6835938f, 0.9375f, 1.f},
        {Ease::EaseInOutQuart, 0.f, 0.03125f, 0.5f, 1.f},
        {Ease::EaseInQuint, 0.f, 0.0009765625f, 0.03125f, 1.f},
        {Ease::EaseOutQuint, 0.f, 0.7626953f, 0.96875f, 1.f},
        {Ease::EaseInOutQuint, 0.f, 0.015625f, 0.5f, 1.f},
        {Ease::EaseInSine, 0.f, 0.07612047f, 0.2928932f, 1.f},
        {Ease::EaseOutSine, 0.f, 0.3826834f, 0.7071068f, 1.f},
        {Ease::EaseInOutSine, 0.f, 0.1464466f, 0.5f, 1.f},
        {Ease::EaseInExpo, 0.f, 0.005524272f, 0.03125f, 1.f},
        {Ease::EaseOutExpo, 0.f, 0.8232233f, 0.96875f, 1.f},
        {Ease::EaseInOutExpo, 0.f, 0.015625f, 0.5f, 1.f},
        {Ease::EaseInCirc, 0.f, 0.03175416f, 0.1339746f, 1.f},
        {Ease::EaseOutCirc, 0.f, 0.6614378f, 0.8660254f, 1.f},
        {Ease::EaseInOutCirc, 0.f, 0.0669873f, 0.5f, 1.f},
        {Ease::EaseInBack, 0.f, -0.06413656f, -0.0876975f, 1.f},
        {Ease::EaseOutBack, 0.f, 0.8174097f, 1.087697f, 1.f},
        {Ease::EaseInOutBack, 0.f, -0.09968184f, 0.5f, 1.f},
        {Ease::EaseInBounce, 0.f, 0.02734375f, 0.234375f, 1.f},
        {Ease::EaseOutBounce, 0.f, 0.4726562f, 0.765625f, 1.f},
        {Ease::EaseInOutBounce, 0.f, 0.1171875f, 0.5f, 1.f},
        {Ease::EaseInElastic, 0.f, -0.005524272f, -0.015625f, 1.f},
        {Ease::EaseOutElastic, 0.f, 0.9116117f, 1.015625f, 1.f},
        {Ease::EaseInOutElastic, 0.f, 0.01196944f, 0.5f, 1.f},
        {Ease::Spring, 0.f, 0.6633367f, 1.051016f, 1.f},
        {Ease::Punch, 0.f, -0.1530931f, -0.02706329f, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The start is compared exactly, like the end. The bare exponential ease-in formula,
        // 2^(10(t - 1)), would give about 0.001 at 0, a small jump on the first frame.
        EXPECT_EQ(easeValue(c.ease, 0.f), c.at0);
        EXPECT_NEAR(easeValue(c.ease, 0.25f), c.at025, 1e-5f);
        EXPECT_NEAR(easeValue(c.ease, 0.5f), c.at05, 1e-5f);
        EXPECT_EQ(easeValue(c.ease, 1.f), c.at1) << "the end is exact";
    }
    // The exponential ease-out never gets there by its formula; only the end is exact.
    EXPECT_LT(easeValue(Ease::EaseOutExpo, 0.9999f), 0.9991f);
    // Progress past the end counts as the end. The formula alone would give 1 - 2^-20 here, which
    // a float can tell from 1, so the exact comparison does catch a missing clamp.
    EXPECT_EQ(easeValue(Ease::EaseOutExpo, 2.f), 1.f);
    // NaN compares false with everything and would slip through a plain range check; it has to
    // come out as the start value instead of spreading into a transform.
    EXPECT_EQ(easeValue(Ease::EaseOutExpo, std::nanf("")), 0.f);
}

TEST(TweenEase, NamesParseInAnyLetterCase) {
    struct Case {
        const char* name;
        // An empty optional stands for a name that must be refused. An extra letter, inner spaces
        // and the empty string are refused, so only letter case is forgiven.
        std::optional<Ease> ease;
    } eases[] = {{"easeOutExpo", Ease::EaseOutExpo},
                 {"easeoutexpo", Ease::EaseOutExpo},
                 {"EASEINOUTBACK", Ease::EaseInOutBack},
                 {"linear", Ease::Linear},
                 {"spring", Ease::Spring},
                 {"Punch", Ease::Punch},
                 {"easeInOutBounce", Ease::EaseInOutBounce},
                 {"easeInCubic", Ease::EaseInCubic},
                 {"", std::nullopt},
                 {"easeOutExpoo", std::nullopt},
                 {"ease Out Expo", std::nullopt}};
    for (const auto& c : eases) EXPECT_EQ(easeFromName(c.name), c.ease) << c.name;

    struct LoopCase {
        const char* name;
        // The same rule as for eases: case is ignored, but "ping pong" with a space is not a
        // spelling of pingPong.
        std::optional<Loop> loop;
    } loops[] = {{"pingPong", Loop::PingPong},
                 {"pingpong", Loop::PingPong},
                 {"PINGPONG", Loop::PingPong},
                 {"loop", Loop::Loop},
                 {"none", Loop::None},
                 {"ping pong", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : loops) EXPECT_EQ(loopFromName(c.name), c.loop) << c.name;
}

// ---------------------------------------------------------------- timing

TEST(TweenTiming, DefaultsAreOneSecondOfExponentialEaseOutLandingExactly) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    o->transform().setPosition({0, 1, 2});
    // Neither time nor ease is given, so this leans on the defaults. At half time the ease gives
    // 0.96875, and 10 times that is the 9.6875 expected below.
    Tween::moveTo(o, TweenArgs{}.withX(10));
    EXPECT_EQ(Tween::count(o), 1);
    run.frames(15);  // 0.5 s
    EXPECT_NEAR(o->transform().position().x, 9.6875f, kNear) << "0.96875 of the way at half time";
    EXPECT_EQ(o->transform().position().y, 1.f) << "unnamed axes keep their value";
    EXPECT_EQ(o->transform().position().z, 2.f);
    run.frames(14);  // 0.9667 s
    // After 29 frames the curve is at roughly 0.9988 of the way, so x is near 9.99 but must not
    // have been snapped to the target early.
    EXPECT_LT(o->transform().position().x, 10.f);
    EXPECT_EQ(Tween::count(o), 1);
    run.frames(1);  // 1 s
    EXPECT_EQ(o->transform().position().x, 10.f) << "lands exactly";
    EXPECT_EQ(Tween::count(o), 0);
}

TEST(TweenTiming, PingPongPulseRunsBothLegsAndNeverEnds) {
    // The home button: 0.85 -> 0.75 and back, 0.6 s per leg, linear, z untouched.
    HeadlessRunner run;
    auto* btn = run.engine().createObject("home");
    btn->transform().setLocalScale({0.85f, 0.85f, 1});
    int completions = 0;
    // Both optionals are dereferenced unchecked, which is valid only because "linear" and
    // "pingpong" parse; NamesParseInAnyLetterCase covers the two names.
    Tween::scaleTo(btn, TweenArgs{}
                            .withX(0.75f)
                            .withY(0.75f)
                            .withTime(0.6f)
                            .withEase(*easeFromName("linear"))
                            .withLoop(*loopFromName("pingpong"))
                            .then([&] { ++completions; }));
    // A leg of 0.6 s is 18 frames. Frame 9 is halfway down (0.80), 18 the turn (0.75), 36 the end
    // of the way back (0.85), and 45 and 54 repeat the first leg to show that the cycle starts
    // over.
    struct Sample {
        int frame;  // cumulative
        float scale;
    } samples[] = {{9, 0.80f}, {18, 0.75f}, {27, 0.80f}, {36, 0.85f}, {45, 0.80f}, {54, 0.75f}};
    int at = 0;
    for (auto s : samples) {
        // Sample frames are counted from the start, so only the difference to the last sample is
        // run: 9 frames each time with this table.
        run.frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(btn->transform().localScale().x, s.scale, 1e-5f) << "frame " << s.frame;
        EXPECT_NEAR(btn->transform().localScale().y, s.scale, 1e-5f) << "frame " << s.frame;
        EXPECT_EQ(btn->transform().localScale().z, 1.f);
    }
    // Twenty seconds is more than thirty legs, enough to show that the tween is not dropped or
    // completed at some later turn.
    run.advance(20);
    EXPECT_EQ(Tween::count(btn), 1);
    EXPECT_EQ(completions, 0) << "a looping tween never completes";
}

TEST(TweenTiming, RestartingLoopJumpsBackToTheStart) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    Tween::moveTo(o, TweenArgs{}.withX(3).withTime(0.6f).withEase(Ease::Linear).withLoop(Loop::Loop));
    run.frames(9);
    EXPECT_NEAR(o->transform().position().x, 1.5f, kNear);
    run.frames(12);  // 0.7 s: 0.1 s into the second round
    // 21 frames are 0.7 s, and 0.7 - 0.6 leaves 0.1 s of the new round: 3 * 0.1 / 0.6 = 0.5. Time
    // left over at the end of a round is carried into the next one; dropping it would make loops
    // drift.
    EXPECT_NEAR(o->transform().position().x, 0.5f, kNear);
}

TEST(TweenTiming, DelayedTweenTakesItsStartWhenTheDelayEnds) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    Tween::moveTo(o, TweenArgs{}.withX(10).withTime(1).withDelay(0.5f).withEase(Ease::Linear));
    run.frames(6);
    EXPECT_EQ(o->transform().position().x, 0.f) << "nothing moves during the delay";
    // Moved by hand in the middle of the delay, to tell a start value read at the call from one
    // read when the delay ends.
    o->transform().setPosition({5, 0, 0});
    run.frames(9);  // 0.5 s: the delay ends here
    EXPECT_NEAR(o->transform().position().x, 5.f, kNear);
    run.frames(15);  // halfway from where it was when the delay ended
    // From 5 to 10, halfway is 7.5. Had the start been taken at the call, x would be 5 here.
    EXPECT_NEAR(o->transform().position().x, 7.5f, kNear);
    run.frames(15);
    EXPECT_EQ(o->transform().position().x, 10.f);
}

TEST(TweenTiming, TweenStartedInsideAFrameLandsWhenFrameTimeReachesStartPlusTime) {
    HeadlessRunner run;
    auto& e = run.engine();
    struct Starter : Component {
        // Negative means not started yet. Zero can't serve as the mark, because it is itself a
        // possible time to start at.
        double startedAt = -1;
        void update() override {
            // Without this guard update would ask for the move again in each later frame, and once
            // the first had landed a new one would begin.
            if (startedAt >= 0) return;
            startedAt = now();
            Tween::moveTo(&gameObject(), TweenArgs{}.withX(1).withTime(0.3f).withEase(Ease::Linear));
        }
    };
    auto* s = e.createObject("o")->addComponent<Starter>();
    run.frames(1);  // starts in this frame's update; does not advance in this frame's step
    EXPECT_EQ(s->transform().position().x, 0.f);
    // Eight frames after the start are 0.267 s, short of the 0.3 s asked for. The ninth reaches
    // it, so the starting frame itself counts for nothing.
    run.frames(8);
    EXPECT_LT(s->transform().position().x, 1.f);
    run.frames(1);  // 0.3 s after the start
    EXPECT_EQ(s->transform().position().x, 1.f);
}

TEST(TweenTiming, TimeZeroLandsInTheCallOrWhenItsDelayEnds) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    o->addComponent<Receiver>();
    auto* r = o->getComponent<Receiver>();
    // A null target for a named completion means the tweened object itself, which is why the
    // Receiver on o hears it.
    Tween::moveTo(o, TweenArgs{}.withX(4).withY(-1).withTime(0).then("done", nullptr));
    expectNear(o->transform().position(), {4, -1, 0}, 0);
    EXPECT_EQ(r->calls.size(), 1u) << "completion inside the call";
    EXPECT_EQ(Tween::count(o), 0);

    Tween::scaleTo(o, TweenArgs{}.withX(2).withTime(0).withDelay(0.1f));
    // A delay of 0.1 s is three frames, so after two the scale must be untouched; the third ends
    // the delay and lands the tween at once, as it has no time of its own.
    run.frames(2);
    EXPECT_EQ(o->transform().localScale().x, 1.f);
    run.frames(1);
    EXPECT_EQ(o->transform().localScale().x, 2.f);
    // Dividing elapsed time by a time of 0 gives NaN, and one NaN in a transform stays there, so
    // zero time has to take a path without that division.
    EXPECT_FALSE(std::isnan(o->transform().position().x));

    // Zero time with a loop still lands once and ends: it cannot loop in no time.
    Tween::rotateTo(o, TweenArgs{}.withZ(90).withTime(0).withLoop(Loop::PingPong));
    // If the loop were honoured with zero time, the tween would either spin without end in one
    // step or stay on the list for good; the count of 0 below rules out the second.
    EXPECT_NEAR(o->transform().localEulerAngles().z, 90.f, kNear);
    EXPECT_EQ(Tween::count(o), 0);
}

TEST(TweenTiming, TweensOfAnInactiveObjectPauseDelayIncluded) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* parent = e.createObject("parent");
    auto* o = e.createObject("o", parent);
    Tween::moveTo(o, TweenArgs{}.withX(1).withTime(1).withEase(Ease::Linear));
    Tween::scaleTo(o, TweenArgs{}.withX(3).withTime(0.5f).withDelay(1).withEase(Ease::Linear));
    // Half a second in, the move is halfway and the scale has used 0.5 s of its 1 s delay. Both
    // clocks stop at this point.
    run.frames(15);
    EXPECT_NEAR(o->transform().position().x, 0.5f, kNear);
    parent->setActive(false);  // inactive in the hierarchy through its parent
    // Two seconds pass while the parent is inactive, longer than either tween had left. Measured
    // against running time instead of active time, both would have finished.
    run.frames(60);
    EXPECT_NEAR(o->transform().position().x, 0.5f, kNear);
    EXPECT_EQ(o->transform().localScale().x, 1.f);
    EXPECT_EQ(Tween::count(o), 2);
    parent->setActive(true);
    // These 15 frames bring the active time to 1 s: the move lands and the scale's delay runs out
    // in the same frame. The scale then needs its own 0.5 s, the last 15 frames.
    run.frames(15);
    EXPECT_EQ(o->transform().position().x, 1.f);
    EXPECT_NEAR(o->transform().localScale().x, 1.f, 1e-4f) << "its delay just ended";
    run.frames(15);
    EXPECT_EQ(o->transform().localScale().x, 3.f);
}

// ---------------------------------------------------------------- kinds

TEST(TweenKinds, RotateByCountsInWholeTurns) {
    // The z given to rotateBy is a number of turns, so 2 means 720 degrees. An end angle alone
    // can't show this, as whole turns finish where they began; the turning is therefore added up
    // frame by frame.
    struct Case {
        Ease ease;
        Loop loop;
        float startZ;
        int frames;
        float turned;  // degrees, summed frame by frame
    } cases[] = {
        {Ease::Linear, Loop::None, 30.f, 30, 720.f},
        {Ease::EaseInOutBack, Loop::PingPong, 0.f, 30, 720.f},  // the right-answer spin, one leg
        {Ease::EaseInOutBack, Loop::PingPong, 0.f, 60, 0.f},    // and back
    };
    for (const auto& c : cases) {
        HeadlessRunner run;
        auto* o = run.engine().createObject("btn");
        o->transform().setLocalEulerAngles({0, 0, c.startZ});
        Tween::rotateBy(o, TweenArgs{}.withZ(2).withEase(c.ease).withLoop(c.loop).withDelay(0));
        float total = 0, last = o->transform().localEulerAngles().z;
        for (int i = 0; i < c.frames; ++i) {
            run.frames(1);
            float now = o->transform().localEulerAngles().z;
            EXPECT_GE(now, 0.f);
            EXPECT_LT(now, 360.f) << "read back wrapped";
            // Holds as long as a frame turns less than 180 degrees. Linear turns 720 / 30 = 24 a
            // frame; EaseInOutBack is steepest in the middle, about 5.6 times that, or 134, so it
            // still fits. More turns or a shorter time could break the sum without breaking the
            // tween.
            total += turnedBy(last, now);
            last = now;
        }
        EXPECT_NEAR(total, c.turned, 0.01f) << "frames " << c.frames;
        // Holds after one leg as well as after both: two whole turns on from 30 reads as 30 again.
        EXPECT_NEAR(o->transform().localEulerAngles().z, c.startZ, 1e-3f);
        EXPECT_EQ(o->transform().localEulerAngles().x, 0.f);
    }
}

TEST(TweenKinds, RotateToGoesTheShortWayRound) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    o->transform().setLocalEulerAngles({0, 0, 350});
    Tween::rotateTo(o, TweenArgs{}.withZ(10).withEase(Ease::Linear));
    run.frames(15);
    // The short way from 350 to 10 is 20 degrees up through 0, so halfway reads 0. Interpolating
    // the plain numbers would pass through 180 instead.
    EXPECT_NEAR(o->transform().localEulerAngles().z, 0.f, 1e-3f);
    run.frames(15);
    EXPECT_NEAR(o->transform().localEulerAngles().z, 10.f, 1e-3f);
}

TEST(TweenKinds, MoveByGoesAlongTheObjectsOwnAxesUnscaled) {
    // A distance given to moveBy follows the object's world rotation, but no scale stretches it.
    // With a rotation of 90, x 3 points up the world's y axis: (1, 2) becomes (1, 5). With a scale
    // of 2 wrongly applied it would be (1, 8).
    struct Case {
        const char* what;
        float parentZ, ownZ, ownScale;
        Vec3 by, expectWorld;
    } cases[] = {
        {"unrotated", 0, 0, 1, {3, 0, 0}, {4, 2, 0}},
        {"rotated 90: x is world up", 0, 90, 1, {3, 0, 0}, {1, 5, 0}},
        {"scaled 2: not stretched", 0, 90, 2, {3, 0, 0}, {1, 5, 0}},
        {"rotated 180, down 6", 0, 180, 1, {0, -6, 0}, {1, 8, 0}},
        {"rotation from the parent", 90, 0, 1, {3, 0, 1}, {1, 5, 1}},
    };
    for (const auto& c : cases) {
        HeadlessRunner run;
        auto& e = run.engine();
        auto* parent = e.createObject("parent");
        parent->transform().setLocalEulerAngles({0, 0, c.parentZ});
        parent->transform().setLocalScale({0.5f, 0.5f, 1});  // the way is in world units all the same
        auto* o = e.createObject("o", parent);
        o->transform().setPosition({1, 2, 0});
        // This sets the world rotation, so the parent's angle is added to leave exactly ownZ as
        // the object's local rotation. In the last case ownZ is 0 and the 90 degrees come from the
        // parent alone.
        o->transform().setEulerAngles({0, 0, c.parentZ + c.ownZ});
        o->transform().setLocalScale({c.ownScale, c.ownScale, 1});
        Tween::moveBy(o, TweenArgs{}.withX(c.by.x).withY(c.by.y).withZ(c.by.z));
        run.frames(30);
        expectNear(o->transform().position(), c.expectWorld, 1e-3f);
        EXPECT_EQ(Tween::count(o), 0) << c.what;
    }
}

TEST(TweenKinds, MoveFromJumpsInTheCallThenComesBack) {
    struct Case {
        float delay;
        int delayFrames;
    } cases[] = {{0, 0}, {0.5f, 15}};
    for (const auto& c : cases) {
        HeadlessRunner run;
        auto* title = run.engine().createObject("title");
        title->transform().setPosition({1, 2, 3});
        Tween::moveFrom(title, TweenArgs{}.withY(14).withEase(Ease::Spring).withTime(1).withDelay(c.delay));
        // The jump to the given y happens inside the call even when there is a delay, so the
        // object is not seen at its resting place first. Axes not named keep their values.
        expectNear(title->transform().position(), {1, 14, 3}, 0);
        // Runs no frames in the case without a delay.
        run.frames(c.delayFrames);
        EXPECT_NEAR(title->transform().position().y, 14.f, 1e-3f) << "still waiting, delay " << c.delay;
        run.frames(29);
        // Only inequality is checked, because Spring overshoots: at half time it is at about
        // 1.051, which puts y at 14 - 12 * 1.051 = 1.39, already below the resting place of 2.
        EXPECT_NE(title->transform().position().y, 2.f);
        EXPECT_EQ(Tween::count(title), 1);
        run.frames(1);
        expectNear(title->transform().position(), {1, 2, 3}, 0);
        EXPECT_EQ(Tween::count(title), 0);
    }
}

TEST(TweenKinds, LocalMovesAndScalesKeepUnnamedAxes) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* parent = e.createObject("parent");
    parent->transform().setPosition({10, 10, 0});
    auto* o = e.createObject("o", parent);
    o->transform().setLocalPosition({1, 1, -1});
    o->transform().setLocalScale({0, 0, 1});
    // With local() the y of 5 is relative to the parent. Read as a world position it would end at
    // local y -5, since the parent sits at y 10.
    Tween::moveTo(o, TweenArgs{}.withY(5).local());
    Tween::scaleTo(o, TweenArgs{}.withX(1).withY(1).withTime(5));
    run.advance(5);
    expectNear(o->transform().localPosition(), {1, 5, -1}, 0);
    EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));

    Tween::moveTo(o, TweenArgs{}.withX(0));  // world x 0 is local x -10
    run.advance(1);
    // Here a world target is turned into a local one through the parent, so the default tolerance
    // is used where the local move was compared exactly. Local y stays at the 5 the earlier move
    // left.
    expectNear(o->transform().localPosition(), {-10, 5, -1});
}

TEST(TweenKinds, ValueTweensDriveAnyFloatAndOnlyColourOnesConflict) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    float a = -1, b = -1, c = -1, d = -1;
    // Plain value tweens are not matched against one another, as the system can't tell what a
    // setter drives. Those given TweenKind::Color follow the one-per-object rule of moves and
    // scales.
    Tween::valueTo(
        o, 0, 1, [&](float v) { a = v; }, TweenArgs{}.withEase(Ease::Linear));
    EXPECT_EQ(a, 0.f) << "the start value is set when the tween begins";
    Tween::valueTo(
        o, 1, 0, [&](float v) { b = v; }, TweenArgs{}.withEase(Ease::Linear));
    Tween::valueTo(
        o, 0, 1, [&](float v) { c = v; }, TweenArgs{}.withTime(2), TweenKind::Color);
    Tween::valueTo(
        o, 1, 0.5f, [&](float v) { d = v; }, TweenArgs{}.withTime(2), TweenKind::Color);
    EXPECT_EQ(Tween::count(o), 3)
        << "two plain values run side by side; the second colour replaced the first";
    run.frames(15);
    EXPECT_NEAR(a, 0.5f, kNear);
    EXPECT_NEAR(b, 0.5f, kNear);
    run.frames(15);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f);
    // The colour tween wrote its start value 0 at its call and was stopped before the first frame,
    // so c has left its initial -1 but must not go further.
    EXPECT_EQ(c, 0.f) << "stopped colour tween gets no more steps";
    // Brings the total to 60 frames, the 2 s of the remaining colour tween.
    run.frames(30);
    EXPECT_EQ(d, 0.5f);
}

// ---------------------------------------------------------------- conflicts

TEST(TweenConflict, NewTweenOfTheSameKindStopsTheOlderOne) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    auto* r = o->addComponent<Receiver>();
    // The move and the scale get the same time and ease, so the scale's arrival at 2 below shows
    // that stopping the move left other kinds alone.
    Tween::moveTo(o, TweenArgs{}.withX(10).withEase(Ease::Linear).then("done", nullptr));
    Tween::scaleTo(o, TweenArgs{}.withX(2).withEase(Ease::Linear));
    run.frames(15);
    Tween::moveBy(o, TweenArgs{}.withY(4).withEase(Ease::Linear));  // a move too: the move to ends here
    EXPECT_EQ(Tween::count(o), 2) << "the scale goes on";
    run.advance(2);
    // The first move had reached x 5 after half its second. It is left there, not carried on to 10
    // or put back to 0, and moveBy adds its 4 in y from that point.
    expectNear(o->transform().position(), {5, 4, 0});
    EXPECT_EQ(o->transform().localScale().x, 2.f);
    EXPECT_TRUE(r->calls.empty()) << "a stopped tween makes no completion call";
}

TEST(TweenConflict, IdenticalNewTweenIsDroppedAndTheRunningOneGoesOn) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    auto* r = o->addComponent<Receiver>();
    // One lambda makes both requests, so they agree in each argument, including the completion's
    // name, target and parameters, which are part of the comparison.
    auto spin = [&] {
        Tween::rotateBy(o, TweenArgs{}.withZ(1).withEase(Ease::Linear).then("done", nullptr, {{"n", 1}}));
    };
    spin();
    run.frames(9);
    spin();  // same everything: dropped
    EXPECT_EQ(Tween::count(o), 1);
    run.frames(21);  // 1 s after the first
    // Frame 30 is one second after the first call. Had the second call replaced the first tween,
    // the end would have come at frame 39 and there would be no call yet.
    EXPECT_EQ(r->calls.size(), 1u) << "the first one finished on its own time";
    EXPECT_EQ(Tween::count(o), 0);

    // Differing only in the completion's parameters is not identical: the older one stops.
    spin();
    run.frames(9);
    Tween::rotateBy(o, TweenArgs{}.withZ(1).withEase(Ease::Linear).then("done", nullptr, {{"n", 2}}));
    run.advance(2);
    // One entry from the first round and one from the last request. The interrupted n = 1 tween of
    // the second round adds none, so index 1 must hold n = 2.
    ASSERT_EQ(r->params.size(), 2u);
    EXPECT_EQ(r->params[1].at("n").intOr(0), 2);
}

TEST(TweenConflict, DelayedTweenTakesOverOnlyWhenItsDelayEnds) {
    // A tile hops: up 0.3 in 0.5 s and, started together with a delay of 0.5 s, back down in 0.5 s.
    HeadlessRunner run;
    auto* tile = run.engine().createObject("tile");
    tile->transform().setPosition({0, 2, 0});
    Tween::moveTo(tile, TweenArgs{}.withY(2.3f).withTime(0.5f));
    Tween::moveTo(tile, TweenArgs{}.withY(2).withTime(0.5f).withDelay(0.5f));
    // A waiting tween counts as well, but does not yet conflict with the running one of its kind.
    EXPECT_EQ(Tween::count(tile), 2);
    run.frames(15);
    // On frame 15 the first tween ends and the second one's delay runs out. The first must land
    // before the second reads its start; in the other order the hop would fall short of 2.3.
    EXPECT_NEAR(tile->transform().position().y, 2.3f, 1e-6f) << "the way up was not cut short";
    run.frames(15);
    EXPECT_EQ(tile->transform().position().y, 2.f);
    EXPECT_EQ(Tween::count(tile), 0);

    // Grow, then after a delay settle: the second scale waits for the first to be done.
    Tween::scaleTo(tile, TweenArgs{}.withX(2).withY(2).withZ(2).withTime(0.5f));
    Tween::scaleTo(tile, TweenArgs{}.withX(1.4f).withY(1.2f).withZ(1).withTime(0.5f).withDelay(1));
    run.frames(15);
    EXPECT_EQ(tile->transform().localScale(), (Vec3{2, 2, 2}));
    // Frame 29 of the 30 that make up the delay. The first scale ended at frame 15, so nothing
    // drives the scale in between, and its value has to stay.
    run.frames(14);
    EXPECT_EQ(tile->transform().localScale(), (Vec3{2, 2, 2})) << "held until the delay ends";
    // Frame 45 in all: 1 s of delay and 0.5 s of settling.
    run.frames(16);
    EXPECT_EQ(tile->transform().localScale(), (Vec3{1.4f, 1.2f, 1}));
}

TEST(TweenConflict, StopAndCountByKind) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    auto* other = run.engine().createObject("other");
    Tween::moveTo(o, TweenArgs{}.withX(1));
    Tween::scaleTo(o, TweenArgs{}.withX(2));
    Tween::rotateBy(o, TweenArgs{}.withZ(1).withDelay(3));
    Tween::moveTo(other, TweenArgs{}.withX(1));
    EXPECT_EQ(Tween::count(o), 3);
    // Stops one kind only. No frame has run yet, so the scale is still 1 and has to stay there.
    Tween::stop(o, TweenKind::Scale);
    EXPECT_EQ(Tween::count(o), 2);
    run.frames(30);
    EXPECT_EQ(o->transform().localScale().x, 1.f);
    EXPECT_EQ(Tween::count(o), 1) << "the delayed rotation still waits";
    // Without a kind everything on the object is stopped, including a tween that is still waiting.
    // Tweens of other objects are not touched.
    Tween::stop(o);
    EXPECT_EQ(Tween::count(o), 0);
    run.advance(5);
    EXPECT_EQ(o->transform().localEulerAngles().z, 0.f);
    EXPECT_EQ(other->transform().position().x, 1.f);
    // Null is accepted by both stop and count: nothing is stopped, and the count is 0.
    Tween::stop(nullptr);
    EXPECT_EQ(Tween::count(nullptr), 0);
}

// ---------------------------------------------------------------- completions and destroys

TEST(TweenCompletion, ReachesEveryComponentOfTheTargetThatHasTheMethod) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* manager = e.createObject("GameManager");
    // Two components on the manager share a method name and a third has another, so the test shows
    // that a completion goes on past the first match and is chosen by name.
    auto* even = manager->addComponent<Receiver>("completeTweenEven");
    auto* odd = manager->addComponent<Receiver>("completeTweenOdd");
    auto* evenToo = manager->addComponent<Receiver>("completeTweenEven");
    manager->addComponent<Bystander>();
    auto* bubble = e.createObject("bubble");
    auto* own = bubble->addComponent<Receiver>("completeTweenEven");
    bool plain = false;
    // The two then calls add up: one names a method on a target, the other takes a function, and
    // both run at the end.
    Tween::moveTo(bubble, TweenArgs{}
                              .withX(7)
                              .withY(4)
                              .withEase(Ease::EaseInCubic)
                              .withTime(8)
                              .then("completeTweenEven", manager, {{"myNum", 3}})
                              .then([&] { plain = true; }));
    run.advance(8);
    ASSERT_EQ(even->calls.size(), 1u);
    ASSERT_EQ(evenToo->calls.size(), 1u);
    EXPECT_EQ(even->params[0].at("myNum").asInt(), 3);
    EXPECT_TRUE(odd->calls.empty());
    EXPECT_TRUE(own->calls.empty()) << "the named target, not the tweened object";
    EXPECT_TRUE(plain);
    expectNear(bubble->transform().position(), {7, 4, 0}, 0);
}

TEST(TweenCompletion, CompletionStartsTheNextTweenAndMayDestroyTheObject) {
    // Lift, then drift, then destroy: the chain of a bubble's flight.
    HeadlessRunner run;
    auto& e = run.engine();
    auto* manager = e.createObject("GameManager");
    auto* bubble = e.createObject("bubble");
    // Turns false once the object is destroyed, which a raw pointer could not show.
    Handle<GameObject> hb(bubble);
    struct Flight : Component {
        Handle<GameObject> bubble;
        Flight() {
            defineMethod("lifted", [this](const Params&) {
                // Runs from inside the completion of the lift, so a new tween is added while the
                // system is handling the finished one. The drift then ends by naming a method on
                // this same object, which destroys the bubble in its own tween's completion.
                Tween::moveTo(bubble.get(), TweenArgs{}
                                                .withX(-5)
                                                .withTime(2)
                                                .withEase(Ease::EaseOutCubic)
                                                .then("drifted", &gameObject()));
            });
            defineMethod("drifted", [this](const Params&) { destroy(bubble.get()); });
        }
    };
    auto* f = manager->addComponent<Flight>();
    // Has to be set before the lift ends, because both handlers reach the bubble through this
    // handle.
    f->bubble = bubble;
    Tween::moveTo(bubble, TweenArgs{}.withY(3).withTime(1).then("lifted", manager));
    run.frames(30);
    EXPECT_EQ(bubble->transform().position().y, 3.f);
    EXPECT_EQ(Tween::count(bubble), 1) << "the drift began";
    run.frames(60);
    EXPECT_FALSE(hb) << "destroyed at the end of the drift";
    // Counts tweens across the whole engine, so a leftover entry of the destroyed object would
    // show here, where Tween::count could no longer ask for it.
    EXPECT_EQ(e.system<TweenSystem>().size(), 0);
}

TEST(TweenCompletion, DestroyCancelsTweensAndTheirCompletions) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* manager = e.createObject("GameManager");
    auto* r = manager->addComponent<Receiver>();
    auto* group = e.createObject("group");
    auto* bubble = e.createObject("bubble", group);
    bool plain = false;
    long long lastStep = 0;
    // Three tweens on the child, all due at frame 15: a move with both sorts of completion, a
    // shake with its own, and a value tween that notes the last frame it was stepped in.
    Tween::moveTo(bubble,
                  TweenArgs{}.withX(3).withTime(0.5f).then("done", manager).then([&] { plain = true; }));
    Tween::shake(bubble, 0.5f, {1, 0, 0}, 10, 0, false, [&] { plain = true; });
    Tween::valueTo(
        bubble, 0, 1, [&](float) { lastStep = e.frameCount(); }, TweenArgs{}.withTime(0.5f));
    struct Destroyer : Component {
        Handle<GameObject> victim;
        // Starts at -1 so that an update that never ran can't pass for a count.
        int count = -1;
        void update() override {
            // Frame 6 is well before the tweens' end at frame 15, so a completion seen later could
            // only come from a tween that should have been cancelled. The equality also makes the
            // destroy happen once.
            if (engine().frameCount() == 6) {
                count = Tween::count(victim.get());
                destroy(victim.get());  // takes the child and its tweens
            }
        }
    };
    auto* d = manager->addComponent<Destroyer>();
    d->victim = group;
    Tween::moveTo(group, TweenArgs{}.withY(1));
    run.advance(2);
    // The destroy comes from update, which runs before the tweens are stepped in the same frame.
    // The last step is therefore that of frame 5.
    EXPECT_EQ(lastStep, 5) << "no step in the frame of the destroy, nor after";
    // Only the group's own move is counted; the three tweens belong to its child, although
    // destroying the group ends those too.
    EXPECT_EQ(d->count, 1);
    EXPECT_TRUE(r->calls.empty());
    EXPECT_FALSE(plain);
    EXPECT_EQ(e.system<TweenSystem>().size(), 0);

    // The named target goes first: the tween ends where it is, with no completion.
    auto* target = e.createObject("target");
    int targetHits = 0;
    // The Receiver is destroyed with its object below, so the calls are counted through an int
    // held by the test.
    target->addComponent<Receiver>()->hits = &targetHits;
    auto* mover = e.createObject("mover");
    bool moverPlain = false;
    Tween::moveTo(mover, TweenArgs{}.withX(2).then("done", target).then([&] { moverPlain = true; }));
    // 0.1 s in, the default ease is at 1 - 2^-1 = 0.5, so the mover is around x 1, clearly short
    // of its target when the named target goes away.
    run.frames(3);
    e.destroy(target);
    run.frames(1);
    float stoppedAt = mover->transform().position().x;
    run.advance(1);
    EXPECT_EQ(targetHits, 0);
    // Losing the named target drops the plain function as well: the tween ends without completing,
    // not with half of its completions.
    EXPECT_FALSE(moverPlain);
    EXPECT_EQ(Tween::count(mover), 0);
    EXPECT_EQ(mover->transform().position().x, stoppedAt);
    EXPECT_LT(stoppedAt, 2.f);
}

TEST(TweenCompletion, ThrowingCompletionIsLoggedAndTheFrameGoesOn) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    auto* p = run.engine().createObject("p");
    // Both tweens end on frame 3. The one that throws is started first, so the other's arrival at
    // exactly 1 shows that the exception did not leave the step unfinished.
    Tween::moveTo(o, TweenArgs{}.withX(1).withTime(0.1f).then([] { throw std::runtime_error("boom"); }));
    Tween::moveTo(p, TweenArgs{}.withX(1).withTime(0.1f));
    run.frames(3);
    EXPECT_TRUE(run.logs().contains("boom"));
    EXPECT_EQ(p->transform().position().x, 1.f);
}

// ---------------------------------------------------------------- shakes

TEST(TweenShake, PositionShakeDuringAMoveEndsOnTheMovesPath) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* shaken = e.createObject("bubble");
    // The twin makes the same move without a shake. Its position is where the shaken object would
    // be, so the difference between the two is the shake's offset alone.
    auto* twin = e.createObject("twin");
    for (auto* o : {shaken, twin}) {
        o->transform().setPosition({9, 2, 0});
        Tween::moveTo(o, TweenArgs{}.withX(6).withY(4.5f).withEase(Ease::EaseInCubic).withTime(2));
    }
    run.frames(6);
    // The wrong tap: x amount from the bubble's height, half a second.
    float amount = shaken->transform().position().y - 0.1f;
    Tween::shakePosition(shaken, {amount, 0, 0}, 0.5f, TweenArgs{}.withEase(Ease::EaseInOutBounce));
    EXPECT_EQ(Tween::count(shaken), 2) << "a shake does not stop the move";
    bool moved = false;
    for (int i = 0; i < 14; ++i) {
        run.frames(1);
        Vec3 off = shaken->transform().position() - twin->transform().position();
        // The offset is bounded by the amount asked for; the small slack is for float rounding.
        // Frame 15 is left out of the loop, as the offset must be gone by then.
        EXPECT_LE(std::fabs(off.x), amount + 1e-4f);
        EXPECT_NEAR(off.y, 0.f, 1e-4f) << "only the named axis shakes";
        moved = moved || std::fabs(off.x) > 0.1f;
    }
    // Without this a shake that did nothing would pass, since a zero offset satisfies the bounds
    // in the loop.
    EXPECT_TRUE(moved);
    run.frames(1);  // 0.5 s of shake
    // The shake is laid over the move and taken off again, so the object ends where the move has
    // got to by now, not where it was when the shake began.
    expectNear(shaken->transform().position(), twin->transform().position(), 1e-5f);
    EXPECT_EQ(Tween::count(shaken), 1);
    run.advance(2);
    EXPECT_EQ(shaken->transform().position(), (Vec3{6, 4.5f, 0}));
}

TEST(TweenShake, ShakeWithStrengthAndVibratoReturnsToItsStart) {
    // The third case snaps, which rounds the offset to whole units and not the position: from a
    // start of 0.3 the object may be at 1.3 but not at 1.
    struct Case {
        Vec3 strength;
        int vibrato;
        float randomness;
        bool snapping;
    } cases[] = {{{1, 0, 0}, 100, 0, false}, {{0.5f, 2, 0}, 10, 90, false}, {{3, 3, 0}, 20, 180, true}};
    for (const auto& c : cases) {
        HeadlessRunner run;
        auto* panel = run.engine().createObject("panel");
        panel->transform().setPosition({0.3f, -0.7f, 2});
        int done = 0;
        Tween::shake(panel, 0.5f, c.strength, c.vibrato, c.randomness, c.snapping, [&] { ++done; });
        float maxX = 0;
        for (int i = 0; i < 14; ++i) {
            run.frames(1);
            // Measured from the fixed start, as no other tween moves the panel.
            Vec3 off = panel->transform().position() - Vec3{0.3f, -0.7f, 2};
            EXPECT_LE(std::fabs(off.x), c.strength.x + 1e-4f);
            EXPECT_LE(std::fabs(off.y), c.strength.y + 1e-4f);
            EXPECT_NEAR(off.z, 0.f, 1e-5f);
            if (c.snapping) {
                EXPECT_NEAR(off.x, std::round(off.x), 1e-4f);
                EXPECT_NEAR(off.y, std::round(off.y), 1e-4f);
            }
            maxX = std::max(maxX, std::fabs(off.x));
        }
        EXPECT_EQ(done, 0);
        // The lower bound shows a real shake and is left to the unsnapped cases, as rounding turns
        // an offset below half a unit into 0.
        if (!c.snapping) {
            EXPECT_GT(maxX, 0.3f * c.strength.x);
        }
        run.frames(1);
        // Compared exactly, so adding and removing offsets over 15 frames may not leave a rounding
        // remainder in the position.
        EXPECT_EQ(panel->transform().position(), (Vec3{0.3f, -0.7f, 2})) << "back exactly";
        EXPECT_EQ(done, 1);
    }
}

TEST(TweenShake, StoppedShakeTakesItsOffsetAway) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    o->transform().setPosition({1, 1, 0});
    Tween::shakePosition(o, {2, 2, 0}, 1);
    run.frames(3);
    EXPECT_NE(o->transform().position(), (Vec3{1, 1, 0}));
    // The offset has to go within the stop call itself: no frame runs before the check. If it were
    // left in place, each interrupted shake would shift the object for good.
    Tween::stop(o, TweenKind::Shake);
    EXPECT_EQ(o->transform().position(), (Vec3{1, 1, 0}));
}

// ---------------------------------------------------------------- bad input

TEST(TweenInput, UnusableValuesAreLoggedAndMadeSafe) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    Tween::moveTo(nullptr, TweenArgs{}.withX(1));
    EXPECT_TRUE(run.logs().contains("missing object"));
    // NaN taken as 0 means the move lands inside the call, so the position can be checked without
    // running a frame.
    Tween::moveTo(o, TweenArgs{}.withX(3).withTime(std::nanf("")));
    EXPECT_EQ(o->transform().position().x, 3.f) << "NaN time is taken as 0";
    // The infinite x is dropped while the usable y still counts, and the negative time acts as 0:
    // x stays 3 and y becomes 2 within the call.
    Tween::moveTo(o, TweenArgs{}.withX(std::numeric_limits<float>::infinity()).withY(2).withTime(-1));
    EXPECT_EQ(o->transform().position(), (Vec3{3, 2, 0}));
    // A negative delay counts as none, so with a time of 0 the scale is set at once.
    Tween::scaleTo(o, TweenArgs{}.withX(2).withDelay(-5).withTime(0));
    EXPECT_EQ(o->transform().localScale().x, 2.f);
    // A missing setter leaves nothing to drive, so no tween may remain and the frames below must
    // not call it.
    Tween::valueTo(o, 0, 1, nullptr, {});
    // Negative duration, a NaN strength, a negative vibrato and an oversized randomness come
    // together. The checks after two frames ask that the position is the same as before and that
    // nothing is still running.
    Tween::shake(o, -1, {std::nanf(""), 1, 0}, -3, 999, false);
    run.frames(2);
    EXPECT_FALSE(std::isnan(o->transform().position().x));
    EXPECT_EQ(o->transform().position(), (Vec3{3, 2, 0}));
    EXPECT_EQ(Tween::count(o), 0);
    EXPECT_TRUE(run.logs().contains("not usable"));
}

}  // namespace
