// Camera and screen: screen pixels (y down) to world (y up) and back, the main camera, a minimised window.
#include <cmath>

#include "tests/engine/input/input_fixture.hpp"

using namespace tw;
using twtest::InputTest;

namespace {

using CameraTest = InputTest;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_F(CameraTest, ScreenToWorldHasYUpAndTheDepthFromTheCamera) {
    struct Case {
        Vec3 cam;
        float size;
        Vec3 screen;
        Vec3 world;
    };
    // 768 px high, size 5: 10 world units over 768 px.
    const float u = 10.f / 768.f;
    const Case cases[] = {
        {{0, 0, -10}, 5, {512, 384, 0}, {0, 0, -10}},       // centre, depth 0 sits on the camera
        {{0, 0, -10}, 5, {512, 0, 10}, {0, 5, 0}},          // top edge is +size
        {{0, 0, -10}, 5, {512, 768, 10}, {0, -5, 0}},       // bottom edge is -size
        {{0, 0, -10}, 5, {0, 384, 0}, {-512 * u, 0, -10}},  // left edge
        {{3, -2, -10}, 5, {612, 284, 9.9f}, {3 + 100 * u, -2 + 100 * u, -0.1f}},
        {{0, 0, -10}, 2.5f, {1024, 0, 0}, {512 * u / 2, 2.5f, -10}},
    };
    for (const Case& c : cases) {
        camera->transform().setLocalPosition(c.cam);
        camera->orthographicSize = c.size;
        Vec3 w = camera->screenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.z, c.world.z, 1e-4) << c.screen.x << "," << c.screen.y;
        // And back again, depth included.
        Vec3 s = camera->worldToScreenPoint(w);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    }
    EXPECT_NEAR(camera->unitsPerPixel(), 5.f / 768.f, 1e-7);
}

TEST_F(CameraTest, WorldToScreenFollowsAResizedWindow) {
    Screen::setSize(800, 600);
    Vec3 s = camera->worldToScreenPoint({5, 5, 0});
    // 600 px over 10 units: 60 px per unit, from the centre (400, 300), y down.
    EXPECT_NEAR(s.x, 700, 1e-3);
    EXPECT_NEAR(s.y, 0, 1e-3);
    EXPECT_NEAR(s.z, 10, 1e-5);
}

TEST_F(CameraTest, AZeroSizedScreenOrCameraStaysFinite) {
    camera->transform().setLocalPosition({2, 3, -10});
    struct Case {
        int w, h;
        float size;
    };
    const Case cases[] = {{0, 0, 5},      {1024, 0, 5},    {0, 768, 5},
                          {1024, 768, 0}, {1024, 768, -1}, {1024, 768, NAN}};
    for (const Case& c : cases) {
        Screen::setSize(c.w, c.h);
        camera->orthographicSize = c.size;
        for (Vec3 screen : {Vec3{0, 0, 0}, Vec3{512, 384, 4}, Vec3{NAN, INFINITY, 1}}) {
            Vec3 w = camera->screenToWorldPoint(screen);
            EXPECT_TRUE(finite(w)) << c.w << "x" << c.h << " size " << c.size;
            EXPECT_TRUE(finite(camera->worldToScreenPoint({1e30f, -1e30f, 0})));
            EXPECT_TRUE(std::isfinite(camera->unitsPerPixel()));
        }
        if (c.h == 0) {
            // Nothing to map: every pixel is the camera's own point, and the camera's point is (0, 0).
            Vec3 w = camera->screenToWorldPoint({100, 100, 4});
            EXPECT_EQ(w, (Vec3{2, 3, -6}));
            EXPECT_EQ(camera->worldToScreenPoint({7, 7, 0}), (Vec3{0, 0, 10}));
            EXPECT_EQ(camera->unitsPerPixel(), 0.f);
        }
    }
    Screen::setSize(-5, -7);
    EXPECT_EQ(Screen::width(), 0);
    EXPECT_EQ(Screen::height(), 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), camera);
    auto* second = e.createObject("Second")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera) << "creation order decides";
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    camera->setEnabled(true);
    camera->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), second);
    e.destroy(&second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr) << "a camera marked for destroy no longer counts";
    run.frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->gameObject().setActive(true);
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraTest, WithoutACameraThePointerUsesTheDefaultView) {
    e.destroy(&camera->gameObject());
    run.frames(1);
    ASSERT_EQ(Camera::main(), nullptr);
    // Origin at the centre, 5 units to the top edge.
    Vec2 s = PointerSystem::worldToScreen({0, 5, 0});
    EXPECT_NEAR(s.x, 512, 1e-3);
    EXPECT_NEAR(s.y, 0, 1e-3);
}

}  // namespace
