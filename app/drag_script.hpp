#pragma once
#include "app/drag_handle.hpp"

namespace tapwise {

/**
 * What a DragScript reports its releases to. The punctuation game on
 * "GameManager" implements it; the handle finds it there by this interface,
 * so the handle (and the sticker screen that reuses it) knows nothing of the
 * games.
 */
class MarkDropTarget {
  public:
    virtual ~MarkDropTarget() = default;
    /** The copy whose handle has spriteNumber `num` was let go where it now is. */
    virtual void dropPunctuation(int num) = 0;
};

/**
 * The drag handle of the punctuation marks and the stickers: a DragHandle
 * that keeps the grab offset and follows the pointer every frame while held
 * (the object is moved in world space, keeping its depth, whatever its
 * parent). On release it writes "sticker placed" to the debug log and then,
 * when "GameManager" carried a MarkDropTarget when the handle started,
 * reports dropPunctuation(spriteNumber) to it, inside the release callback.
 * The handle never moves the object back; where it ends up is the target's
 * business (or nobody's, on the sticker screen).
 *
 * The object needs a 2D collider for the press to reach it. A press and a
 * release with no drag between count as a drop where the object lies.
 */
class DragScript : public DragHandle {
  public:
    /** Set by the owner, passed on at release: a mark copy's slot index, a sticker's sprite index. */
    int spriteNumber = 0;

    /** Finds "GameManager" and its MarkDropTarget, once; without either the handle only logs. */
    void start() override;
    /** Lets go (and calls onRelease when the owner set one), logs, then reports the drop. */
    void onPointerUp() override;

    /** The target found at start; nullptr when there is none (the sticker screen) or it went. */
    [[nodiscard]] MarkDropTarget* dropTarget() const;
    /** "GameManager" as found at start; empty in a scene without it. */
    [[nodiscard]] tw::GameObject* gameManager() const { return gameManager_.get(); }

  private:
    tw::Handle<tw::GameObject> gameManager_;
    /** The component that implements the target (its lifetime is the handle's check). */
    tw::Handle<tw::Component> punctuation_;
};

}  // namespace tapwise
