// The message dispatcher and multicast events.
#include <gtest/gtest.h>

#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/messages/event.hpp"

using namespace tw;

namespace {

TEST(Dispatcher, DeliversInsideTheSendInRegistrationOrderOnASnapshot) {
    Dispatcher d;
    std::vector<std::string> got;
    // The first callback holds this token by reference and reads it only during a send, after the
    // assignment below has filled it in.
    ListenerToken second;
    d.add("Q", [&](const Value&) {
        got.push_back("first");
        d.remove(second);  // removed before it was called: skipped
        // A send goes over the listeners present when it began, so this one misses the 5 and hears
        // the 1 of the next send.
        d.add("Q", [&](const Value&) { got.push_back("added"); });
    });
    second = d.add("Q", [&](const Value&) { got.push_back("second"); });
    d.add("Q", [&](const Value& v) { got.push_back("third " + std::to_string(v.intOr(-1))); });
    d.send("Q", 5);
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third 5"}));
    got.clear();
    d.send("Q", 1);
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third 1", "added"}));
}

TEST(Dispatcher, NestedSendsAndWrongKindsAndNoListener) {
    Dispatcher d;
    std::vector<std::string> got;
    d.add("OUTER", [&](const Value&) {
        got.push_back("outer-in");
        d.send("INNER", 2.5f);
        got.push_back("outer-out");
    });
    d.add(
        "INNER", [&](const Value& v) { got.push_back("inner " + std::to_string(v.floatOr(0))); },
        Value::Kind::Float);
    // 2.5f is no Int, yet this listener is still called, with an empty value in place of the
    // number.
    d.add(
        "INNER", [&](const Value& v) { got.push_back(v.empty() ? "int empty" : "int"); }, Value::Kind::Int);
    d.send("OUTER");
    EXPECT_EQ(got, (std::vector<std::string>{"outer-in", "inner 2.500000", "int empty", "outer-out"}));
    d.send("NOBODY", 1);  // nothing happens
    EXPECT_EQ(d.listenerCount("NOBODY"), 0);
    // The send to NOBODY is recorded too, and INNER sits in the middle because a nested send is
    // entered after the OUTER that encloses it.
    ASSERT_EQ(d.history().size(), 3u);
    EXPECT_EQ(d.history()[1].message, "INNER");
}

TEST(Dispatcher, ComponentListensOnlyWhileEnabled) {
    HeadlessRunner run;
    struct Ear : Component {
        float total = 0;
        Ear() {
            listenWhileEnabled(
                "QUESTIONOVER", [this](const Value& v) { total += v.floatOr(0); }, Value::Kind::Float);
        }
    };
    auto* ear = run.engine().createObject("AdManager")->addComponent<Ear>();
    send("QUESTIONOVER", 1.0f);
    ear->setEnabled(false);
    send("QUESTIONOVER", 1.0f);
    ear->setEnabled(true);
    send("QUESTIONOVER", 8.0f);
    send("QUESTIONOVER", 3);  // wrong kind arrives empty
    // 1 + 8 = 9: the 1 sent while disabled is not heard, and the Int 3 arrives empty, so
    // floatOr(0) adds nothing.
    EXPECT_FLOAT_EQ(ear->total, 9.0f);
    // Destroying only marks the object; the frame below frees it, and the listener count is read
    // after that.
    run.engine().destroy(&ear->gameObject());
    run.frames(1);
    EXPECT_EQ(run.engine().dispatcher().listenerCount("QUESTIONOVER"), 0);
}

TEST(Event, RaiseOnSnapshotAndSubscribersFlag) {
    Event<> ev;
    EXPECT_FALSE(ev.hasSubscribers());
    ev.raise();  // no-op
    int a = 0, b = 0;
    EventToken tb;
    auto ta = ev.subscribe([&] {
        ++a;
        // Run during the raise, this takes b out before its turn, so b stays at 0.
        ev.unsubscribe(tb);
    });
    tb = ev.subscribe([&] { ++b; });
    EXPECT_TRUE(ev.hasSubscribers());
    ev.raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    ev.unsubscribe(ta);
    EXPECT_FALSE(ev.hasSubscribers());
}

}  // namespace
