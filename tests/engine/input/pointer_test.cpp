// The pointer: which object a press reaches, and the down / drag / up sequence across frames.
#include <stdexcept>

#include "engine/render/ui.hpp"
#include "tests/engine/input/input_fixture.hpp"
#include "tests/support/probe.hpp"

using namespace tw;
using twtest::Events;
using twtest::InputTest;
using twtest::PointerLog;

namespace {

using PointerTest = InputTest;

int count(const Events& ev, const std::string& entry) {
    int n = 0;
    for (auto& s : ev) n += s == entry;
    return n;
}

TEST_F(PointerTest, OverlapsGoToTheNearestThenTheHigherOrderThenTheNewest) {
    struct Side {
        float z;
        int order;  // -1: no sprite renderer
    };
    struct Case {
        Side first, second;  // second is created later
        const char* winner;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, "second"},     // full tie: the newer object
        {{0, -1}, {0, -1}, "second"},   // no renderers at all: same
        {{-0.1f, 0}, {0, 5}, "first"},  // nearer the camera beats a higher sorting order
        {{0, 0}, {-1, -3}, "second"},  {{0, 2}, {0, 1}, "first"},  // same depth: higher sorting order
        {{0, 0}, {0, -1}, "second"},  // no renderer counts as order 0, newer wins
        {{0, 1}, {0, -1}, "first"},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> made;
        for (auto [side, name] : {std::pair{c.first, "first"}, std::pair{c.second, "second"}}) {
            auto* o = e.createObject(name);
            o->transform().setLocalPosition({0, 0, side.z});
            if (side.order >= 0) o->addComponent<SpriteRenderer>()->sortingOrder = side.order;
            o->addComponent<BoxCollider2D>()->size = {2, 2};
            made.push_back(o);
        }
        GameObject* hit = pointer.pick(px(0.5f, 0.5f));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name, c.winner)
            << "z " << c.first.z << "/" << c.second.z << " order " << c.first.order << "/" << c.second.order;
        for (auto* o : made) e.destroy(o);
        run.frames(1);
    }
}

TEST_F(PointerTest, AtOneDepthAHandlerBeatsABareColliderAndCanvasesPickAtTheirOrder) {
    // A bare collider (a mark's slot) made after a handler (a mark being dragged) does not hide it.
    auto* handler = box("Handler", {0, 0, 0}, {2, 2});
    auto* bare = e.createObject("Bare");
    bare->addComponent<BoxCollider2D>()->size = {2, 2};
    EXPECT_EQ(pointer.pick(px(0.5f, 0.5f)), handler);
    // Nearer the camera still comes first, handler or not.
    bare->transform().setLocalPosition({0, 0, -1});
    EXPECT_EQ(pointer.pick(px(0.5f, 0.5f)), bare);
    bare->transform().setLocalPosition({0, 0, 0});
    // A disabled handler, or a drag handle switched off, reacts to nothing.
    handler->getComponent<PointerLog>()->setEnabled(false);
    EXPECT_EQ(pointer.pick(px(0.5f, 0.5f)), bare);
    handler->getComponent<PointerLog>()->setEnabled(true);

    // Objects drawn by a world canvas pick at the canvas's sorting order, as they are painted.
    auto* canvasObj = e.createObject("Canvas");
    auto* canvas = canvasObj->addComponent<Canvas>();
    canvas->mode = Canvas::Mode::World;
    canvasObj->transform().setLocalScale({Canvas::kWorldScale, Canvas::kWorldScale, 1});
    auto* mark = e.createObject("Mark", canvasObj);
    mark->addComponent<BoxCollider2D>()->size = {100, 100};
    listen(mark);
    auto* button = box("Button", {0, 0, 0}, {2, 2});  // newer than the mark, no renderer: order 0
    button->addComponent<SpriteRenderer>()->sortingOrder = 7;
    struct Case {
        int canvasOrder;
        const char* winner;
    };
    for (const Case c : {Case{8, "Mark"}, Case{6, "Button"}, Case{7, "Button"}}) {
        canvas->sortingOrder = c.canvasOrder;
        EXPECT_EQ(pointer.pick(px(0.2f, 0.2f))->name, c.winner) << c.canvasOrder;
    }
}

