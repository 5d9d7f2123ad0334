#pragma once

namespace tw {

/** A rectangle in window pixels: left and top edge (y down), width and height. */
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const PixelRect&) const = default;
};

/**
 * The window's drawable size in pixels; set by the back end (headless: 1024 x
 * 768 unless a test changes it). Either side may be 0 while the window is
 * minimised; a negative size is stored as 0.
 *
 * The app may fix the shape of its board (width over height): then cameras
 * and screen canvases show the board whole in any window, as large as it
 * fits and centred, and the rest of the window is bars (top and bottom in a
 * window narrower than the board, left and right in a wider one). Pointer
 * positions stay window pixels; the conversions go through the same fit. With
 * no shape set (the default) the board is the whole window.
 */
class Screen {
  public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    static void setSize(int w, int h);

    /** Fixes the board's width / height (0, or anything not a positive number: the whole window). */
    static void setBoardAspect(float aspect);
    [[nodiscard]] static float boardAspect();
    /** Where the board lies in the window now. */
    [[nodiscard]] static PixelRect board();
    /**
     * The largest rectangle of `aspect` (width / height) centred in a w x h
     * area, in whole pixels; the whole area when aspect is not positive. The
     * one rule the camera, the canvases and the painter share.
     */
    [[nodiscard]] static PixelRect fit(int w, int h, float aspect);
};

}  // namespace tw
