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

    auto sizeAt = [&](int px) { return TextMeasure::measure(text, px, font) * (1.f / kPixelsPerUnit); };
    auto fitsSize = [&](Vec2 sz) {
        return (rectSize.x <= 0 || sz.x <= rectSize.x) && (rectSize.y <= 0 || sz.y <= rectSize.y);
    };
    auto fits = [&](int px) { return fitsSize(sizeAt(px)); };
    const int maxPx = toPixels(fontSize);
    const int minPx = std::min(toPixels(fontSizeMin), maxPx);
    const Vec2 full = sizeAt(maxPx);
    float result;
    if (fitsSize(full)) {
        result = fontSize;
    } else if (minPx >= maxPx) {
        result = static_cast<float>(minPx) / kPixelsPerFontSize;
    } else {
        // The largest fitting size in [minPx, maxPx), minPx when none fits. Text grows with its size, so
        // the boundary is found from a first guess (text is about as wide as its size) by steps that
        // double, then halved: every size measured resizes the face and shapes the text, so few and nearby
        // ones.
        float ratio = 1.f;
        if (rectSize.x > 0 && full.x > 0) ratio = std::min(ratio, rectSize.x / full.x);
        if (rectSize.y > 0 && full.y > 0) ratio = std::min(ratio, rectSize.y / full.y);
        const float estimate = std::floor(static_cast<float>(maxPx) * ratio);
        int lo = minPx - 1, hi = maxPx;  // lo fits (or is below the range), hi does not
        const int guess =
            std::clamp(std::isfinite(estimate) ? static_cast<int>(estimate) : minPx, minPx, maxPx - 1);
        if (fits(guess)) {
            lo = guess;
            for (int step = 1; lo + step < hi; step *= 2) {
                if (!fits(lo + step)) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
        } else {
            hi = guess;
            for (int step = 1; hi - step > lo; step *= 2) {
                if (fits(hi - step)) {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        }
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        result = static_cast<float>(std::max(lo, minPx)) / kPixelsPerFontSize;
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
