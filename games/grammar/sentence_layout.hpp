#pragma once
#include <vector>

#include "engine/core/math.hpp"

namespace tapwise {

/**
 * The two-line layout the sentence games share, in the group's pixels
 * (origin at its centre, y up). A word's position is the left end of its
 * text at mid height. Every word adds its width + kGap to its line's sum,
 * marks and the last word included; the group is as wide as the wider sum.
 * Each line starts near the left edge (-W/2 + kMargin) and every further word
 * follows the one before it after kGap, except a mark, which is glued to it.
 */
struct SentenceLayout {
    static constexpr float kGap = 20.f;
    static constexpr float kMargin = 10.f;
    static constexpr float kTopY = 100.f;
    static constexpr float kBottomY = 26.f;

    /** Where a line's first word goes when the bottom line is not strictly wider than the top one. */
    enum class BottomStart {
        /** -W/2 + 20 unless the bottom line is strictly wider (then -W/2 + 10): the word-class games. */
        InsetUnlessWider,
        /** Always -W/2 + 10: the punctuation game. */
        AtMargin,
    };

    /** Words 0 .. topCount - 1 make the top line. */
    int topCount = 0;
    float topSum = 0, bottomSum = 0;
    /** The group's width: the larger sum (the top one when equal). */
    float width = 0;
    /** One position per word. */
    std::vector<tw::Vec2> positions;

    /** n/2 words on top for an even n, (n + 1)/2 for an odd one. */
    [[nodiscard]] static int topLineCount(int n) { return n % 2 == 0 ? n / 2 : (n + 1) / 2; }

    /**
     * Lays out words of these widths on two lines split after `topCount`
     * words; isMark tells the words glued to the one before them.
     */
    [[nodiscard]] static SentenceLayout lay(const std::vector<float>& widths, const std::vector<bool>& isMark,
                                            int topCount, BottomStart bottomStart);
};

}  // namespace tapwise
