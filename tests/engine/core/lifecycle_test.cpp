// Object and component lifecycle: creation, enable, start, update, destroy, scenes.
#include <gtest/gtest.h>

#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/routine/scheduler.hpp"
#include "tests/support/probe.hpp"

using namespace tw;
using twtest::addProbe;
using twtest::countOf;
using twtest::indexOf;
using twtest::Journal;
using twtest::Probe;

namespace {

// A single-instance manager: a later copy destroys its own object while being created.
class Single : public Component {
  public:
    // Static, so it outlives each HeadlessRunner. The tests that use Single reset it before they
    // build scenes and again at the end, so no test sees another's instance.
    static inline Handle<Single> instance;
    void awake() override {
        // A handle to a destroyed object tests false, so a new Single can take the place of one
        // that is gone. Only a live other instance makes this one a duplicate.
        if (!instance) {
            instance = this;
            // The holder has to survive the next scene load, or a second copy would find no live
            // instance and would not destroy itself.
            engine().dontDestroyOnLoad(&gameObject());
        } else if (instance.get() != this) {
            engine().destroy(&gameObject());
        }
    }
};

TEST(Lifecycle, SceneLoadCreatesAndEnablesEverythingBeforeAnyStart) {
    Journal j;
    HeadlessRunner run;
    run.engine().registerScene("S", [&](Engine& e) {
        auto* a = e.createObject("a");
        addProbe(a, j, "a1");
        addProbe(a, j, "a2");
        auto* b = e.createObject("b", a);
        addProbe(b, j, "b");
    });
    run.load("S");
    // Creation and enable run inside the build, starts wait for the first frame.
    EXPECT_EQ(j, (Journal{"a1.awake", "a1.enable", "a2.awake", "a2.enable", "b.awake", "b.enable"}));
    run.frames(1);
    // "b.enable" closes the six creation entries, so any start found after it came after the whole
    // build.
    long lastEnable = indexOf(j, "b.enable");
    for (auto* s : {"a1.start", "a2.start", "b.start"}) EXPECT_GT(indexOf(j, s), lastEnable) << s;
    // b was created last and a1 first. If b has started before a1 updates, the updates did not
    // begin object by object between the starts.
    EXPECT_LT(indexOf(j, "b.start"), indexOf(j, "a1.update"));
    run.frames(1);
    // Two updates but one start after two frames: the first frame ran both start and update, the
    // second only update.
    EXPECT_EQ(countOf(j, "a1.start"), 1);
    EXPECT_EQ(countOf(j, "a1.update"), 2);
}

TEST(Lifecycle, FieldsSetInsideABuildAreSeenAtCreation) {
    HeadlessRunner run;
    struct Reader : Component {
        // The two initial values tell failures apart: seen stays -1 if awake never ran, and
        // becomes 0 if it ran before the build set field to 7.
        int field = 0, seen = -1;
        void awake() override { seen = field; }
    };
    Reader* r = nullptr;
    run.engine().registerScene("S", [&](Engine& e) {
        r = e.createObject("x")->addComponent<Reader>();
        r->field = 7;
    });
    run.load("S");
    EXPECT_EQ(r->seen, 7);
}

TEST(Lifecycle, SelfDestroyingDuplicateNeverEnablesOrStartsItsSiblings) {
    Journal j;
    HeadlessRunner run;
    Single::instance.reset();
    run.engine().registerScene("Title", [&](Engine& e) {
        auto* holder = e.createObject("Holder");
        // Single goes on before the probe, so its awake runs first and can mark the holder before
        // the sibling is created.
        holder->addComponent<Single>();
        addProbe(holder, j, "sib");
    });
    run.engine().registerScene("Other", [](Engine&) {});
    run.load("Title");
    run.frames(1);
    auto* first = Single::instance.get();
    ASSERT_NE(first, nullptr);
    // Drops what the first holder's probe wrote. Both probes share the name "sib", so older
    // entries would hide whether the duplicate's got a callback.
    j.clear();
    run.load("Title");  // the scene comes again with a second holder
    EXPECT_EQ(j, Journal{}) << "the duplicate's sibling must get no callback";
    run.frames(2);
    // Only starts are counted, because the surviving probe goes on updating under the same name.
    // Its own start fell in the frame before the journal was cleared.
    EXPECT_EQ(countOf(j, "sib.start"), 0);
    EXPECT_EQ(Single::instance.get(), first);
    int holders = 0;
    // Counts through the whole object list, since a search by name would give one holder even if
    // two were there.
    for (auto* o : run.engine().objects()) holders += o->name == "Holder";
    EXPECT_EQ(holders, 1);
    Single::instance.reset();
}

TEST(Lifecycle, DestroyedObjectStaysReadableUntilTheEndOfTheFrame) {
    Journal j;
    HeadlessRunner run;
    auto* o = run.engine().createObject("victim");
    auto* child = run.engine().createObject("kid", o);
    Probe* p = addProbe(o, j, "v");
    addProbe(child, j, "k");
    // After the frame the raw pointers o, child and p must not be followed. The handles can still
    // be asked, and turn false once their target is gone.
    Handle<GameObject> h(o), hc(child);
    Handle<Probe> hp(p);
    bool readInside = false;
    p->onUpdate = [&](Probe& self) {
        run.engine().destroy(&self.gameObject());
        // The handler goes on with its object intact and findable.
        readInside = self.gameObject().name == "victim" && run.find("victim") == &self.gameObject() &&
                     self.gameObject().destroyed();
    };
    run.frames(1);
    EXPECT_TRUE(readInside);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc) << "children go with their parent";
    EXPECT_FALSE(hp);
    EXPECT_EQ(run.find("victim"), nullptr);
    EXPECT_LT(indexOf(j, "v.disable"), indexOf(j, "v.destroy"));
    EXPECT_GE(indexOf(j, "k.destroy"), 0);
    // The update that asked for the destroy is the only one: the object is gone before another
    // frame could reach it.
    EXPECT_EQ(countOf(j, "v.update"), 1);
}

