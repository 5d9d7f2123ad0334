// The board fitted into windows of any shape: where it lies, and how window pixels reach the world and
// the interface through the same fit.
#include <cmath>

#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"
#include "tests/engine/input/input_fixture.hpp"

using namespace tw;
using twtest::InputTest;

namespace {

constexpr float kAspect = 1024.f / 768.f;

/** A 10.24 x 7.68 board (camera size 3.84 at its centre), the way the app lays out its scenes. */
class BoardFitTest : public InputTest {
  protected:
    BoardFitTest() {
        Screen::setBoardAspect(kAspect);
        camera->transform().setLocalPosition({5.12f, 3.84f, -10});
        camera->orthographicSize = 3.84f;
    }
    ~BoardFitTest() override { Screen::setBoardAspect(0); }
};

TEST(BoardFit, TheBoardIsTheLargestCentredRectangleOfItsShape) {
    struct Case {
        int w, h;
        float aspect;
        PixelRect board;
    };
    const Case cases[] = {
        {1024, 768, kAspect, {0, 0, 1024, 768}},    // the board's own shape: no bars
        {560, 780, kAspect, {0, 180, 560, 420}},    // narrower: bars top and bottom
        {600, 1000, kAspect, {0, 275, 600, 450}},   // portrait
        {1920, 800, kAspect, {426, 0, 1067, 800}},  // wider: bars at the sides (the odd pixel right)
        {1280, 800, kAspect, {106, 0, 1067, 800}},  // a laptop screen in full screen
        {801, 600, kAspect, {0, 0, 800, 600}},      // one pixel too wide: the spare column on the right
        {1024, 768, 0.f, {0, 0, 1024, 768}},        // no shape: the whole window
        {700, 300, -1.f, {0, 0, 700, 300}},         // nor a bad one
        {0, 0, kAspect, {0, 0, 0, 0}},              // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(Screen::fit(c.w, c.h, c.aspect), c.board);
    }
}

TEST_F(BoardFitTest, WindowPixelsReachTheWorldThroughTheFit) {
    struct Case {
        int w, h;
        Vec2 pixel;
        Vec2 world;
    };
    const Case cases[] = {
        // 560 x 780: the board is 560 x 420 from y = 180, 54.7 px per unit.
        {560, 780, {280, 390}, {5.12f, 3.84f}},
        {560, 780, {0, 180}, {0, 7.68f}},
        {560, 780, {560, 600}, {10.24f, 0}},
        {560, 780, {35.55f, 217.19f}, {0.65f, 7.0f}},  // the home button's corner of the board
        // 1920 x 800: the board is 1067 x 800 from x = 426, 104.2 px per unit.
        {1920, 800, {426, 0}, {0, 7.68f}},
        {1920, 800, {1493, 800}, {10.24f, 0}},
        {1920, 800, {959.5f, 400}, {5.12f, 3.84f}},
        // The board's own shape maps as it always did: 100 px per unit.
        {1024, 768, {65, 63}, {0.65f, 7.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.pixel.x) +
                     "," + std::to_string(c.pixel.y));
        Screen::setSize(c.w, c.h);
        const Vec3 w = camera->screenToWorldPoint({c.pixel.x, c.pixel.y, 10});
        EXPECT_NEAR(w.x, c.world.x, 0.01f);
        EXPECT_NEAR(w.y, c.world.y, 0.01f);
        const Vec3 back = camera->worldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(back.x, c.pixel.x, 0.5f);
        EXPECT_NEAR(back.y, c.pixel.y, 0.5f);
    }
}

TEST_F(BoardFitTest, ATapOnAButtonAtTheBoardsEdgeHitsItInNarrowAndWideWindows) {
    // The home button in the top-left corner and a tile at the right edge: in a narrow window the old
    // fill-the-height camera cut both off.
    box("Home", {0.65f, 7.05f, 0}, {0.8f, 0.8f});
    box("Right", {9.9f, 3.84f, 0}, {0.6f, 0.6f});
    // An interface button in the canvas's top-right corner (1024 x 768 reference pixels).
    auto* canvasObj = e.createObject("Canvas");
    canvasObj->addComponent<Canvas>();
    auto* corner = e.createObject("Corner", canvasObj);
    auto* rt = corner->addComponent<RectTransform>();
    rt->anchor = {1, 1};
    rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    int clicks = 0;
    corner->addComponent<UIButton>()->onClick = [&] { ++clicks; };
    run.frames(1);

    struct Case {
        int w, h;
        Vec2 home, right, corner, bar;  // window pixels
    };
    const Case cases[] = {
        // 560 x 780: 0.547 px per board pixel, board from y = 180.
        {560, 780, {35.5f, 214.5f}, {541.4f, 390}, {532, 208}, {280, 90}},
        // 600 x 1000 (-g 600x1000): 0.586, board from y = 275.
        {600, 1000, {38, 312}, {580, 500}, {571, 304}, {300, 900}},
        // 1920 x 800: 1.042, board from x = 426.
        {1920, 800, {493.7f, 65.6f}, {1457.5f, 400}, {1441, 52}, {200, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::setSize(c.w, c.h);
        events.clear();
        for (Vec2 at : {c.home, c.right, c.bar}) {
            pointer.press(at);
            run.frames(1);
            pointer.release(at);
            run.frames(1);
        }
        EXPECT_EQ(pointerEvents(), (twtest::Events{"Home.down@" + std::to_string(e.frameCount() - 5),
                                                   "Home.up@" + std::to_string(e.frameCount() - 4),
                                                   "Right.down@" + std::to_string(e.frameCount() - 3),
                                                   "Right.up@" + std::to_string(e.frameCount() - 2)}))
            << "a press on a bar reaches nothing";
        const int before = clicks;
        pointer.press(c.corner);
        run.frames(1);
        pointer.release(c.corner);
        run.frames(1);
        EXPECT_EQ(clicks, before + 1) << "the interface corner is where the board's corner is";
    }
}

}  // namespace
