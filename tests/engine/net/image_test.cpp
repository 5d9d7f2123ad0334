// Picture decode and encode: PNG and JPEG in, RGBA8 out, PNG back; caps and broken data.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <string>
#include <vector>

#include "engine/net/image.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/test_images.hpp"

using namespace tw;

namespace {

// Width and height are compared as well as the bytes, because a 2 x 6 and a 3 x 4 picture hold
// equally many bytes. The `id` is left out, so two separate pictures with equal content count as
// the same here.
bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

// The PNG part can compare against the source pattern because PNG is lossless. JPEG is not, so
// there the reference is what the JPEG decoded to, and the test asks only that storing it as PNG
// loses nothing further.
TEST(Image, PngRoundTripsExactlyAndJpegSurvivesBeingStoredAsPng) {
    const Image src = nettest::patternImage(7, 5, 3);
    auto png = encodePng(src);
    ASSERT_TRUE(png);
    DecodedImage back = decodeImage(*png);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(samePixels(*back.image, src));
    // Equal pixels do not mean an equal id: each decode has to hand out a picture of its own.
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
    // Starting at 3 and stepping by 4 visits the alpha bytes only. JPEG carries no alpha, so the
    // decoder has to fill in 255, and the PNG copy has to keep it.
    for (size_t i = 3; i < reread.image->rgba.size(); i += 4) ASSERT_EQ(reread.image->rgba[i], 255);
}

/** A kind of PNG file: its colour type, bit depth, transparency and interlacing. */
struct PngKind {
    // Shown as the trace of a failing case, so it should tell the kinds apart.
    const char* what;
    int type;
    // Bits per sample, not per pixel: RGBA at 16 takes 64 bits a pixel.
    int depth;
    bool interlaced = false;
    int transparency = 0;  // 0 none; 1 a tRNS colour key (one value), or for a palette one clear entry; 2 a
                           // palette of many alpha values
};

// Samples stored per pixel in the file, which is not the channel count after decoding: a palette
// pixel is a single index, though it decodes to four bytes. `writePng` sizes and fills its rows by
// this number.
int channelsOf(int type) {
    switch (type) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

/** The sample of channel `c` at (x, y): a few values over the whole range, so a colour key meets some pixels.
 */
unsigned sampleAt(const PngKind& k, int x, int y, int c) {
    // An index has to stay inside the palette that `writePng` stores: two entries at depth 1, four
    // at greater depths. At (3, 1) the sum is 5, which gives index 1 in both cases.
    if (k.type == PNG_COLOR_TYPE_PALETTE) return static_cast<unsigned>(x + 2 * y) % (k.depth == 1 ? 2u : 4u);
    // The largest value the depth can hold. The next line picks 0, 1, 2 or 3 thirds of it: 0, 85,
    // 170, 255 at 8 bits and 0, 5, 10, 15 at 4 bits. At 1 bit the division rounds down, so only
    // the last of the four steps gives 1.
    const unsigned top = (1u << k.depth) - 1;
    return static_cast<unsigned>((x + 3 * y + 5 * c) % 4) * top / 3;
}

/** A small PNG of that kind, written by libpng itself; empty when libpng refused the kind. */
std::string writePng(const PngKind& k, int w, int h) {
    // With no error handlers passed, libpng reports a fatal error by jumping to the `setjmp` point
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The bytes live on the heap behind a pointer that does not change after `setjmp`, so the
    // pointer is still valid after a jump back and the error branch can delete the string. Both
    // ways out of the function have to free it.
    auto* out = new std::string;
    const int channels = channelsOf(k.type);
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        // Rows are packed, and their bit count is rounded up to whole bytes: 13 pixels of 1 bit
        // take 2 bytes, 13 of 4 bits take 7. The zero fill matters, because samples narrower than
        // a byte are ORed in.
        row.assign((static_cast<size_t>(w) * static_cast<size_t>(channels * k.depth) + 7) / 8, 0);
        // The position in the row counted in bits. It moves on by one depth per sample, across
        // channels and pixels alike.
        size_t bit = 0;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c, bit += static_cast<size_t>(k.depth)) {
                const unsigned v = sampleAt(k, x, y, c);
                // PNG stores 16-bit samples with the high byte first, whatever the machine's own
                // order.
                if (k.depth == 16) {
                    row[bit / 8] = static_cast<png_byte>(v >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(v);
                } else {
                    // The leftmost sample sits in the highest bits of its byte. At depth 2 the
                    // third sample has `bit` 4, so it shifts by 8 - 2 - 4 = 2. At depth 8 the
                    // shift is 0 and the sample fills the byte.
                    row[bit / 8] |= static_cast<png_byte>(v << (8 - k.depth - static_cast<int>(bit % 8)));
                }
            }
    }
    // These point into `rows`, which must not be resized from here on. Both vectors are built
    // before `setjmp`, so a jump back does not skip their destructors.
    std::vector<png_bytep> rowPointers;
    for (auto& r : rows) rowPointers.push_back(r.data());
    // The direct call returns 0 and goes on. An error in a later libpng call comes back here with
    // a nonzero value, and the empty string tells the caller that the kind was refused.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        delete out;
        return {};
    }
    png_set_write_fn(
        png, out,
        [](png_structp p, png_bytep d, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(d), n);
        },
        nullptr);
    // The header comes first: depth and colour type decide how libpng checks the palette and
    // transparency set below.
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), k.depth, k.type,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{200, 10, 30}, {0, 120, 250}, {40, 220, 90}, {255, 255, 255}};
    png_byte alphas[4] = {0, 255, 255, 255};
    if (k.type == PNG_COLOR_TYPE_PALETTE) {
        // A 1-bit index can name only two colours, so the palette is cut to two entries there.
        png_set_PLTE(png, info, palette, k.depth == 1 ? 2 : 4);
        // Mode 1 leaves only entry 0 clear. Mode 2 gives the alphas 0, 128, 7 and 255, so partial
        // transparency is covered too.
        if (k.transparency == 2) alphas[1] = 128, alphas[2] = 7;
        if (k.transparency != 0) png_set_tRNS(png, info, alphas, k.depth == 1 ? 2 : 4, nullptr);
    } else if (k.transparency != 0) {
        // The key is the colour of the top left pixel, so at least one pixel is sure to match it.
        // For 8-bit RGB that is (0, 85, 170), for 8-bit grey it is 0. Filling all the fields
        // serves both colour types, as libpng reads those that fit the type.
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(sampleAt(k, 0, 0, 0));
        key.red = static_cast<png_uint_16>(sampleAt(k, 0, 0, 0));
        key.green = static_cast<png_uint_16>(sampleAt(k, 0, 0, 1));
        key.blue = static_cast<png_uint_16>(sampleAt(k, 0, 0, 2));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Palette and transparency must be set by now, since this call writes the chunks that precede
    // the pixels.
    png_write_info(png, info);
    // Handing over the whole picture lets libpng make the seven Adam7 passes itself when the kind
    // is interlaced.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::string bytes = std::move(*out);
    delete out;
    return bytes;
}

