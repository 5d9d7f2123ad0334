#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tw {

enum class TextAlign { Left, Center, Right };

/**
 * Text drawn in the world at its object's transform. fontSize 10 is one
 * world unit tall. With autoSize the size shrinks (down to fontSizeMin) so
 * the text fits rectSize; rectSize {0,0} means no box.
 */
class TextMesh : public Component {
  public:
    std::string text;
    Color color = Color::black();
    float fontSize = 10.f;
    bool autoSize = false;
    float fontSizeMin = 1.f;
    Vec2 rectSize{0, 0};
    TextAlign alignment = TextAlign::Center;
    int sortingOrder = 0;
    std::string font;  // fontconfig name; empty: the app's default font

    /**
     * The font size actually drawn: fontSize, or with autoSize and a box the
     * largest size down to fontSizeMin (in steps of one pixel, 0.1) at which
     * the text fits the box; fontSizeMin when even that does not fit.
     */
    [[nodiscard]] float effectiveFontSize() const;
    /** The pixel size text is drawn and measured at: effectiveFontSize() x 10, at least 1. */
    [[nodiscard]] int pixelSize() const;
    /** Size of the text in world units before the object's scale (100 pixels per unit). */
    [[nodiscard]] Vec2 textSize() const;

  private:
    // The last autoSize answer and what it was computed from (texts are drawn every frame).
    struct Fit {
        std::string text, font;
        float fontSize = 0, fontSizeMin = 0;
        Vec2 rectSize;
        float result = 0;
        bool valid = false;
    };
    mutable Fit fit_;
};

}  // namespace tw