TEST_F(PointerTest, APressReachesExactlyOneObject) {
    box("Under", {0, 0, 0}, {3, 3});
    box("Over", {0, 0, -1}, {3, 3});
    pointer.press(px(0, 0));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"Over.down@1"}));
    EXPECT_EQ(pointer.pressedObject(), e.find("Over"));
}

TEST_F(PointerTest, OnlyEnabledCollidersOnLiveActiveObjectsAreHit) {
    auto* off = box("Off", {0, 0, -3});
    auto* hidden = box("Hidden", {0, 0, -2});
    auto* doomed = box("Doomed", {0, 0, -1});
    box("Floor", {0, 0, 0});
    off->getComponent<BoxCollider2D>()->setEnabled(false);
    hidden->setActive(false);
    e.destroy(doomed);  // marked now, freed at the end of the frame
    EXPECT_EQ(pointer.pick(px(0, 0))->name, "Floor");
    pointer.press(px(0, 0));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"Floor.down@1"}));
    // A collider switched back on is hit again.
    off->getComponent<BoxCollider2D>()->setEnabled(true);
    EXPECT_EQ(pointer.pick(px(0, 0)), off);
    EXPECT_EQ(pointer.pick(px(3, 3)), nullptr);
}

TEST_F(PointerTest, DragComesEveryFrameWhileHeldAndUpGoesToThePressedObject) {
    box("Tile", {0, 0, 0});
    auto* other = box("Other", {3, 0, 0});
    pointer.press(px(0, 0));
    run.frames(1);              // frame 1: down only
    run.frames(2);              // frames 2-3: drag without any motion
    pointer.move(px(3, 0));     // off the tile, over another collider
    run.frames(1);              // frame 4
    pointer.move(px(-4, -4));   // over nothing
    run.frames(1);              // frame 5
    pointer.release(px(3, 0));  // let go over the other object
    run.frames(1);              // frame 6: up only
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (Events{"Tile.down@1", "Tile.drag@2", "Tile.drag@3", "Tile.drag@4",
                                       "Tile.drag@5", "Tile.up@6"}));
    EXPECT_FALSE(pointer.held());
    EXPECT_EQ(pointer.pressedObject(), nullptr);
    (void)other;
}

TEST_F(PointerTest, CallbacksReadThePointerWhereTheEventHappened) {
    auto* tile = box("Tile", {0, 0, 0});
    std::vector<Vec2> seen;
    struct Reader : Component {
        std::vector<Vec2>* seen = nullptr;
        void onPointerDown() override { seen->push_back(engine().system<PointerSystem>().position()); }
        void onPointerDrag() override { seen->push_back(engine().system<PointerSystem>().position()); }
        void onPointerUp() override { seen->push_back(engine().system<PointerSystem>().position()); }
    };
    tile->addComponent<Reader>()->seen = &seen;
    pointer.press({512, 384});
    run.frames(1);
    pointer.move({600, 300});
    pointer.move({700, 200});
    run.frames(1);
    pointer.release({-40, 5000});  // clamped to the window
    run.frames(1);
    EXPECT_EQ(seen, (std::vector<Vec2>{{512, 384}, {700, 200}, {0, 768}}));
}

TEST_F(PointerTest, APressOnNothingStillHoldsThePointer) {
    box("Tile", {0, 0, 0});
    pointer.press(px(4, 4));
    run.frames(1);
    EXPECT_TRUE(pointer.held());
    EXPECT_EQ(pointer.pressedObject(), nullptr);
    pointer.move(px(0, 0));  // sliding onto a collider is not a press
    run.frames(1);
    pointer.release(px(0, 0));
    run.frames(1);
    EXPECT_TRUE(pointerEvents().empty());
    EXPECT_FALSE(pointer.held());
}

