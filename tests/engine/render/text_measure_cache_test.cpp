// Measuring at many sizes keeps only a bounded number of fonts open; sizes
// whose font was closed measure the same when they come back.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/text_measure.hpp"

namespace {

TEST(TextMeasureCache, SizesMeasureTheSameAfterTheirFontWasClosedAndReopened) {
    if (tw::TextMeasure::fontFile().empty()) GTEST_SKIP() << tw::TextMeasure::missingFontMessage();
    std::map<int, tw::Vec2> first;
    for (int px = 8; px < 208; px += 2) first[px] = tw::TextMeasure::measure("Play all math games", px);
    // Far more sizes than stay open: walking back reopens every one of them.
    for (auto it = first.rbegin(); it != first.rend(); ++it) {
        const tw::Vec2 again = tw::TextMeasure::measure("Play all math games", it->first);
        EXPECT_EQ(again.x, it->second.x) << it->first;
        EXPECT_EQ(again.y, it->second.y) << it->first;
    }
    EXPECT_LT(first[20].x, first[200].x);
}

}  // namespace
