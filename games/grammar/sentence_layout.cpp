/*
 * Turns measured word widths into two lines of positions. A first pass sums each line, and a
 * second places the words from left to right, since the left edge is known only once the wider sum
 * is.
 */
#include "games/grammar/sentence_layout.hpp"

#include <algorithm>

namespace tapwise {

SentenceLayout SentenceLayout::lay(const std::vector<float>& widths, const std::vector<bool>& isMark,
                                   int topCount, BottomStart bottomStart) {
    SentenceLayout out;
    const int n = static_cast<int>(widths.size());
    out.topCount = std::clamp(topCount, 0, n);
    for (int i = 0; i < n; ++i) (i < out.topCount ? out.topSum : out.bottomSum) += widths[i] + kGap;
    out.width = std::max(out.topSum, out.bottomSum);

    const auto mark = [&](int i) { return i < static_cast<int>(isMark.size()) && isMark[i]; };
    const float left = -out.width / 2;
    float bottomStartX = left + kMargin;
    // Equal sums take the inset too: 300 and 300 start the bottom line at -130, while 300 over 320
    // starts it at -150.
    if (bottomStart == BottomStart::InsetUnlessWider && !(out.bottomSum > out.topSum))
        bottomStartX = left + kGap;

    out.positions.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const bool top = i < out.topCount;
        const bool first = i == 0 || i == out.topCount;
        float x = top ? left + kMargin : bottomStartX;
        if (!first) {
            const tw::Vec2 before = out.positions[static_cast<size_t>(i - 1)];
            // After a word at -140 that is 50 wide, a word goes to -70 but a mark to -90.
            x = before.x + widths[static_cast<size_t>(i - 1)] + (mark(i) ? 0.f : kGap);
        }
        out.positions[static_cast<size_t>(i)] = {x, top ? kTopY : kBottomY};
    }
    return out;
}

}  // namespace tapwise