// Updates follow creation order, so a's probe marks b before b's turn comes in the same frame. b
// then misses that update but still gets its destroy callback, once.
TEST(Lifecycle, MarkedObjectGetsNoFurtherCallbacks) {
    Journal j;
    HeadlessRunner run;
    auto* a = run.engine().createObject("a");
    auto* killer = addProbe(a, j, "killer");
    auto* b = run.engine().createObject("b");
    addProbe(b, j, "b");
    // A plain first frame gets the starts and b's first update out of the way, so after the clear
    // the zero count speaks only of the frame with the destroy.
    run.frames(1);
    j.clear();
    killer->onUpdate = [&](Probe&) { run.engine().destroy(b); };
    run.frames(1);
    EXPECT_EQ(countOf(j, "b.update"), 0);
    EXPECT_EQ(countOf(j, "b.destroy"), 1);
}

TEST(Lifecycle, InactiveObjectStartsWhenFirstActivated) {
    Journal j;
    HeadlessRunner run;
    auto* o = run.engine().createObject("sleepy");
    // Has to come before the probe is added: on an active object the probe would be created and
    // enabled at once.
    o->setActive(false);
    addProbe(o, j, "p");
    run.frames(3);
    EXPECT_EQ(j, Journal{});
    o->setActive(true);
    // Activation runs awake and enable inside the setActive call itself, with no frame in between.
    // Start still waits for the next frame.
    EXPECT_EQ(j, (Journal{"p.awake", "p.enable"}));
    run.frames(1);
    EXPECT_EQ(countOf(j, "p.start"), 1);
    o->setActive(false);
    EXPECT_EQ(j.back(), "p.disable");
    o->setActive(true);
    run.frames(1);
    EXPECT_EQ(countOf(j, "p.start"), 1) << "start runs once";
    EXPECT_EQ(countOf(j, "p.awake"), 1);
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
    Journal j;
    HeadlessRunner run;
    auto* o = run.engine().createObject("o");
    auto* spawner = addProbe(o, j, "spawner");
    spawner->onUpdate = [&](Probe& self) {
        // The size includes the spawner itself, so 1 means nothing was added yet. Without this
        // test every update would add another probe.
        if (self.gameObject().getComponents<Probe>().size() == 1) addProbe(&self.gameObject(), j, "late");
    };
    run.frames(1);
    EXPECT_EQ(countOf(j, "late.awake"), 1);
    EXPECT_EQ(countOf(j, "late.update"), 0) << "not updated in the frame it was added";
    run.frames(1);
    EXPECT_LT(indexOf(j, "late.start"), indexOf(j, "late.update"));
}