TEST_F(PointerTest, AtMostOnePressPerFrame) {
    box("A", {-2, 0, 0});
    box("B", {2, 0, 0});
    // Two quick taps queued within one frame: the second is dropped with its release.
    pointer.press(px(-2, 0));
    pointer.release(px(-2, 0));
    pointer.press(px(2, 0));
    pointer.release(px(2, 0));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"A.down@1"}));
    EXPECT_TRUE(pointer.held()) << "the release of a press waits for the next frame";
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (Events{"A.down@1", "A.up@2"}));
    EXPECT_FALSE(pointer.held());

    // A press while already down is not a second pointer; the release that follows ends the first.
    pointer.press(px(2, 0));
    run.frames(1);
    pointer.press(px(-2, 0));
    run.frames(1);
    pointer.release(px(-2, 0));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"A.down@1", "A.up@2", "B.down@4", "B.drag@5", "B.up@6"}));

    // A release without a press is ignored; a release and a new press in one frame are both taken.
    pointer.release(px(2, 0));
    run.frames(1);
    pointer.press(px(-2, 0));
    run.frames(1);
    pointer.release(px(-2, 0));
    pointer.press(px(2, 0));
    run.frames(1);
    Events ev = pointerEvents();
    EXPECT_EQ(Events(ev.begin() + 5, ev.end()), (Events{"A.down@8", "A.up@9", "B.down@9"}));
}

TEST_F(PointerTest, NothingReachesAnObjectMarkedForDestroy) {
    auto* tile = box("Tile", {0, 0, 0});
    auto* log = tile->getComponent<PointerLog>();
    pointer.press(px(0, 0));
    run.frames(1);
    // Destroyed while held: the drag of this frame and the release get nowhere.
    log->onDown = nullptr;
    struct Killer : Component {
        void update() override { engine().destroy(&gameObject()); }
    };
    tile->addComponent<Killer>();
    run.frames(1);  // frame 2: drag (before the update marks it), then destroyed at the end of the frame
    pointer.release(px(0, 0));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"Tile.down@1", "Tile.drag@2"}));
    EXPECT_FALSE(pointer.held());

    // Destroyed inside its own down callback: the components after it get nothing.
    auto* bomb = e.createObject("Bomb");
    bomb->addComponent<BoxCollider2D>();
    listen(bomb)->onDown = [](PointerLog& l) { l.engine().destroy(&l.gameObject()); };
    auto* after = listen(bomb);
    after->tag = "After";
    pointer.press(px(0, 0));
    run.frames(1);
    pointer.move(px(0.1f, 0));
    run.frames(1);
    pointer.release(px(0, 0));
    run.frames(1);
    Events ev = pointerEvents();
    EXPECT_EQ(Events(ev.begin() + 2, ev.end()), (Events{"Bomb.down@4"}));
}

TEST_F(PointerTest, ComponentsStartBeforeTheirFirstPointerEvent) {
    // Made between frames and pressed at once: the start phase of the next frame comes first.
    auto* tile = box("Tile", {0, 0, 0});
    pointer.press(px(0, 0));
    run.frames(1);
    EXPECT_EQ(events, (Events{"Tile.start@1", "Tile.down@1"}));

    // A component added by a down callback gets nothing until it has started.
    events.clear();
    auto* log = tile->getComponent<PointerLog>();
    log->onDown = [this](PointerLog& l) {
        auto* late = listen(&l.gameObject());
        late->tag = "Late";
        l.onDown = nullptr;
    };
    pointer.release(px(0, 0));
    run.frames(1);
    pointer.press(px(0, 0));
    run.frames(1);
    run.frames(1);
    EXPECT_EQ(events, (Events{"Tile.up@2", "Tile.down@3", "Late.start@3", "Tile.drag@4", "Late.drag@4"}));

    // A disabled component gets nothing.
    events.clear();
    log->setEnabled(false);
    run.frames(1);
    EXPECT_EQ(events, (Events{"Late.drag@5"}));

    // One switched on by a down callback of the same object starts before it hears anything.
    events.clear();
    pointer.release(px(0, 0));
    run.frames(1);
    auto* sleeper = listen(tile);
    sleeper->tag = "Sleeper";
    sleeper->setEnabled(false);
    log->setEnabled(true);
    log->onDown = [sleeper](PointerLog&) { sleeper->setEnabled(true); };
    pointer.press(px(0, 0));
    run.frames(2);
    EXPECT_EQ(events, (Events{"Late.up@6", "Tile.down@7", "Late.down@7", "Sleeper.start@7", "Tile.drag@8",
                              "Late.drag@8", "Sleeper.drag@8"}));
}

