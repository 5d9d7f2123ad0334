// Picture decode and encode: PNG and JPEG in, RGBA8 out, PNG back; caps and broken data.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/image.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/test_images.hpp"

using namespace tw;

namespace {

// Sends small generated pictures through encodePng and decodeImage and compares what comes back,
// then feeds decodeImage damaged bytes that must end in an error. Size and raw bytes decide
// equality here; the id is left out because a decoded copy gets a different one from its source.
// The last test hands a picture to Sprite::fromImage and checks how its pixels become world units.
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
    // Byte 3 of every four is alpha, so starting at 3 and stepping by 4 visits each pixel's alpha
    // once: 16 x 12 pixels make 768 bytes and 192 checks. JPEG carries no alpha, so each must be
    // opaque.
    for (size_t i = 3; i < reread.image->rgba.size(); i += 4) ASSERT_EQ(reread.image->rgba[i], 255);
}

TEST(Image, BrokenOrOversizedDataIsAnErrorNeverAPicture) {
    const std::string png = nettest::pngBytes(nettest::patternImage(32, 32, 1));
    const std::string jpeg = nettest::jpegBytes(nettest::patternImage(32, 32, 1, true));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    std::string badCrc = png;
    // The 8-byte signature, 4 length bytes, 4 type bytes and 13 data bytes put the checksum at 29
    // to 32. XOR with a non-zero value is certain to change the byte.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);  // inside IHDR's checksum
    std::string zeroWide = png;
    // IHDR stores the width in bytes 16 to 19 and the height in 20 to 23, most significant byte
    // first.
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    std::string huge = png;  // claims 65536 x 65536: refused from the header, no pixel memory taken
    // Both fields become 00 01 00 00, which is 65536.
    huge[16] = huge[20] = 0;
    huge[17] = huge[21] = 1;
    huge[18] = huge[19] = huge[22] = huge[23] = 0;

    // The cuts follow the PNG layout: 8 bytes are the signature alone, and 33 add the complete
    // 25-byte IHDR chunk.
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
        // A failed decode has to be consistent in all three ways: false as a condition, no image,
        // and a text that says why.
        EXPECT_EQ(d.image, nullptr) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
    }
    // The limits themselves are fine, and can be set lower.
    EXPECT_TRUE(decodeImage(nettest::pngBytes(nettest::patternImage(4096, 1))));
    // The picture is 32 wide, so a limit of 31 refuses it, while the 32 x 32 limit below accepts
    // the same size: limits are inclusive.
    EXPECT_FALSE(decodeImage(png, ImageLimits{.maxWidth = 31, .maxHeight = 4096}));
    EXPECT_TRUE(decodeImage(jpeg, ImageLimits{.maxWidth = 32, .maxHeight = 32}));
}

TEST(Image, EncodeRefusesInconsistentPictures) {
    Image empty;
    EXPECT_FALSE(encodePng(empty));
    Image shortRows = Image::blank(4, 4);
    // A 4 x 4 RGBA picture needs 64 bytes; with 10 the size and the buffer disagree.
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
    // 100 pixels make one world unit, so 150 x 50 pixels give 1.5 x 0.5.
    EXPECT_FLOAT_EQ(s->size().x, 1.5f);
    EXPECT_FLOAT_EQ(s->size().y, 0.5f);
    // The sprite shares the caller's image and does not copy it.
    EXPECT_EQ(s->image, img);
    EXPECT_TRUE(s->path.empty());
    EXPECT_EQ(Sprite::fromImage(nullptr), nullptr);
    // A picture without pixels is treated like a null one: no sprite at all.
    EXPECT_EQ(Sprite::fromImage(std::make_shared<const Image>()), nullptr);
}

}  // namespace