TEST(Lifecycle, SceneLoadAskedInsideAHandlerHappensAfterTheFrame) {
    Journal j;
    HeadlessRunner run;
    Single::instance.reset();
    int ticks = 0;
    struct Keeper : Component {
        int* ticks = nullptr;
        void start() override {
            // The pointer is passed as an argument, not captured. A coroutine keeps its parameters
            // in its own frame, but captures live in the lambda object, which is gone when this
            // statement ends while the routine still runs.
            startRoutine([](int* t) -> Routine {
                for (;;) {
                    co_await NextFrame{};
                    ++*t;
                }
            }(ticks));
        }
    };
    run.engine().registerScene("A", [&](Engine& e) {
        auto* keep = e.createObject("Keeper");
        // Set during the build, before start hands the pointer to the routine.
        keep->addComponent<Keeper>()->ticks = &ticks;
        // Single marks the Keeper to be kept across loads, which is what lets its routine be
        // watched after scene A is gone.
        keep->addComponent<Single>();
        auto* button = e.createObject("button");
        auto* p = addProbe(button, j, "button");
        p->onUpdate = [&](Probe& self) {
            if (countOf(j, "button.update") == 1) {
                self.engine().loadScene("B");
                self.engine().loadScene("B");
            }
        };
    });
    run.engine().registerScene("B", [&](Engine& e) { addProbe(e.createObject("inB"), j, "inB"); });
    run.load("A");
    run.frames(2);  // start; then the button asks for B
    EXPECT_NE(run.find("inB"), nullptr);
    EXPECT_EQ(run.find("button"), nullptr);
    EXPECT_EQ(run.engine().sceneName(), "B");
    // The button finished its frame in scene A: its update ran before the load.
    EXPECT_LT(indexOf(j, "button.update"), indexOf(j, "button.destroy"));
    // The old scene's objects are destroyed before the new scene's are created, so the two never
    // overlap in callbacks.
    EXPECT_LT(indexOf(j, "button.destroy"), indexOf(j, "inB.awake"));
    // Taken once B is open, so the three frames that follow must add exactly three ticks, one for
    // each NextFrame.
    int before = ticks;
    run.frames(3);
    EXPECT_NE(run.find("Keeper"), nullptr);
    EXPECT_EQ(ticks, before + 3) << "the survivor's routine goes on";
    Single::instance.reset();
}

TEST(Lifecycle, UnknownSceneKeepsTheOpenOneAndLatestAskWins) {
    HeadlessRunner run;
    run.engine().registerScene("A", [](Engine& e) { e.createObject("inA"); });
    run.engine().registerScene("B", [](Engine& e) { e.createObject("inB"); });
    run.engine().registerScene("C", [](Engine& e) { e.createObject("inC"); });
    run.load("A");
    // The unknown name is reported by the call itself, before any frame runs, and leaves no load
    // pending.
    run.engine().loadScene("Nowhere");
    EXPECT_TRUE(run.logs().contains("Nowhere"));
    run.frames(1);
    EXPECT_NE(run.find("inA"), nullptr);
    // Both asks fall between two frames. The second replaces the first while it is still pending,
    // so B is never built.
    run.engine().loadScene("B");
    run.engine().loadScene("C");
    EXPECT_TRUE(run.logs().contains("replaced by 'C'"));
    run.frames(1);
    EXPECT_NE(run.find("inC"), nullptr);
    EXPECT_EQ(run.find("inB"), nullptr);
    // The log tells each scene that was built, and only those.
    EXPECT_EQ(run.logs().count("Scene loaded: A"), 1);
    EXPECT_EQ(run.logs().count("Scene loaded: C"), 1);
    EXPECT_FALSE(run.logs().contains("Scene loaded: B"));
    EXPECT_FALSE(run.logs().contains("Scene loaded: Nowhere"));
}

