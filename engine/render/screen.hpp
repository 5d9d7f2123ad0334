#pragma once

namespace tw {

/**
 * The window's drawable size in pixels; set by the back end (headless: 1024 x
 * 768 unless a test changes it). Either side may be 0 while the window is
 * minimised; a negative size is stored as 0.
 */
class Screen {
  public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    static void setSize(int w, int h);
};

}  // namespace tw
