#include "engine/net/image.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/core/log.hpp"

namespace tw {
namespace {

enum class Format { Unknown, Png, Jpeg };

// A known format with found still false means the signature matched but no size could be read;
// decodeImage words its error by that difference.
struct HeaderSize {
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0;
    bool found = false;
};

// Each byte is widened before the shift, so a first byte of 0x80 or more cannot run into the sign
// bit of an int. Bytes 00 00 01 00 give 256.
uint32_t be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint32_t be16(const unsigned char* p) {
    return uint32_t{p[0]} << 8 | uint32_t{p[1]};
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

/** The size a PNG declares in its IHDR chunk, which must come first. */
HeaderSize pngSize(std::string_view b) {
    HeaderSize h;
    h.format = Format::Png;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    // The signature fills bytes 0 to 7, then come chunk length (8), type (12), width (16) and
    // height (20), hence at least 24 bytes. The length test must stay first, since it guards the
    // reads after it.
    if (b.size() < 24 || std::memcmp(p + 12, "IHDR", 4) != 0 || be32(p + 8) != 13) return h;
    h.width = be32(p + 16);
    h.height = be32(p + 20);
    h.found = true;
    return h;
}

/** The size in a JPEG's first frame header (SOF0..SOF15 but DHT, JPG and DAC), walking the markers. */
HeaderSize jpegSize(std::string_view b) {
    HeaderSize h;
    h.format = Format::Jpeg;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    // Skips the FF D8 that sniff has already matched.
    size_t i = 2;
    const size_t n = b.size();
    while (i + 1 < n) {
        if (p[i] != 0xff) return h;         // markers must follow each other
        while (i < n && p[i] == 0xff) ++i;  // fill bytes
        if (i >= n) return h;
        const unsigned char marker = p[i++];
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return h;  // end of image or scan data before a frame header
        if (i + 2 > n) return h;
        // The length counts its own two bytes but not the marker, so adding it to i lands on the
        // next marker: i = 4 with length 16 goes to 20. A value below 2 could not even cover the
        // length field.
        const uint32_t len = be16(p + i);
        if (len < 2) return h;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Length (2), precision (1), height (2) and width (2) make the 7 bytes needed. Height
            // comes before width: 00 11 08 02 58 03 20 reads as 800 wide and 600 high.
            if (len < 7 || i + 7 > n) return h;
            h.height = be16(p + i + 3);
            h.width = be16(p + i + 5);
            h.found = true;
            return h;
        }
        // This may step past the end of truncated data; the loop condition then stops the walk and
        // found stays false.
        i += len;
    }
    return h;
}

HeaderSize sniff(std::string_view b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    if (b.size() >= 8 && std::memcmp(p, kPngSignature, 8) == 0) return pngSize(b);
    if (b.size() >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff) return jpegSize(b);
    return {};
}

// Clearing SDL's error after copying it keeps the same text from turning up in a later, unrelated
// message.
std::string sdlError(const char* what) {
    const char* e = IMG_GetError();
    std::string s(what);
    if (e && *e) s += std::string(": ") + e;
    SDL_ClearError();
    return s;
}

/**
 * A PNG being read from memory by libpng, and the first error libpng gave.
 *
 * PNG goes to libpng directly rather than through SDL_image: SDL_image
 * leaves libpng's default handlers in place, which print "libpng error:
 * IDAT: CRC error" straight on stderr (raw, with no file named, from the
 * picture thread) and leave only "Error reading the PNG file." to SDL's
 * error text. With handlers of its own the decoder keeps libpng's words in
 * the result, and the caller, who knows the file, logs them in one line.
 */
struct PngSource {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    char message[128] = {};
};

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

/** A libpng warning leaves a picture that decodes (an odd colour profile, a damaged text chunk): kept quiet.
 */
void pngWarned(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->size - src->at < n) png_error(png, "the data ends early");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

/**
 * Reads a PNG of `width` x `height` (the header's size, already within the
 * limits) as RGBA8 rows into `pixels`; false with the reason in src.message.
 * libpng leaves through longjmp on an error, so what must outlive a jump
 * belongs to the caller and nothing of this frame changes after the setjmp.
 * The pixel memory is taken only once the header has been read whole, so a
 * broken file costs none.
 */
bool readPngRows(PngSource& src, uint32_t width, uint32_t height, std::vector<uint8_t>& pixels,
                 std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngFailed, pngWarned);
    if (!png) {
        std::snprintf(src.message, sizeof src.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(src.message, sizeof src.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
        png_error(png, "the picture's size differs from its header");
    // Every kind of PNG becomes 8-bit RGBA, as the SDL surfaces converted before did: 16-bit samples
    // cut to their high byte, low depths, palettes and grey spread out, transparency as alpha.
    const int type = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparent) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparent) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != row) png_error(png, "the picture does not read as RGBA");
    bool allocated = false;
    try {
        pixels.resize(row * height);
        rows.resize(height);
        allocated = true;
    } catch (const std::bad_alloc&) {
    }
    if (!allocated) png_error(png, "out of memory");
    for (uint32_t y = 0; y < height; ++y) rows[y] = pixels.data() + row * y;
    png_read_image(png, rows.data());
    // What follows the pixels (text, time) is not needed, as before; the pixels are complete here.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

/** A PNG decoded to RGBA8 rows of width * 4 bytes; empty with `error` set when it does not decode. */
std::vector<uint8_t> decodePng(std::string_view bytes, uint32_t width, uint32_t height, std::string& error) {
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    PngSource src;
    src.data = reinterpret_cast<const unsigned char*>(bytes.data());
    src.size = bytes.size();
    if (readPngRows(src, width, height, pixels, rows)) return pixels;
    error = "PNG does not decode: libpng error: " + escapeForLog(src.message);
    return {};
}

/** Collects what SDL writes into a growing string (SDL has no growing memory stream of its own). */
struct StringSink {
    std::string out;

