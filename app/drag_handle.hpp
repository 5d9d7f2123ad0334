#pragma once
#include <functional>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The one drag of the app, on the engine's press / drag / release capture:
 * a press on the object's collider grabs it, the object follows the pointer
 * every frame while it is held (also once the pointer has left the
 * collider, since the capture keeps the pressed object), and the release
 * calls onRelease wherever the pointer is. Clock hands, punctuation marks,
 * letter tiles, word cards and stickers are thin faces of this one class.
 *
 * Positions are world points of the main camera at the object's own depth
 * (z is kept). With keepGrabOffset the point grabbed stays under the
 * pointer; without it the object's centre jumps to the pointer. An axis can
 * be locked so the object moves only along the other. With follows off the
 * object stays put and the face reads pointerWorld() itself (a clock hand
 * turns towards the pointer instead of moving). A moving object let go
 * comes to rest where a finger can get it again before onRelease runs:
 * wholly on the board and clear of the buttons and the ad banner (see
 * resting::restingPlace; back where it was grabbed when nothing nearer is
 * clear).
 */
class DragHandle : public tw::Component {
  public:
    enum class Axis { Free, VerticalOnly, HorizontalOnly };

    Axis axis = Axis::Free;
    bool keepGrabOffset = true;
    /** Whether the object moves with the pointer while held. */
    bool follows = true;
    /** While false, presses are ignored (the object is not grabbed). */
    bool draggable = true;

    /** Called on the press that grabbed the object. */
    std::function<void(DragHandle&)> onGrab;
    /** Called every frame while held, after the object followed. */
    std::function<void(DragHandle&)> onDragged;
    /** Called on the release of a grab, wherever the pointer is. */
    std::function<void(DragHandle&)> onRelease;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    /** A handle that cannot be grabbed lets a press reach what lies under it. */
    [[nodiscard]] bool reactsToPointer() const override { return draggable; }

    /** Whether the object is held right now. */
    [[nodiscard]] bool held() const { return held_; }
    /** The pointer as a world point at the object's depth. */
    [[nodiscard]] tw::Vec3 pointerWorld() const;
    /** Where the object was when it was grabbed. */
    [[nodiscard]] tw::Vec3 grabbedAt() const { return grabbedAt_; }

  private:
    void follow();

    bool held_ = false;
    tw::Vec3 offset_{};
    tw::Vec3 grabbedAt_{};
};

}  // namespace tapwise
