#pragma once
#include <memory>
#include <string>

#include "engine/core/engine.hpp"

namespace tw {

struct Image;

/**
 * A picture loaded by resource path ("sprites/ui/play"), or made from a
 * decoded picture in memory (a download). For a path only its size is read
 * here (from the SVG's width/height or the PNG header); the back end loads
 * the pixels. 100 pixels make one world unit, pivot at the centre.
 */
struct Sprite {
    std::string path;
    int pixelWidth = 0, pixelHeight = 0;
    float pixelsPerUnit = 100.f;
    /** The pixels of a sprite made from a picture in memory; empty for one loaded by path. */
    std::shared_ptr<const Image> image;

    /** Loaded by resource path; nullptr (and one log line) when missing. Cached by path. */
    [[nodiscard]] static std::shared_ptr<const Sprite> load(std::string_view path);
    /**
     * The whole of a decoded picture, from (0, 0) to its width and height,
     * pivot at the centre; nullptr for no picture or an empty one.
     */
    [[nodiscard]] static std::shared_ptr<const Sprite> fromImage(std::shared_ptr<const Image> image);
    /** A sprite with no file, drawn as a filled rectangle (tests, plain panels). */
    [[nodiscard]] static std::shared_ptr<const Sprite> solid(int pixelWidth, int pixelHeight);
    /**
     * The sprite's own name: the last part of its resource path, without the
     * folders ("sprites/words/pictures/apple" -> "apple"); empty for a solid one.
     */
    [[nodiscard]] std::string name() const;
    /** Whether it shows a picture (by path or from memory); one with neither paints a plain rectangle. */
    [[nodiscard]] bool hasPicture() const { return !path.empty() || image != nullptr; }
    /** Size in world units before the object's scale. */
    [[nodiscard]] Vec2 size() const {
        return {static_cast<float>(pixelWidth) / pixelsPerUnit,
                static_cast<float>(pixelHeight) / pixelsPerUnit};
    }
};
using SpritePtr = std::shared_ptr<const Sprite>;

/** Draws a sprite at its object's transform. Alpha 0 is invisible but still hit-testable. */
class SpriteRenderer : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    int sortingOrder = 0;

    /** Size in world units before the object's scale (0 x 0 with no sprite). */
    [[nodiscard]] Vec2 localSize() const { return sprite ? sprite->size() : Vec2{0, 0}; }
    /** Axis-aligned world bounds: centre and full size, readable at once after sprite or scale change. */
    struct Bounds {
        Vec3 center;
        Vec2 size;
        [[nodiscard]] Vec2 min() const { return {center.x - size.x / 2, center.y - size.y / 2}; }
        [[nodiscard]] Vec2 max() const { return {center.x + size.x / 2, center.y + size.y / 2}; }
    };
    [[nodiscard]] Bounds bounds() const;
};

}  // namespace tw