TEST(Lifecycle, TemplatesMakeCloneNamedCopiesAndPathsFindBelowAnyLevel) {
    HeadlessRunner run;
    auto& e = run.engine();
    e.registerTemplate("Prefabs/missing-box",
                       {"", [](GameObject& root) { root.engine().createObject("question-mark", &root); }});
    auto t = e.findTemplate("Prefabs/missing-box");
    ASSERT_TRUE(t);
    auto* group = e.createObject("group");
    auto* copy = e.instantiate(t, Vec3{1, 2, 0}, {}, group);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "missing-box(Clone)");
    // The template's build function made this child under the root, so it is the first and only
    // one of the copy.
    GameObject* mark = &copy->transform().getChild(0)->gameObject();
    EXPECT_EQ(e.find("missing-box(Clone)/question-mark"), mark) << "the head matches below any level";
    EXPECT_EQ(e.find("group/missing-box(Clone)/question-mark"), mark);
    // When the head matches but the rest does not, the answer is null, not the object matched so
    // far.
    EXPECT_EQ(e.find("missing-box(Clone)/nothing"), nullptr);
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 0}));
    // The last entry is the registered name plus a newline, so a lookup that trimmed its input
    // would wrongly find it.
    for (auto* bad : {"../etc/passwd", "/abs", "a\\b", "a//b", "Prefabs/missing-box\n"}) {
        EXPECT_FALSE(e.findTemplate(bad)) << bad;
    }
    EXPECT_FALSE(e.findTemplate("prefabs/missing-box")) << "letter case is exact";
    EXPECT_TRUE(e.hasTemplate("Prefabs/missing-box"));
    EXPECT_FALSE(e.hasTemplate("prefabs/missing-box"));
    EXPECT_FALSE(e.hasTemplate("Prefabs/missing-box/"));
}

TEST(Lifecycle, FindSeesActiveObjectsOnly) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* a = e.createObject("twin");
    auto* b = e.createObject("twin");
    EXPECT_EQ(e.find("twin"), a) << "first in creation order";
    a->setActive(false);
    EXPECT_EQ(e.find("twin"), b);
    b->setActive(false);
    EXPECT_EQ(e.find("twin"), nullptr);
}

TEST(Lifecycle, NamedCallsReachEveryComponentWithTheMethodAndNoneAfterDestroy) {
    HeadlessRunner run;
    struct A : Component {
        std::vector<int>* got;
        explicit A(std::vector<int>* g) : got(g) {
            // The fallback of -1 would show up in got if the number did not arrive as an integer.
            defineMethod("onDone", [this](const Params& p) { got->push_back(p.at("myNum").intOr(-1)); });
        }
    };
    struct B : Component {
        std::vector<int>* got;
        explicit B(std::vector<int>* g) : got(g) {
            defineMethod("onDone", [this](const Params&) { got->push_back(100); });
            defineMethod("other", [this](const Params&) { got->push_back(200); });
        }
    };
    // Defines no method and sits between A and B, to show that the call passes over it and goes
    // on.
    struct Silent : Component {};
    std::vector<int> got;
    auto* o = run.engine().createObject("GameManager");
    o->addComponent<A>(&got);
    o->addComponent<Silent>();
    o->addComponent<B>(&got);
    // The result is the number of components that had the method: A pushes the 3 it was given,
    // then B its fixed 100, in the order they were added.
    EXPECT_EQ(o->callMethod("onDone", {{"myNum", 3}}), 2);
    EXPECT_EQ(got, (std::vector<int>{3, 100}));
    EXPECT_EQ(o->callMethod("nobody"), 0);
    run.engine().destroy(o);
    // No frame has run since the destroy, so o is only marked and can still be called. The mark
    // alone is enough to make the call reach nobody.
    EXPECT_EQ(o->callMethod("onDone", {{"myNum", 4}}), 0);
    EXPECT_EQ(got.size(), 2u);
}

TEST(Lifecycle, ComponentPrintsAsObjectNameAndType) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("GameManager");
    auto* p = o->addComponent<Probe>();
    // The type is printed without its namespace: Probe lives in twtest.
    EXPECT_EQ(p->toString(), "GameManager (Probe)");
    // The search includes the object itself, which has no children here.
    EXPECT_EQ(o->getComponentInChildren<Probe>(), p);
}

}  // namespace
