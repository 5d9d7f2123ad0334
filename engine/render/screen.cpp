#include "engine/render/screen.hpp"

#include <algorithm>

namespace tw {
namespace {
// One window per process; the back end (or a test) keeps it up to date.
int screenWidth = 1024;
int screenHeight = 768;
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

}  // namespace tw
