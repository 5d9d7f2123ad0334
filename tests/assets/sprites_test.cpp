// The SVG sprites: sized in px (100 px = 1 world unit), limited to what the
// built-in SVG rasteriser draws, present for every screen, and copied into data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first root is the source tree the sprites are kept in, the second the build's output. The
// second test compares them file by file, so it needs a finished build.
const fs::path kSprites = fs::path(TAPWISE_SOURCE_DIR) / "resources/sprites";
const fs::path kData = fs::path(TAPWISE_BINARY_DIR) / "data";

// Binary mode hands over the bytes as they are, which the comparison of copies below needs. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of the walk is unspecified, which does no harm since each file is judged alone. A
// missing folder throws, and the test then fails.
std::vector<fs::path> svgFiles() {
    std::vector<fs::path> out;
    for (const auto& f : fs::recursive_directory_iterator(kSprites))
        if (f.is_regular_file() && f.path().extension() == ".svg") out.push_back(f.path());
    return out;
}

TEST(Sprites, EverySvgHasPixelSizeAndOnlyDrawableElements) {
    const auto files = svgFiles();
    // With no files the loop below would check nothing and pass.
    ASSERT_FALSE(files.empty());
    // The match ends at the first '>', so the size is looked for in the opening tag alone and a
    // width on some inner shape cannot stand in for it.
    const std::regex root(R"(<svg\b[^>]*>)");
    // The leading \s keeps stroke-width="2px" from counting as a width. Group 1 is the number
    // without its unit: width="120.5px" gives 120.5, while width="120" does not match.
    const std::regex width(R"(\swidth="(\d+(\.\d+)?)px")"), height(R"(\sheight="(\d+(\.\d+)?)px")");
    // Text needs a font the rasteriser does not have; the rest it ignores or draws wrongly.
    const char* unsupported[] = {"<text", "<tspan",    "<image",   "<use",           "<filter", "filter=",
                                 "<mask", "<clipPath", "<pattern", "<foreignObject", "<style",  "xlink:href"};
    for (const auto& f : files) {
        const std::string svg = readFile(f);
        const auto name = fs::relative(f, kSprites).string();
        std::smatch tag;
        ASSERT_TRUE(std::regex_search(svg, tag, root)) << name << ": no <svg> element";
        // The matches w and h point into the string they searched, so the tag is kept in a named
        // variable that outlives them.
        const std::string svgTag = tag.str();
        std::smatch w, h;
        EXPECT_TRUE(std::regex_search(svgTag, w, width)) << name << ": <svg> needs width=\"Npx\"";
        EXPECT_TRUE(std::regex_search(svgTag, h, height)) << name << ": <svg> needs height=\"Npx\"";
        // Without a match group 1 is empty and std::stod would throw, ending the test before the
        // remaining files are looked at.
        if (!w.empty() && !h.empty()) {
            EXPECT_GT(std::stod(w[1]), 0) << name;
            EXPECT_GT(std::stod(h[1]), 0) << name;
        }
        for (const char* bad : unsupported)
            EXPECT_EQ(svg.find(bad), std::string::npos) << name << " uses " << bad;
        EXPECT_NE(svg.find("</svg>"), std::string::npos) << name << ": not closed";
        // Gradient stops in plain numbers count as pixels for the rasteriser; use percentages.
        const std::regex gradientUnits(R"(<linearGradient[^>]*\s[xy][12]="[0-9.]+")");
        // A value of digits and dots up to the closing quote is refused: x2="1" matches, x2="100%"
        // does not because of the percent sign.
        EXPECT_FALSE(std::regex_search(svg, gradientUnits)) << name << ": gradient coordinates need %";
    }
}

TEST(Sprites, TheScreensHaveTheirSprites) {
    // Names are relative to the sprite folder and lack the ending; the loop adds ".svg" for both
    // trees.
    const char* required[] = {"ui/title",
                              "ui/play",
                              "ui/home",
                              "ui/category-button",
                              "ui/button",
                              "board/gameboard",
                              "board/background",
                              "mascot/idle",
                              "mascot/yes",
                              "mascot/no",
                              "categories/multiplication",
                              "categories/bubbles",
                              "categories/money",
                              "categories/add-subtract",
                              "categories/tenses",
                              "categories/place-value",
                              "categories/parts-of-speech",
                              "categories/spelling",
                              "categories/punctuation",
                              "categories/synonyms-antonyms",
                              "categories/time",
                              "categories/alphabet",
                              "categories/play-all",
                              "particles/confetti",
                              "particles/drop",
                              "particles/star",
                              "parent/icon-stickers",
                              "stickers/board",
                              "stickers/tray",
                              "stickers/hint-card"};
    for (const char* r : required) {
        EXPECT_TRUE(fs::is_regular_file(kSprites / (std::string(r) + ".svg"))) << "missing sprite " << r;
        const fs::path built = kData / "sprites" / (std::string(r) + ".svg");
        EXPECT_TRUE(fs::is_regular_file(built)) << "not copied into data/: " << r;
        // A missing copy has been reported just above; comparing it as well would add a misleading
        // "stale" failure.
        if (fs::is_regular_file(built)) {
            EXPECT_EQ(readFile(built), readFile(kSprites / (std::string(r) + ".svg")))
                << r << " is stale in data/";
        }
    }
}

}  // namespace
