// Timed routines: lazy until started, first segment inside the start call, waits by frame time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/backend/headless/runner.hpp"
#include "engine/routine/scheduler.hpp"

using namespace tw;

namespace {

// Drives coroutine routines on a headless engine and checks when the segments of their bodies run.
// A test gives an object an empty component to own its routines, starts one on it, steps frames,
// and reads a log or counter that the body writes through a pointer. With the shared body, one
// entry means the routine got to its wait and two mean it was resumed after it. A routine ended
// early, by a stop call or an inactive object for example, shows as an entry that is missing.
struct Host : Component {};

Routine steps(std::vector<std::string>* log, double wait) {
    log->push_back("first");
    co_await WaitSeconds{wait};
    log->push_back("second");
}

TEST(Routine, DoesNothingUntilStartedThenRunsToItsFirstWait) {
    HeadlessRunner run;
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    std::vector<std::string> log;
    Routine r = steps(&log, 0.1);
    run.frames(2);
    EXPECT_TRUE(log.empty());
    host->startRoutine(std::move(r));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST(Routine, WaitResumesInTheFirstFrameThatReachesItsEnd) {
    struct Case {
        double wait;
        // Frames up to the wake-up, at 1/30 s each: 0.1 s takes 3, while 0.05 s is a frame and a
        // half and so wakes in frame 2. A zero wait still takes one frame.
        int frame;
    } cases[] = {{0.1, 3}, {0.3, 9}, {1.0, 30}, {0.0, 1}, {0.05, 2}};
    for (auto c : cases) {
        HeadlessRunner run;
        auto* host = run.engine().createObject("h")->addComponent<Host>();
        std::vector<std::string> log;
        host->startRoutine(steps(&log, c.wait));
        int frame = 0;
        // The cap of 100 turns a routine that never wakes into a failed comparison, not a hang.
        while (log.size() < 2 && frame < 100) {
            run.frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame) << "wait " << c.wait;
    }
}

TEST(Routine, StoppedOrHostDeactivatedRoutineNeverResumes) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* a = e.createObject("a")->addComponent<Host>();
    auto* b = e.createObject("b")->addComponent<Host>();
    auto* c = e.createObject("c")->addComponent<Host>();
    std::vector<std::string> la, lb, lc;
    RoutineHandle ha = a->startRoutine(steps(&la, 0.1));
    b->startRoutine(steps(&lb, 0.1));
    c->startRoutine(steps(&lc, 0.1));
    a->stopRoutine(ha);
    b->gameObject().setActive(false);
    c->setEnabled(false);  // disabling only the component does not stop it
    run.frames(5);
    // The 0.1 s wait needed 3 frames and 5 have passed; five more on an active object show that
    // its routine was ended, not paused.
    b->gameObject().setActive(true);
    run.frames(5);
    EXPECT_EQ(la.size(), 1u);
    EXPECT_EQ(lb.size(), 1u);
    EXPECT_EQ(lc.size(), 2u);
}

TEST(Routine, EndsWithItsHostObjectAndIsRefusedOnAnInactiveOne) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* a = e.createObject("a")->addComponent<Host>();
    std::vector<std::string> la;
    a->startRoutine(steps(&la, 0.1));
    e.destroy(&a->gameObject());
    run.frames(5);
    EXPECT_EQ(la.size(), 1u);
    EXPECT_EQ(e.routines().running(), 0u);

    auto* off = e.createObject("off")->addComponent<Host>();
    off->gameObject().setActive(false);
    std::vector<std::string> lo;
    // The body has not begun when the call receives the routine, so a refusal leaves the log
    // empty.
    EXPECT_FALSE(off->startRoutine(steps(&lo, 0.1)));
    EXPECT_TRUE(lo.empty());
    EXPECT_TRUE(run.logs().contains("inactive"));
}

TEST(Routine, AnExceptionEndsOnlyThatRoutine) {
    HeadlessRunner run;
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    std::vector<std::string> ok;
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host->startRoutine(thrower());
    host->startRoutine(steps(&ok, 0.2));
    run.frames(10);
    EXPECT_TRUE(run.logs().contains("boom"));
    EXPECT_EQ(ok.size(), 2u);
}

TEST(Routine, StopAllAndManyAtOnce) {
    HeadlessRunner run;
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    int woke = 0;
    // The counter is a parameter because captures stay in the lambda object, while parameters are
    // copied into the coroutine frame.
    auto tick = [](int* w) -> Routine {
        co_await WaitSeconds{0.5};
        ++*w;
    };
    for (int i = 0; i < 50; ++i) host->startRoutine(tick(&woke));
    run.advance(0.6);
    EXPECT_EQ(woke, 50);
    for (int i = 0; i < 50; ++i) host->startRoutine(tick(&woke));
    host->stopAllRoutines();
    run.advance(1);
    EXPECT_EQ(woke, 50);
}

TEST(Routine, AwaitingARoutineRunsItToItsEnd) {
    HeadlessRunner run;
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    std::vector<std::string> log;
    auto outer = [](std::vector<std::string>* l) -> Routine {
        l->push_back("outer");
        co_await steps(l, 0.2);
        l->push_back("after");
    };
    // The start call runs on into the awaited routine, down to its wait, so both entries exist
    // before a frame passes.
    host->startRoutine(outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "first"}));
    run.advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "first", "second", "after"}));
}

TEST(Routine, StoppingItselfFromInsideIsSafe) {
    HeadlessRunner run;
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    int after = 0;
    RoutineHandle self;
    auto body = [](Component* h, RoutineHandle* me, int* a) -> Routine {
        // The handle is assigned only once startRoutine returns, and the first segment runs inside
        // that call; without this wait the body would read a handle not yet set.
        co_await NextFrame{};
        h->stopRoutine(*me);
        co_await NextFrame{};
        ++*a;
    };
    self = host->startRoutine(body(host, &self, &after));
    run.frames(5);
    EXPECT_EQ(after, 0);
}

}  // namespace
