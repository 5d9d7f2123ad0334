// Measuring keeps one face open per font file whatever the number of sizes
// asked for, and a face moved from size to size measures exactly as one
// opened at that size, so layouts do not depend on what was measured before.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/text_measure.hpp"

namespace {

class TextMeasureCache : public ::testing::Test {
  protected:
    void SetUp() override {
        if (tw::TextMeasure::fontFile().empty()) GTEST_SKIP() << tw::TextMeasure::missingFontMessage();
    }
};

TEST_F(TextMeasureCache, ManySizesKeepOneFacePerFontFile) {
    (void)tw::TextMeasure::measure("Telling time", 30);
    const size_t faces = tw::TextMeasure::openFaces();
    EXPECT_GE(faces, 1u);
    // As fitting texts to their boxes and painting them at stepped sizes do through hours of play.
    for (int px = 1; px <= 1000; px += 3) {
        (void)tw::TextMeasure::measure("Telling time", px);
        tw::TextMeasure::withFont({}, 1001 - px, [](TTF_Font* f) { EXPECT_NE(f, nullptr); });
    }
    EXPECT_EQ(tw::TextMeasure::openFaces(), faces);
}

TEST_F(TextMeasureCache, SizesMeasureAsAFaceOpenedAtThatSize) {
    // Sizes far apart in turn, so every measurement moves the shared face; texts new to the measurement
    // store, so each is measured by the face and not answered from earlier results.
    std::vector<int> order;
    for (int lo = 6, hi = 240; lo <= hi; lo += 3, hi -= 5) order.insert(order.end(), {lo, hi});
    const std::string file = tw::TextMeasure::fontFile();
    const std::vector<std::string> texts = {"Quarter past seven", "AV To Wa ffi", "12:45 $3.50", "Größe ñ"};
    std::map<std::pair<std::string, int>, tw::Vec2> first;
    for (int px : order)
        for (const auto& text : texts) {
            const tw::Vec2 measured = tw::TextMeasure::measure(text, px);
            first[{text, px}] = measured;
            TTF_Font* fresh = TTF_OpenFont(file.c_str(), px);
            ASSERT_NE(fresh, nullptr) << px;
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(fresh, text.c_str(), &w, &h), 0);
            EXPECT_EQ(measured.x, static_cast<float>(w)) << text << " at " << px;
            EXPECT_EQ(measured.y, static_cast<float>(TTF_FontHeight(fresh))) << text << " at " << px;
            TTF_CloseFont(fresh);
        }
    // And the same when asked again, in the other order.
    for (auto it = first.rbegin(); it != first.rend(); ++it) {
        const tw::Vec2 again = tw::TextMeasure::measure(it->first.first, it->first.second);
        EXPECT_EQ(again.x, it->second.x) << it->first.first << " at " << it->first.second;
        EXPECT_EQ(again.y, it->second.y) << it->first.first << " at " << it->first.second;
    }
    EXPECT_LT(first[std::make_pair(texts[0], 6)].x, first[std::make_pair(texts[0], 240)].x);
}

}  // namespace
