#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/text_mesh.hpp"

namespace tw {

struct Image;

/**
 * One thing to paint. World items are in world units (the back end maps
 * them through the main camera); screen items (the interface canvas) are
 * in pixels, origin top-left.
 *
 * Sprite: a picture by resource path (or the decoded picture `pixels`)
 * filling `size`, tinted by `color`.
 * Rect: a filled rectangle (a sprite with no file). Text: `text` at
 * `pixelSize` (the object's scale already applied) aligned inside the box
 * `size`. Particle: `image` tinted by `color`, or a plain filled square
 * when `image` is empty. Items with alpha 0 are listed all the same: they
 * are invisible but keep their place, and the list does not change when
 * something merely fades out.
 */
struct DrawItem {
    enum class Kind { Sprite, Text, Rect, Particle };
    Kind kind = Kind::Sprite;
    bool screenSpace = false;
    std::string image;                    // sprite resource path; empty for a plain rectangle or text
    std::shared_ptr<const Image> pixels;  // Sprite only: a picture in memory, painted instead of a path
    std::string text;                     // Text only
    std::string font;                     // Text only; empty: default font
    int pixelSize = 0;                    // Text only: font height in pixels at 100 px per unit
    TextAlign align = TextAlign::Center;
    Vec3 position;          // centre
    Vec2 size;              // full width and height (world units or pixels)
    float rotation = 0;     // degrees, counter-clockwise
    bool mirrored = false;  // Sprite: drawn flipped left-right (a negative x scale); size stays positive
    Color color;
    int sortingOrder = 0;
    float depth = 0;     // world z; farther (larger z) is painted first
    int64_t serial = 0;  // creation order of the source, the last tie-break
};

/**
 * What one frame paints, in painting order: world items by sorting order,
 * then farther (larger z) first, then creation order; interface items after
 * them in the order their producer gave. The camera fields come from the
 * main camera (the defaults when there is none).
 */
struct DrawList {
    std::vector<DrawItem> items;
    Color background = Color::bytes(135, 206, 250);
    float cameraSize = 5.f;
    Vec3 cameraPosition;
    /** The board's width / height (see Screen): world items are painted onto it, nothing outside it. */
    float boardAspect = 0.f;
    /** Changes whenever the list differs from the previous frame's (the back end repaints only then). */
    uint64_t version = 0;
};

}  // namespace tw
