#include "engine/render/screen.hpp"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {
// One window per process; the back end (or a test) keeps it up to date.
int screenWidth = 1024;
int screenHeight = 768;
float aspectOfBoard = 0.f;
}  // namespace

int Screen::width() {
    return screenWidth;
}
int Screen::height() {
    return screenHeight;
}

void Screen::setSize(int w, int h) {
    // A minimised window reports 0; a negative size is never real.
    screenWidth = std::max(w, 0);
    screenHeight = std::max(h, 0);
}

void Screen::setBoardAspect(float aspect) {
    aspectOfBoard = std::isfinite(aspect) && aspect > 0 ? aspect : 0.f;
}

float Screen::boardAspect() {
    return aspectOfBoard;
}

PixelRect Screen::board() {
    return fit(screenWidth, screenHeight, aspectOfBoard);
}

PixelRect Screen::fit(int w, int h, float aspect) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (!(std::isfinite(aspect) && aspect > 0) || w == 0 || h == 0) return {0, 0, fw, fh};
    // Whole pixels, so the board's edges (and the bars) are sharp; the odd pixel goes to the right or bottom.
    if (fw / fh > aspect) {
        const float bw = std::min(fw, std::round(fh * aspect));
        return {std::floor((fw - bw) / 2), 0, bw, fh};
    }
    const float bh = std::min(fh, std::round(fw / aspect));
    return {0, std::floor((fh - bh) / 2), fw, bh};
}

}  // namespace tw
