// Text sizes from the real font (Andika through fontconfig), and world
// text: fontSize 10 is one unit tall, autoSize shrinks to fit its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/core/log.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/render/text_mesh.hpp"

using namespace tw;

namespace {

// Checks TextMeasure at plain pixel sizes first, then compares TextMesh with it, so expected sizes
// come from the installed font and not from written-down numbers. The mesh tests rest on one
// conversion: fontSize 10 is 100 pixels and 100 pixels are one world unit, so fontSizeMin 2 is 20
// pixels. They create a label in a HeadlessRunner and read sizes straight after setting fields,
// with no frame in between. Font look-ups last for the whole process, which matters to the
// fallback test.
class TextTest : public ::testing::Test {
  protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests may take a font
    // file for granted.
    void SetUp() override {
        if (TextMeasure::fontFile().empty()) GTEST_SKIP() << TextMeasure::missingFontMessage();
    }
};

TEST_F(TextTest, FindsTheDefaultFontFile) {
    const std::string file = TextMeasure::fontFile();
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ(TextMeasure::fontFile("Andika"), file);
    // The search covers the whole path and minds case, so a folder named Andika would satisfy it
    // as well.
    EXPECT_NE(file.find("Andika"), std::string::npos)
        << "Andika is not installed: " << TextMeasure::missingFontMessage();
}

TEST_F(TextTest, MeasuresGrowWithLengthAndPixelSize) {
    float lastWidth = 0;
    std::string text;
    for (const char* piece : {"a", "b", "c", " ", "Hello", "ü", "1234"}) {
        // The pieces add up: "a", "ab", "abc", "abc " and so on. The fourth step adds a single
        // blank, so a trailing blank must count towards the width.
        text += piece;
        SCOPED_TRACE(text);
        Vec2 s = TextMeasure::measure(text, 40);
        EXPECT_GT(s.x, lastWidth);
        EXPECT_GT(s.y, 30.f);
        EXPECT_LT(s.y, 80.f);
        lastWidth = s.x;
    }
    const Vec2 small = TextMeasure::measure("Addition", 20), large = TextMeasure::measure("Addition", 60);
    // Three times the pixel size should give about three times the extent; 2.5 leaves room for
    // rounding to whole pixels.
    EXPECT_GT(large.x, 2.5f * small.x);
    EXPECT_GT(large.y, 2.5f * small.y);
}

TEST_F(TextTest, LinesEmptyTextAndBadSizes) {
    const Vec2 one = TextMeasure::measure("wide line", 30);
    const Vec2 two = TextMeasure::measure("wide line\nab", 30);
    EXPECT_EQ(two.x, one.x);  // as wide as the widest line
    EXPECT_GT(two.y, 1.5f * one.y);
    // The carriage return adds neither width nor a line.
    EXPECT_EQ(TextMeasure::measure("wide line\r\nab", 30), two);

    const Vec2 empty = TextMeasure::measure("", 30);
    EXPECT_EQ(empty.x, 0.f);
    // Empty text has no width but keeps the height of one line, so a caller can still lay out a
    // blank line.
    EXPECT_EQ(empty.y, one.y);
    EXPECT_EQ(TextMeasure::measure("abc", 0), Vec2(0, 0));
    EXPECT_EQ(TextMeasure::measure("abc", -4), Vec2(0, 0));
    EXPECT_GT(TextMeasure::measure("abc", 1'000'000).x, 0.f);  // clamped, not refused
    EXPECT_GT(TextMeasure::measure("\xff\xfe broken utf-8", 30).x, 0.f);
    // The explicit length 9 keeps the NUL and the letters behind it in the string; built from the
    // literal alone it would be just "ab".
    const std::string withNul("ab\0cdefgh", 9);
    EXPECT_EQ(TextMeasure::measure(withNul, 30), TextMeasure::measure("ab", 30));
}

TEST_F(TextTest, UnknownFontFallsBackOnceWithAMessage) {
    LogCapture logs;
    static int run = 0;  // a fresh name each run: font look-ups are cached for the process
    const std::string name = "No Such Font Family " + std::to_string(++run);
    const std::string file = TextMeasure::fontFile(name);
    EXPECT_FALSE(file.empty());
    EXPECT_GT(TextMeasure::measure("abc", 30, name).x, 0.f);
    // The name is used twice above, by fontFile and by measure, yet the message may appear once.
    // The capture has to exist before the first look-up to see it.
    EXPECT_EQ(logs.count("Font \"" + name + "\" not found"), 1);
    EXPECT_NE(TextMeasure::missingFontMessage().find("fonts-sil-andika"), std::string::npos);
}

TEST_F(TextTest, TextMeshSizeIsTheMeasureInWorldUnits) {
    HeadlessRunner run;
    auto* t = run.engine().createObject("label")->addComponent<TextMesh>();
    t->text = "Addition";
    t->fontSize = 10;
    EXPECT_EQ(t->pixelSize(), 100);
    const Vec2 px = TextMeasure::measure("Addition", 100);
    EXPECT_FLOAT_EQ(t->textSize().x, px.x / 100);
    EXPECT_FLOAT_EQ(t->textSize().y, px.y / 100);
    EXPECT_GT(t->textSize().y, 0.9f);  // about one unit tall
    t->text.clear();
    // Unlike TextMeasure, which gives "" a line's height, an empty mesh has no size at all.
    EXPECT_EQ(t->textSize(), Vec2(0, 0));
}

// The fitted size is the largest whole pixel size that fits, whatever the search measures on its way: a
// plain scan from the top tells what it must be.
TEST_F(TextTest, AutoSizeIsTheLargestPixelSizeThatFits) {
    HeadlessRunner run;
    auto* t = run.engine().createObject("label")->addComponent<TextMesh>();
    t->fontSize = 10;    // 100 px
    t->fontSizeMin = 2;  // 20 px
    t->autoSize = true;
    const char* texts[] = {"7", "Put these words in order", "12 + 35 = ?", "two\nlines", "WWWWWW"};
    const float widths[] = {0, 0.3f, 0.9f, 1.7f, 2.6f, 4.1f, 7.3f};
    const float heights[] = {0, 0.35f, 0.8f, 1.3f};
    for (const char* text : texts)
        for (float w : widths)
            for (float h : heights) {
                // A side of 0 sets no limit, so 0 x 0 is no box; the next test covers that case.
                if (w == 0 && h == 0) continue;
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(w) + " x " + std::to_string(h));
                t->text = text;
                t->rectSize = {w, h};
                // Stays at 20, the minimum in pixels, when the scan finds no size that fits.
                int expected = 20;
                for (int px = 100; px >= 20; --px) {
                    const Vec2 sz = TextMeasure::measure(text, px) * 0.01f;
                    if ((w <= 0 || sz.x <= w) && (h <= 0 || sz.y <= h)) {
                        expected = px;
                        break;
                    }
                }
                EXPECT_EQ(t->pixelSize(), expected);
            }
}

