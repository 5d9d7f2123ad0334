#pragma once
#include "engine/core/engine.hpp"

namespace tw {

/**
 * Orthographic camera looking along +z from its position, so a lower z is
 * nearer to it: `orthographicSize` is half the board's height in world
 * units (the board fills the window unless the app fixed its shape, see
 * Screen), the object's rotation is not used. The first enabled camera on an
 * active object is the main one. A zero-sized screen never yields a
 * singular projection (conversions return the camera position).
 */
class Camera : public Component {
  public:
    float orthographicSize = 5.f;
    Color background = Color::bytes(135, 206, 250);

    /** The main camera of the current engine, or nullptr when the open scene has none. */
    [[nodiscard]] static Camera* main();
    /** The main camera of a given engine: the first enabled camera on an active object, in creation order. */
    [[nodiscard]] static Camera* main(const Engine& engine);

    /** Screen pixels (origin top-left, y down) at a depth in front of the camera -> world point (y up). */
    [[nodiscard]] Vec3 screenToWorldPoint(Vec3 screen) const;
    /** World point -> screen pixels (origin top-left, y down); z is the depth. */
    [[nodiscard]] Vec3 worldToScreenPoint(Vec3 world) const;
    /** World units per screen pixel (0 when the screen has no height). */
    [[nodiscard]] float unitsPerPixel() const;

    /**
     * The same conversions for a camera given by position and size, on the
     * current Screen. Used where there may be no camera component (the
     * pointer without a main camera converts as a camera at the origin with
     * size 5, the way the draw list paints). Results are always finite.
     */
    [[nodiscard]] static Vec3 screenToWorld(Vec3 screen, Vec3 cameraPosition, float orthographicSize);
    [[nodiscard]] static Vec3 worldToScreen(Vec3 world, Vec3 cameraPosition, float orthographicSize);
    [[nodiscard]] static float unitsPerPixel(float orthographicSize);
};

}  // namespace tw
