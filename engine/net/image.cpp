#include "engine/net/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace tw {
namespace {

enum class Format { Unknown, Png, Jpeg };

struct HeaderSize {
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0;
    bool found = false;
};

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
        const uint32_t len = be16(p + i);
        if (len < 2) return h;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (len < 7 || i + 7 > n) return h;
            h.height = be16(p + i + 3);
            h.width = be16(p + i + 5);
            h.found = true;
            return h;
        }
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

std::string sdlError(const char* what) {
    const char* e = IMG_GetError();
    std::string s(what);
    if (e && *e) s += std::string(": ") + e;
    SDL_ClearError();
    return s;
}

/** Collects what SDL writes into a growing string (SDL has no growing memory stream of its own). */
struct StringSink {
    std::string out;

    static size_t write(SDL_RWops* ctx, const void* data, size_t size, size_t num) {
        auto* self = static_cast<StringSink*>(ctx->hidden.unknown.data1);
        const size_t bytes = size * num;
        self->out.append(static_cast<const char*>(data), bytes);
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

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        out.error = sdlError("Picture could not be read");
        return out;
    }
    SDL_Surface* decoded = head.format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) {
        out.error = sdlError(head.format == Format::Png ? "PNG does not decode" : "JPEG does not decode");
        return out;
    }
    // The decoder must agree with the header that passed the limits.
    if (decoded->w != static_cast<int>(head.width) || decoded->h != static_cast<int>(head.height)) {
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
    const ImageSize to = fitWithin({rgba->w, rgba->h}, {limits.fitWidth, limits.fitHeight});
    auto img = std::make_shared<Image>();
    img->width = to.width;
    img->height = to.height;
    img->id = Image::nextId();
    const size_t row = static_cast<size_t>(to.width) * 4;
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
    rw->hidden.unknown.data1 = &sink;
    rw->size = &StringSink::size;
    rw->seek = &StringSink::seek;
    rw->read = &StringSink::read;
    rw->write = &StringSink::write;
    rw->close = &StringSink::close;
    const int rc = IMG_SavePNG_RW(s, rw, 0);
    SDL_FreeRW(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || sink.out.empty()) return std::nullopt;
    return std::move(sink.out);
}

}  // namespace tw