TEST_F(PointerTest, ATapSwitchingItsColliderOffTakesOneTap) {
    auto* button = box("Button", {0, 0, 0});
    box("Behind", {0, 0, 1});
    button->getComponent<PointerLog>()->onDown = [](PointerLog& l) {
        l.gameObject().getComponent<BoxCollider2D>()->setEnabled(false);
    };
    pointer.tapObject(button);
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (Events{"Button.down@1", "Button.up@2"})) << "the release still comes";
    // The next tap at that point reaches what lies behind.
    pointer.tapObject(button);
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (Events{"Button.down@1", "Button.up@2", "Behind.down@3", "Behind.up@4"}));
}

TEST_F(PointerTest, TapObjectAimsAtTheColliderAndSpansTwoFrames) {
    // A word whose position is its left end: the collider is offset to cover the text.
    auto* word = box("Word", {-3, 1, 0}, {2, 0.5f});
    word->getComponent<BoxCollider2D>()->offset = {1, 0};
    box("Left", {-4, 1, 0});  // would take a tap at the word's position
    Vec2 at = PointerSystem::screenCenterOf(*word);
    EXPECT_NEAR(at.x, px(-2, 1).x, 1e-3);
    EXPECT_NEAR(at.y, px(-2, 1).y, 1e-3);
    pointer.tapObject(word);
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"Word.down@1"}));
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"Word.down@1", "Word.up@2"}));
    EXPECT_FLOAT_EQ(pointer.position().x, at.x);

    // Nothing queued for a missing or destroyed object.
    pointer.tapObject(nullptr);
    e.destroy(word);
    pointer.tapObject(word);
    run.frames(3);
    EXPECT_EQ(pointerEvents().size(), 2u);
}

TEST_F(PointerTest, InterfacePickersComeBeforeTheWorld) {
    box("World", {0, 0, -5}, {10, 10});
    auto* panel = e.createObject("Panel");
    listen(panel);
    bool panelUp = true;
    pointer.addPicker([&](Vec2 s) { return panelUp && s.y < 100 ? panel : nullptr; });
    pointer.addPicker([](Vec2) -> GameObject* { throw std::runtime_error("broken"); });
    pointer.tapObject(panel);  // the panel has no collider: its centre on screen is the world centre
    pointer.press({512, 50});
    run.frames(2);
    pointer.press({512, 50});
    run.frames(1);
    EXPECT_EQ(pointerEvents(), (Events{"World.down@1", "World.up@2", "Panel.down@3"}));
    EXPECT_TRUE(run.logs().contains("Pointer picker failed: broken"));
    // A picker's object that is inactive does not take the press.
    pointer.release({512, 50});
    run.frames(1);
    panel->setActive(false);
    EXPECT_EQ(pointer.pick({512, 50})->name, "World");
    panelUp = false;
}

TEST_F(PointerTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    auto* tile = box("Tile", {0, 0, 0});
    struct Thrower : Component {
        void onPointerDown() override { throw std::runtime_error("oops"); }
    };
    auto* thrower = tile->addComponent<Thrower>();
    listen(tile)->tag = "Second";
    pointer.tapObject(tile);
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (Events{"Tile.down@1", "Second.down@1", "Tile.up@2", "Second.up@2"}));
    EXPECT_TRUE(run.logs().contains("Pointer callback of " + thrower->toString() + " failed: oops"));
}

TEST_F(PointerTest, PositionsAreClampedAndNonNumbersIgnored) {
    pointer.move({-10, -10});
    run.frames(1);
    EXPECT_EQ(pointer.position(), (Vec2{0, 0}));
    pointer.move({2000, 400});
    pointer.move({NAN, INFINITY});
    run.frames(1);
    EXPECT_EQ(pointer.position(), (Vec2{1024, 400}));
    // A minimised window: everything lands on (0, 0), and a press there stays finite.
    Screen::setSize(0, 0);
    box("Tile", {0, 0, 0});
    pointer.press({300, 300});
    run.frames(1);
    EXPECT_EQ(pointer.position(), (Vec2{0, 0}));
    EXPECT_EQ(count(pointerEvents(), "Tile.down@3"), 1) << "the whole view collapses onto the camera's point";
}

}  // namespace