    static size_t write(SDL_RWops* ctx, const void* data, size_t size, size_t num) {
        auto* self = static_cast<StringSink*>(ctx->hidden.unknown.data1);
        const size_t bytes = size * num;
        self->out.append(static_cast<const char*>(data), bytes);
        // SDL2 expects the number of objects written here, not the number of bytes.
        return num;
    }
    static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static Sint64 size(SDL_RWops* ctx) {
        return static_cast<Sint64>(static_cast<StringSink*>(ctx->hidden.unknown.data1)->out.size());
    }
    static Sint64 seek(SDL_RWops* ctx, Sint64 offset, int whence) {
        // Writers only ask where they are; moving back is not supported.
        auto* self = static_cast<StringSink*>(ctx->hidden.unknown.data1);
        const auto end = static_cast<Sint64>(self->out.size());
        // Data is only ever appended, so the position is always the end. With 100 bytes written,
        // RW_SEEK_SET to 100 succeeds and to 0 returns -1.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return end;
        if (whence == RW_SEEK_SET && offset == end) return end;
        return -1;
    }
    static int close(SDL_RWops*) { return 0; }
};

/**
 * Area average of an RGBA32 picture (rows `pitch` bytes apart) into an
 * ow x oh one no larger than it. Every source pixel counts towards exactly
 * one new pixel; colour is averaged premultiplied by alpha.
 */
void boxScale(const uint8_t* src, size_t pitch, int w, int h, uint8_t* dst, int ow, int oh) {
    std::vector<int> xs(static_cast<size_t>(ow) + 1);
    for (int i = 0; i <= ow; ++i)
        xs[static_cast<size_t>(i)] = static_cast<int>(static_cast<int64_t>(i) * w / ow);
    std::vector<uint64_t> acc(static_cast<size_t>(ow) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        const int y0 = static_cast<int>(static_cast<int64_t>(oy) * h / oh);
        const int y1 = static_cast<int>(static_cast<int64_t>(oy + 1) * h / oh);
        std::fill(acc.begin(), acc.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = src + pitch * static_cast<size_t>(y);
            for (int ox = 0; ox < ow; ++ox) {
                uint64_t* a = acc.data() + static_cast<size_t>(ox) * 4;
                for (int x = xs[static_cast<size_t>(ox)]; x < xs[static_cast<size_t>(ox) + 1]; ++x) {
                    const uint8_t* p = row + static_cast<size_t>(x) * 4;
                    const uint32_t alpha = p[3];
                    a[0] += uint32_t{p[0]} * alpha;
                    a[1] += uint32_t{p[1]} * alpha;
                    a[2] += uint32_t{p[2]} * alpha;
                    a[3] += alpha;
                }
            }
        }
        uint8_t* out = dst + static_cast<size_t>(oy) * static_cast<size_t>(ow) * 4;
        for (int ox = 0; ox < ow; ++ox) {
            const uint64_t* a = acc.data() + static_cast<size_t>(ox) * 4;
            uint8_t* q = out + static_cast<size_t>(ox) * 4;
            const auto count =
                static_cast<uint64_t>(y1 - y0) *
                static_cast<uint64_t>(xs[static_cast<size_t>(ox) + 1] - xs[static_cast<size_t>(ox)]);
            if (a[3] == 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((a[c] + a[3] / 2) / a[3]);
            q[3] = static_cast<uint8_t>((a[3] + count / 2) / count);
        }
    }
}

}  // namespace

ImageSize fitWithin(ImageSize size, ImageSize box) {
    if (box.width < 1 || box.height < 1 || size.width < 1 || size.height < 1) return size;
    if (size.width <= box.width && size.height <= box.height) return size;
    const auto w = static_cast<int64_t>(size.width), h = static_cast<int64_t>(size.height);
    const auto bw = static_cast<int64_t>(box.width), bh = static_cast<int64_t>(box.height);
    if (w * bh >= h * bw)  // the width is what limits
        return {box.width, static_cast<int>(std::max<int64_t>(1, h * bw / w))};
    return {static_cast<int>(std::max<int64_t>(1, w * bh / h)), box.height};
}

Image scaleDown(const Image& image, ImageSize box) {
    if (!image.valid()) return {};
    const ImageSize to = fitWithin({image.width, image.height}, box);
    if (to == ImageSize{image.width, image.height}) return image;
    Image out = Image::blank(to.width, to.height);
    boxScale(image.rgba.data(), static_cast<size_t>(image.width) * 4, image.width, image.height,
             out.rgba.data(), to.width, to.height);
    return out;
}

uint64_t Image::nextId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

// A side below 1 yields a default Image that takes no id. The factors are widened before
// multiplying, as 40000 x 40000 x 4 would overflow an int.
Image Image::blank(int width, int height) {
    Image img;
    if (width < 1 || height < 1) return img;
    img.width = width;
    img.height = height;
    img.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    img.id = nextId();
    return img;
}

DecodedImage decodeImage(std::string_view bytes, ImageLimits limits) {
    DecodedImage out;
    if (bytes.empty()) {
        out.error = "No picture data";
        return out;
    }
    const HeaderSize head = sniff(bytes);
    if (head.format == Format::Unknown) {
        out.error = "Not a PNG or JPEG picture";
        return out;
    }
    if (!head.found || head.width == 0 || head.height == 0) {
        out.error = "Picture header is broken";
        return out;
    }
    if (head.width > static_cast<uint32_t>(limits.maxWidth) ||
        head.height > static_cast<uint32_t>(limits.maxHeight)) {
        out.error = "Picture of " + std::to_string(head.width) + " x " + std::to_string(head.height) +
                    " is over the limit of " + std::to_string(limits.maxWidth) + " x " +
                    std::to_string(limits.maxHeight);
        return out;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        out.error = "Picture data too large";
        return out;
    }

    const auto width = static_cast<int>(head.width), height = static_cast<int>(head.height);
    const ImageSize to = fitWithin({width, height}, {limits.fitWidth, limits.fitHeight});
    auto img = std::make_shared<Image>();
    img->width = to.width;
    img->height = to.height;
    img->id = Image::nextId();
    const size_t row = static_cast<size_t>(to.width) * 4;

    if (head.format == Format::Png) {
        std::vector<uint8_t> pixels = decodePng(bytes, head.width, head.height, out.error);
        if (pixels.empty()) return out;
        if (to.width != width || to.height != height) {
            img->rgba.resize(row * static_cast<size_t>(to.height));
            boxScale(pixels.data(), static_cast<size_t>(width) * 4, width, height, img->rgba.data(), to.width,
                     to.height);
        } else {
            img->rgba = std::move(pixels);
        }
        out.image = std::move(img);
        return out;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        out.error = sdlError("Picture could not be read");
        return out;
    }
    SDL_Surface* decoded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) {
        out.error = sdlError("JPEG does not decode");
        return out;
    }
    // The decoder must agree with the header that passed the limits.
    if (decoded->w != width || decoded->h != height) {
        SDL_FreeSurface(decoded);
        out.error = "Picture size differs from its header";
        return out;
    }
    SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
                            ? decoded
                            : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != decoded) SDL_FreeSurface(decoded);
    if (!rgba) {
        out.error = sdlError("Picture could not be converted");
        return out;
    }
    img->rgba.resize(row * static_cast<size_t>(to.height));
    if (SDL_LockSurface(rgba) == 0) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        const auto pitch = static_cast<size_t>(rgba->pitch);
        if (to.width != rgba->w || to.height != rgba->h) {
            // Straight from the decoder's surface: the full-size picture is never copied.
            boxScale(src, pitch, rgba->w, rgba->h, img->rgba.data(), to.width, to.height);
        } else {
            for (int y = 0; y < rgba->h; ++y)
                std::memcpy(img->rgba.data() + row * static_cast<size_t>(y),
                            src + pitch * static_cast<size_t>(y), row);
        }
        SDL_UnlockSurface(rgba);
    } else {
        SDL_FreeSurface(rgba);
        out.error = sdlError("Picture pixels could not be read");
        return out;
    }
    SDL_FreeSurface(rgba);
    out.image = std::move(img);
    return out;
}

// Relies on packed rows, passing width * 4 as the pitch. The result is empty for an invalid image
// or when any SDL step fails.
std::optional<std::string> encodePng(const Image& image) {
    if (!image.valid()) return std::nullopt;
    // SDL only reads through the pointer; the surface never outlives this call.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return std::nullopt;
    StringSink sink;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return std::nullopt;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    // The callbacks find the sink through this pointer, so it has to outlive the save call.
    rw->hidden.unknown.data1 = &sink;
    rw->size = &StringSink::size;
    rw->seek = &StringSink::seek;
    rw->read = &StringSink::read;
    rw->write = &StringSink::write;
    rw->close = &StringSink::close;
    // The final 0 tells SDL_image not to close the stream, which leaves SDL_FreeRW to release it
    // exactly once.
    const int rc = IMG_SavePNG_RW(s, rw, 0);
    SDL_FreeRW(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || sink.out.empty()) return std::nullopt;
    return std::move(sink.out);
}

}  // namespace tw
