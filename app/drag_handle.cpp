#include "app/drag_handle.hpp"

#include <cmath>

#include "app/resting_place.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"

namespace tapwise {

tw::Vec3 DragHandle::pointerWorld() const {
    const tw::Vec3 at = transform().position();
    auto* cam = tw::Camera::main(engine());
    if (!cam) return at;
    tw::Vec2 screen = engine().system<tw::PointerSystem>().position();
    tw::Vec3 world = cam->screenToWorldPoint({screen.x, screen.y, 0.f});
    world.z = at.z;
    return world;
}

void DragHandle::onPointerDown() {
    if (!draggable) return;
    held_ = true;
    grabbedAt_ = transform().position();
    const tw::Vec3 p = pointerWorld();
    offset_ = keepGrabOffset ? tw::Vec3{grabbedAt_.x - p.x, grabbedAt_.y - p.y, 0.f} : tw::Vec3{};
    if (onGrab) onGrab(*this);
}

void DragHandle::onPointerDrag() {
    if (!held_) return;
    follow();
    if (onDragged) onDragged(*this);
}

void DragHandle::onPointerUp() {
    if (!held_) return;
    held_ = false;
    // Off the edge, or under a button (the ad banner along the bottom, the home button), a finger could
    // not get the piece again: it comes to rest wholly on the board and clear of them.
    if (follows) {
        const tw::Vec3 at = transform().position();
        tw::Vec3 to = resting::restingPlace(gameObject(), grabbedAt_);
        // A piece that moves along one line only (a word card) rests on that line, or where it was grabbed.
        constexpr float kSameLine = 1e-3f;
        if (axis == Axis::VerticalOnly) {
            if (std::fabs(to.x - at.x) < kSameLine)
                to.x = at.x;
            else
                to = grabbedAt_;
        } else if (axis == Axis::HorizontalOnly) {
            if (std::fabs(to.y - at.y) < kSameLine)
                to.y = at.y;
            else
                to = grabbedAt_;
        }
        transform().setPosition(to);
    }
    if (onRelease) onRelease(*this);
}

void DragHandle::follow() {
    if (!follows) return;
    const tw::Vec3 at = transform().position();
    const tw::Vec3 p = pointerWorld();
    tw::Vec3 to{p.x + offset_.x, p.y + offset_.y, at.z};
    if (axis == Axis::VerticalOnly) to.x = at.x;
    if (axis == Axis::HorizontalOnly) to.y = at.y;
    transform().setPosition(to);
}

}  // namespace tapwise
