// Picture decode and encode: PNG and JPEG in, RGBA8 out, PNG back; caps and broken data.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/net/image.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/test_images.hpp"

using namespace tw;

namespace {

bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

TEST(Image, PngRoundTripsExactlyAndJpegSurvivesBeingStoredAsPng) {
    const Image src = nettest::patternImage(7, 5, 3);
    auto png = encodePng(src);
    ASSERT_TRUE(png);
    DecodedImage back = decodeImage(*png);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(samePixels(*back.image, src));
    EXPECT_NE(back.image->id, src.id);

    // What a downloaded JPEG decodes to is what its PNG copy decodes to, pixel for pixel.
    const std::string jpeg = nettest::jpegBytes(nettest::patternImage(16, 12, 5, true));
    ASSERT_FALSE(jpeg.empty());
    DecodedImage fromJpeg = decodeImage(jpeg);
    ASSERT_TRUE(fromJpeg) << fromJpeg.error;
    EXPECT_EQ(fromJpeg.image->width, 16);
    EXPECT_EQ(fromJpeg.image->height, 12);
    auto stored = encodePng(*fromJpeg.image);
    ASSERT_TRUE(stored);
    DecodedImage reread = decodeImage(*stored);
    ASSERT_TRUE(reread) << reread.error;
    EXPECT_TRUE(samePixels(*reread.image, *fromJpeg.image));
    for (size_t i = 3; i < reread.image->rgba.size(); i += 4) ASSERT_EQ(reread.image->rgba[i], 255);
}

TEST(Image, BrokenOrOversizedDataIsAnErrorNeverAPicture) {
    const std::string png = nettest::pngBytes(nettest::patternImage(32, 32, 1));
    const std::string jpeg = nettest::jpegBytes(nettest::patternImage(32, 32, 1, true));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    std::string badCrc = png;
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);  // inside IHDR's checksum
    std::string zeroWide = png;
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    std::string huge = png;  // claims 65536 x 65536: refused from the header, no pixel memory taken
    huge[16] = huge[20] = 0;
    huge[17] = huge[21] = 1;
    huge[18] = huge[19] = huge[22] = huge[23] = 0;

    struct Case {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "<html>not a picture</html>"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00"},
        {"png signature only", png.substr(0, 8)},
        {"png header only", png.substr(0, 33)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png with a bad checksum", badCrc},
        {"png of width 0", zeroWide},
        {"png of 65536 x 65536", huge},
        {"jpeg marker only", jpeg.substr(0, 3)},
        {"jpeg cut before its frame header", jpeg.substr(0, 20)},
        {"wide png", nettest::pngBytes(nettest::patternImage(4097, 1))},
        {"tall png", nettest::pngBytes(nettest::patternImage(1, 4097))},
    };
    for (const auto& c : cases) {
        DecodedImage d = decodeImage(c.bytes);
        EXPECT_FALSE(d) << c.name;
        EXPECT_EQ(d.image, nullptr) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
    }
    // The limits themselves are fine, and can be set lower.
    EXPECT_TRUE(decodeImage(nettest::pngBytes(nettest::patternImage(4096, 1))));
    EXPECT_FALSE(decodeImage(png, ImageLimits{.maxWidth = 31, .maxHeight = 4096}));
    EXPECT_TRUE(decodeImage(jpeg, ImageLimits{.maxWidth = 32, .maxHeight = 32}));
}

TEST(Image, EncodeRefusesInconsistentPictures) {
    Image empty;
    EXPECT_FALSE(encodePng(empty));
    Image shortRows = Image::blank(4, 4);
    shortRows.rgba.resize(10);
    EXPECT_FALSE(encodePng(shortRows));
    EXPECT_TRUE(encodePng(Image::blank(1, 1)));
}

TEST(Image, ASpriteFromAWholePictureIsCentredAtItsPixelSize) {
    auto img = std::make_shared<const Image>(nettest::patternImage(150, 50));
    SpritePtr s = Sprite::fromImage(img);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pixelWidth, 150);
    EXPECT_EQ(s->pixelHeight, 50);
    EXPECT_FLOAT_EQ(s->size().x, 1.5f);
    EXPECT_FLOAT_EQ(s->size().y, 0.5f);
    EXPECT_EQ(s->image, img);
    EXPECT_TRUE(s->path.empty());
    EXPECT_EQ(Sprite::fromImage(nullptr), nullptr);
    EXPECT_EQ(Sprite::fromImage(std::make_shared<const Image>()), nullptr);
}

