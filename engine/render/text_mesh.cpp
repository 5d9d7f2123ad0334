/*
 * Works out at which size world text is drawn and how much room it takes, by converting font sizes
 * to whole pixels and asking TextMeasure for the extent. textSize() goes through pixelSize() and
 * effectiveFontSize(), so with autoSize it reports the shrunken size. The last shrink result is
 * remembered in fit_, a mutable member that const calls write.
 */
#include "engine/render/text_mesh.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/text_measure.hpp"

namespace tw {
namespace {

constexpr float kPixelsPerUnit = 100.f;
constexpr float kPixelsPerFontSize = 10.f;  // fontSize 10 is one world unit tall
constexpr int kMaxPixels = 1000;

int toPixels(float fontSize) {
    if (!std::isfinite(fontSize)) return 1;
    return std::clamp(static_cast<int>(std::lround(fontSize * kPixelsPerFontSize)), 1, kMaxPixels);
}

}  // namespace

float TextMesh::effectiveFontSize() const {
    const bool box = rectSize.x > 0 || rectSize.y > 0;
    if (!autoSize || !box || text.empty()) return fontSize;
    if (fit_.valid && fit_.text == text && fit_.font == font && fit_.fontSize == fontSize &&
        fit_.fontSizeMin == fontSizeMin && fit_.rectSize == rectSize)
        return fit_.result;

    auto fits = [&](int px) {
        Vec2 sz = TextMeasure::measure(text, px, font) * (1.f / kPixelsPerUnit);
        return (rectSize.x <= 0 || sz.x <= rectSize.x) && (rectSize.y <= 0 || sz.y <= rectSize.y);
    };
    const int maxPx = toPixels(fontSize);
    // A fontSizeMin above fontSize is lowered to it, so the search cannot start with lo above hi.
    const int minPx = std::min(toPixels(fontSizeMin), maxPx);
    float result;
    if (fits(maxPx)) {
        result = fontSize;
    } else {
        // Largest fitting size in [minPx, maxPx): text grows with its size, so bisect.
        int lo = minPx, hi = maxPx;  // answer in [lo, hi); hi does not fit
        if (!fits(lo)) {
            hi = lo;
        } else {
            // lo fits and hi does not, throughout. With lo 10, hi 100 and 42 the largest fit, mid
            // goes 55, 32, 43, 37, 40, 41, 42, and the result is 4.2.
            while (hi - lo > 1) {
                int mid = lo + (hi - lo) / 2;
                (fits(mid) ? lo : hi) = mid;
            }
        }
        result = static_cast<float>(lo) / kPixelsPerFontSize;
    }
    fit_ = {text, font, fontSize, fontSizeMin, rectSize, result, true};
    return result;
}

int TextMesh::pixelSize() const {
    return toPixels(effectiveFontSize());
}

Vec2 TextMesh::textSize() const {
    if (text.empty()) return {0, 0};
    return TextMeasure::measure(text, pixelSize(), font) * (1.f / kPixelsPerUnit);
}

}  // namespace tw
