#pragma once
#include "engine/core/engine.hpp"

namespace tw {

/**
 * Base of the 2D colliders: only enabled colliders on active objects that
 * are not marked for destroy are hit. The shape lies in the object's own
 * space (offset and size before the object's world transform), so rotation,
 * scale and every parent apply; z plays no part in the test.
 */
class Collider2D : public Component {
  public:
    Vec2 offset{0, 0};
    /** Whether a world point (x-y) lies inside, through the object's full world transform. */
    [[nodiscard]] virtual bool contains(Vec2 world) const = 0;
    /** Whether the pointer can reach this collider now: enabled, on an active object not marked for destroy.
     */
    [[nodiscard]] bool hittable() const;
    /** The shape's centre in world space (the offset through the object's transform). */
    [[nodiscard]] Vec3 worldCenter() const;
};

/**
 * A box in the object's own space, edges included. Added to an object that
 * already has a sprite (a SpriteRenderer before it with a sprite set) it
 * takes the sprite's size at creation, unless a size other than 1 x 1 was
 * set before then; otherwise it keeps 1 x 1 until set. A sprite given later
 * does not resize it.
 */
class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    void awake() override;
    [[nodiscard]] bool contains(Vec2 world) const override;
};

/**
 * A circle in the object's own space, the edge included; it stays round,
 * its radius scaled by the larger of the object's world x and y scales.
 * Takes half the larger side of an existing sprite at creation, the way
 * the box takes its size (the default radius is 0.5).
 */
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    void awake() override;
    [[nodiscard]] bool contains(Vec2 world) const override;
};

}  // namespace tw