TEST(Image, FitWithinKeepsProportionsAndNeverGrows) {
    struct Case {
        ImageSize size, box, want;
    } cases[] = {
        {{4096, 4096}, {280, 280}, {280, 280}},     // square into square
        {{4096, 1024}, {1880, 1400}, {1880, 470}},  // the width limits
        {{1024, 4096}, {1880, 1400}, {350, 1400}},  // the height limits
        {{100, 50}, {200, 200}, {100, 50}},         // fits already: never scaled up
        {{300, 50}, {200, 200}, {200, 33}},         // one side over
        {{1, 4096}, {192, 192}, {1, 192}},          // a side never drops below 1
        {{5000, 1}, {10, 10}, {10, 1}},
        {{640, 480}, {0, 0}, {640, 480}},  // no box: as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " in " +
                     std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
        EXPECT_EQ(fitWithin(c.size, c.box), c.want);
    }
}

TEST(Image, ScalingDownAveragesTheCoveredPixelsWeightedByAlpha) {
    // 4 x 2 into 2 x 1: each new pixel is one 2 x 2 block.
    Image img = Image::blank(4, 2);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = img.pixel(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    // Left block: opaque, two greys and two whites.
    set(0, 0, 100, 100, 100, 255), set(1, 0, 100, 100, 100, 255);
    set(0, 1, 255, 255, 255, 255), set(1, 1, 255, 255, 255, 255);
    // Right block: one opaque red, three fully transparent blues that must lend no colour.
    set(2, 0, 255, 0, 0, 255), set(3, 0, 0, 0, 255, 0);
    set(2, 1, 0, 0, 255, 0), set(3, 1, 0, 0, 255, 0);

    const Image out = scaleDown(img, {2, 2});
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    ASSERT_TRUE(out.valid());
    EXPECT_NE(out.id, img.id) << "a new picture";
    const uint8_t* left = out.pixel(0, 0);
    const uint8_t* right = out.pixel(1, 0);
    EXPECT_EQ((std::array<int, 4>{left[0], left[1], left[2], left[3]}),
              (std::array<int, 4>{178, 178, 178, 255}));
    EXPECT_EQ((std::array<int, 4>{right[0], right[1], right[2], right[3]}),
              (std::array<int, 4>{255, 0, 0, 64}));

    // A picture that fits is the same picture; an invalid one gives nothing.
    const Image same = scaleDown(img, {4, 2});
    EXPECT_EQ(same.id, img.id);
    EXPECT_TRUE(samePixels(same, img));
    EXPECT_FALSE(scaleDown(Image{}, {8, 8}).valid());
}

TEST(Image, DecodingToABoxGivesThePictureScaledDownAndNoLarger) {
    const Image src = nettest::patternImage(1000, 400, 9);
    const std::string png = nettest::pngBytes(src);
    const std::string jpeg = nettest::jpegBytes(nettest::patternImage(1000, 400, 9, true));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    ImageLimits limits;
    limits.fitWidth = 280;
    limits.fitHeight = 280;
    const DecodedImage small = decodeImage(png, limits);
    ASSERT_TRUE(small) << small.error;
    EXPECT_EQ((ImageSize{small.image->width, small.image->height}), (ImageSize{280, 112}));
    EXPECT_TRUE(small.image->valid());
    EXPECT_TRUE(samePixels(*small.image, scaleDown(src, {280, 280})))
        << "the same as scaling the whole picture";

    const DecodedImage fromJpeg = decodeImage(jpeg, limits);
    ASSERT_TRUE(fromJpeg) << fromJpeg.error;
    EXPECT_EQ((ImageSize{fromJpeg.image->width, fromJpeg.image->height}), (ImageSize{280, 112}));

    // A box larger than the picture changes nothing; the hard limit still refuses from the header.
    limits.fitWidth = limits.fitHeight = 2000;
    const DecodedImage whole = decodeImage(png, limits);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(samePixels(*whole.image, src));
    limits.maxWidth = 999;
    const DecodedImage refused = decodeImage(png, limits);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, "Picture of 1000 x 400 is over the limit of 999 x 4096");
}

}  // namespace