/** What SDL_image makes of the bytes, as RGBA8: the decoder the app used for PNG before. */
std::vector<uint8_t> sdlImagePixels(const std::string& bytes) {
    // The stream reads straight from `bytes` without copying, so the string has to outlive it.
    // `IMG_LoadPNG_RW` leaves the stream open, hence the close after it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return {};
    // `SDL_PIXELFORMAT_RGBA32` means the bytes R, G, B, A in memory order on any machine, the
    // layout `Image::rgba` is compared in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    std::vector<uint8_t> out;
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so rows are found by pitch, and only the `w * 4` bytes of
        // pixels are copied.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(Image, EveryKindOfPngDecodesToTheRgbaItAlwaysDid) {
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA of 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16},
        {"RGB with a clear colour", PNG_COLOR_TYPE_RGB, 8, false, 1},
        {"grey of 1 bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey of 4 bits", PNG_COLOR_TYPE_GRAY, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey of 16 bits", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey and alpha of 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"palette of 1 bit", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette of 2 bits", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette with one clear entry", PNG_COLOR_TYPE_PALETTE, 8, false, 1},
        {"palette with many alphas", PNG_COLOR_TYPE_PALETTE, 8, false, 2},
        {"interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"interlaced palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4, true, 2},
        {"interlaced grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, true},
    };
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.what);
        // A width of 13 makes rows of 1, 2 and 4-bit single-channel samples end inside a byte, and
        // 13 x 7 is large enough for each Adam7 pass to hold pixels.
        const std::string bytes = writePng(k, 13, 7);
        ASSERT_FALSE(bytes.empty());
        const std::vector<uint8_t> before = sdlImagePixels(bytes);
        // 364 bytes. An empty or short reference stops the test here, so a failure of SDL_image is
        // not taken for one of `decodeImage`.
        ASSERT_EQ(before.size(), 13u * 7u * 4u);
        const DecodedImage d = decodeImage(bytes);
        ASSERT_TRUE(d) << d.error;
        EXPECT_EQ(d.image->width, 13);
        EXPECT_EQ(d.image->height, 7);
        EXPECT_EQ(d.image->rgba, before);
    }

    // A grey picture with one clear grey: that grey, and only it, is transparent.
    const PngKind grey{"grey with a clear grey", PNG_COLOR_TYPE_GRAY, 8, false, 1};
    // This kind is checked against `sampleAt` instead of SDL_image. The key is 0, so (4, 0), whose
    // sample is 0, must be clear, while (1, 0) with 85 must stay opaque.
    const DecodedImage d = decodeImage(writePng(grey, 13, 7));
    ASSERT_TRUE(d) << d.error;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const uint8_t* p = d.image->pixel(x, y);
            const unsigned v = sampleAt(grey, x, y, 0);
            EXPECT_EQ(p[0], v);
            EXPECT_EQ(p[1], v);
            EXPECT_EQ(p[2], v);
            EXPECT_EQ(p[3], v == sampleAt(grey, 0, 0, 0) ? 0 : 255) << x << "," << y;
        }
}

