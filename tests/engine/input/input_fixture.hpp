#pragma once
// A headless engine with a camera at (0, 0, -10), size 5, on a 1024 x 768 screen, and a
// component that journals its pointer callbacks with the frame they came in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"

namespace twtest {

using Events = std::vector<std::string>;

/** Writes "<tag>.<callback>@<frame>" for start and the three pointer callbacks. */
class PointerLog : public tw::Component {
  public:
    Events* events = nullptr;
    std::string tag;
    std::function<void(PointerLog&)> onDown;

    void note(const char* what) {
        if (events) events->push_back(tag + "." + what + "@" + std::to_string(engine().frameCount()));
    }
    void start() override { note("start"); }
    void onPointerDown() override {
        note("down");
        if (onDown) onDown(*this);
    }
    void onPointerDrag() override { note("drag"); }
    void onPointerUp() override { note("up"); }
    [[nodiscard]] bool reactsToPointer() const override { return true; }
};

class InputTest : public ::testing::Test {
  protected:
    InputTest() {
        tw::Screen::setSize(1024, 768);
        auto* camObj = e.createObject("Main Camera");
        camObj->transform().setLocalPosition({0, 0, -10});
        camera = camObj->addComponent<tw::Camera>();
    }
    ~InputTest() override { tw::Screen::setSize(1024, 768); }

    /** An object with a box collider of the given size and a journal tagged with its name. */
    tw::GameObject* box(const std::string& name, tw::Vec3 pos, tw::Vec2 size = {1, 1}) {
        auto* o = e.createObject(name);
        o->transform().setLocalPosition(pos);
        o->addComponent<tw::BoxCollider2D>()->size = size;
        listen(o);
        return o;
    }
    PointerLog* listen(tw::GameObject* o) {
        auto* l = o->addComponent<PointerLog>();
        l->events = &events;
        l->tag = o->name;
        return l;
    }
    /** Screen pixel of a world point. */
    static tw::Vec2 px(float x, float y) { return tw::PointerSystem::worldToScreen({x, y, 0}); }
    /** The journal without the start lines. */
    [[nodiscard]] Events pointerEvents() const {
        Events out;
        for (auto& s : events)
            if (s.find(".start@") == std::string::npos) out.push_back(s);
        return out;
    }

    Events events;  // outlives the engine, whose teardown may still reach the journals
    tw::HeadlessRunner run;
    tw::Engine& e = run.engine();
    tw::PointerSystem& pointer = e.system<tw::PointerSystem>();
    tw::Camera* camera = nullptr;
};

}  // namespace twtest