TEST_F(TextTest, AutoSizeShrinksToFitItsBox) {
    HeadlessRunner run;
    auto* t = run.engine().createObject("label")->addComponent<TextMesh>();
    t->text = "Put these words in order";
    t->fontSize = 10;
    t->fontSizeMin = 2;
    t->autoSize = true;
    // Width in world units at the full 100 pixels; the boxes below are derived from it, so they
    // suit whatever font is in use.
    const float fullWidth = TextMeasure::measure(t->text, 100).x / 100;

    struct Case {
        const char* name;
        Vec2 box;
        bool shrinks;
    } cases[] = {
        {"no box", {0, 0}, false},
        {"roomy", {fullWidth + 1, 5}, false},
        {"half as wide", {fullWidth / 2, 0}, true},
        {"low", {0, 0.5f}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->rectSize = c.box;
        const float size = t->effectiveFontSize();
        if (!c.shrinks) {
            EXPECT_EQ(size, 10.f);
            continue;
        }
        EXPECT_LT(size, 10.f);
        EXPECT_GE(size, 2.f);
        const Vec2 fitted = t->textSize();
        if (c.box.x > 0) {
            EXPECT_LE(fitted.x, c.box.x);
        }
        if (c.box.y > 0) {
            EXPECT_LE(fitted.y, c.box.y);
        }
        // One pixel larger would no longer fit.
        const Vec2 bigger = TextMeasure::measure(t->text, t->pixelSize() + 1) * 0.01f;
        // Either side may be the tight one: the width for "half as wide", the height for "low".
        EXPECT_TRUE((c.box.x > 0 && bigger.x > c.box.x) || (c.box.y > 0 && bigger.y > c.box.y));
    }
    t->rectSize = {0.1f, 0.1f};  // nothing fits: the minimum
    EXPECT_EQ(t->effectiveFontSize(), 2.f);
    t->autoSize = false;
    EXPECT_EQ(t->effectiveFontSize(), 10.f);
    t->autoSize = true;
    t->text = "";
    // The box is still 0.1 x 0.1 here, but empty text has nothing to fit and keeps the full size.
    EXPECT_EQ(t->effectiveFontSize(), 10.f);
}

}  // namespace