TEST(Image, BrokenOrOversizedDataIsAnErrorNeverAPicture) {
    const std::string png = nettest::pngBytes(nettest::patternImage(32, 32, 1));
    const std::string jpeg = nettest::jpegBytes(nettest::patternImage(32, 32, 1, true));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    std::string badCrc = png;
    // The signature takes 8 bytes, the chunk length and type 4 each and the IHDR data 13, so the
    // checksum starts at byte 29. XOR with a nonzero value is sure to change the byte.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);  // inside IHDR's checksum
    std::string zeroWide = png;
    // Width is the big-endian number in bytes 16 to 19, height the one in 20 to 23. The checksum
    // is not brought up to date, so the expected messages also show that the size is judged before
    // libpng checks the header.
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    std::string huge = png;  // claims 65536 x 65536: refused from the header, no pixel memory taken
    huge[16] = huge[20] = 0;
    // The second-highest byte counts in steps of 65536, so a 1 there with the other three at 0 is
    // 65536.
    huge[17] = huge[21] = 1;
    huge[18] = huge[19] = huge[22] = huge[23] = 0;

    std::string badDataCrc = png;  // the last byte of the first IDAT chunk's checksum
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length is the four bytes before its type. Reading the low two is enough as long as
    // the chunk is shorter than 65536 bytes.
    const size_t idatLength =
        static_cast<unsigned char>(png[idat - 2]) * 256u + static_cast<unsigned char>(png[idat - 1]);
    // From the type name, 4 bytes skip the name, `idatLength` skips the data and 3 more reach the
    // last checksum byte.
    badDataCrc[idat + 4 + idatLength + 3] = static_cast<char>(badDataCrc[idat + 4 + idatLength + 3] ^ 0x55);

    // The cuts fall at chunk borders: 8 bytes are the bare signature, so the header check fails,
    // while 33 bytes include all of IHDR, so the failure comes later, from libpng. The 4097 cases
    // are one pixel over the default limit on one side.
    struct Case {
        std::string name;
        std::string bytes;
        std::string said;  // in the error, when the decoder gave a reason of its own
    } cases[] = {
        {"empty", "", "No picture data"},
        {"text", "<html>not a picture</html>", "Not a PNG or JPEG picture"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00", "Not a PNG or JPEG picture"},
        {"png signature only", png.substr(0, 8), "Picture header is broken"},
        {"png header only", png.substr(0, 33), "PNG does not decode: libpng error: "},
        {"truncated png", png.substr(0, png.size() / 2), "PNG does not decode: libpng error: "},
        {"png with a bad checksum", badCrc, "PNG does not decode: libpng error: IHDR: CRC error"},
        {"png with a bad data checksum", badDataCrc, "PNG does not decode: libpng error: IDAT: CRC error"},
        {"png of width 0", zeroWide, "Picture header is broken"},
        {"png of 65536 x 65536", huge, "over the limit"},
        {"jpeg marker only", jpeg.substr(0, 3), ""},
        {"jpeg cut before its frame header", jpeg.substr(0, 20), ""},
        {"wide png", nettest::pngBytes(nettest::patternImage(4097, 1)), "over the limit"},
        {"tall png", nettest::pngBytes(nettest::patternImage(1, 4097)), "over the limit"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        DecodedImage d = decodeImage(c.bytes);
        // libpng prints its messages to stderr by default, so an empty capture shows that the
        // decoder keeps them out of there.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(d) << c.name;
        EXPECT_EQ(d.image, nullptr) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
        EXPECT_NE(d.error.find(c.said), std::string::npos) << c.name << ": " << d.error;
        EXPECT_EQ(err, "") << c.name << ": the reason is in the result, for a log line that names the file";
    }
    // The limits themselves are fine, and can be set lower.
    EXPECT_TRUE(decodeImage(nettest::pngBytes(nettest::patternImage(4096, 1))));
    // The limit is inclusive: 32 pixels fail against 31, and pass against 32 on the next line.
    EXPECT_FALSE(decodeImage(png, ImageLimits{.maxWidth = 31, .maxHeight = 4096}));
    EXPECT_TRUE(decodeImage(jpeg, ImageLimits{.maxWidth = 32, .maxHeight = 32}));
}

TEST(Image, EncodeRefusesInconsistentPictures) {
    Image empty;
    EXPECT_FALSE(encodePng(empty));
    Image shortRows = Image::blank(4, 4);
    // The size still says 4 x 4, which needs 64 bytes, but only 10 are left. Encoding by the size
    // alone would read past the end of the buffer.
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
    // 150 pixels make 1.5 units, so a sprite has 100 pixels to the unit.
    EXPECT_FLOAT_EQ(s->size().x, 1.5f);
    EXPECT_FLOAT_EQ(s->size().y, 0.5f);
    // This compares pointers: the sprite shares the picture and does not copy it.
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
        // The smaller of the two side ratios scales both sides. For 4096 x 1024 in 1880 x 1400
        // that is 1880 / 4096, which gives a height of 470; for 300 x 50 in 200 x 200 the height
        // 33.3 becomes 33.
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

    // The box is 2 x 2, but the proportions are kept, so the result is 2 x 1.
    const Image out = scaleDown(img, {2, 2});
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    ASSERT_TRUE(out.valid());
    EXPECT_NE(out.id, img.id) << "a new picture";
    const uint8_t* left = out.pixel(0, 0);
    const uint8_t* right = out.pixel(1, 0);
    // (100 + 100 + 255 + 255) / 4 is 177.5, which has to round up to 178.
    EXPECT_EQ((std::array<int, 4>{left[0], left[1], left[2], left[3]}),
              (std::array<int, 4>{178, 178, 178, 255}));
    // Alpha is the plain mean, 255 / 4 = 63.75, rounded to 64. Colour is weighted by alpha, so
    // only the red pixel counts; a plain mean would give a red of 64 and a blue of 191, a blue
    // fringe around cut-out shapes.
    EXPECT_EQ((std::array<int, 4>{right[0], right[1], right[2], right[3]}),
              (std::array<int, 4>{255, 0, 0, 64}));

    // A picture that fits is the same picture; an invalid one gives nothing.
    const Image same = scaleDown(img, {4, 2});
    // The id is kept too, unlike after a real scaling, where it must differ.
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

    // Two kinds of bound work side by side: the `max` fields refuse a picture, the `fit` fields
    // shrink it.
    ImageLimits limits;
    limits.fitWidth = 280;
    limits.fitHeight = 280;
    const DecodedImage small = decodeImage(png, limits);
    ASSERT_TRUE(small) << small.error;
    // The width sets the scale: 280 / 1000 = 0.28, and 400 x 0.28 = 112.
    EXPECT_EQ((ImageSize{small.image->width, small.image->height}), (ImageSize{280, 112}));
    EXPECT_TRUE(small.image->valid());
    // However the decoder arrives at the smaller picture, each byte has to match what `scaleDown`
    // makes of the full one.
    EXPECT_TRUE(samePixels(*small.image, scaleDown(src, {280, 280})))
        << "the same as scaling the whole picture";

    const DecodedImage fromJpeg = decodeImage(jpeg, limits);
    ASSERT_TRUE(fromJpeg) << fromJpeg.error;
    // Only the size is checked for JPEG, since its lossy pixels cannot be held against the source
    // pattern.
    EXPECT_EQ((ImageSize{fromJpeg.image->width, fromJpeg.image->height}), (ImageSize{280, 112}));

    // A box larger than the picture changes nothing; the hard limit still refuses from the header.
    limits.fitWidth = limits.fitHeight = 2000;
    const DecodedImage whole = decodeImage(png, limits);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(samePixels(*whole.image, src));
    limits.maxWidth = 999;
    const DecodedImage refused = decodeImage(png, limits);
    EXPECT_FALSE(refused);
    // The message gives the picture's own size and both limits; the 4096 is the default height
    // limit, which this test leaves as it is.
    EXPECT_EQ(refused.error, "Picture of 1000 x 400 is over the limit of 999 x 4096");
}

}  // namespace
