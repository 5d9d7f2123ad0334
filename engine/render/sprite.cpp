/*
 * Turns a picture file, a decoded picture or a bare width and height into a shared sprite, and
 * works out the world box a sprite covers. Loading by path resolves the file, reads only its head,
 * tries the PNG header and then the SVG root tag, and passes either result through one size check.
 * Successes and failures are both remembered in a process-wide cache behind a mutex, so a given
 * path and file are examined once. Sprites made from memory or as plain rectangles bypass that
 * cache.
 */
#include "engine/render/sprite.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/net/image.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Larger pictures are refused as corrupt rather than trusted blindly.
constexpr int kMaxPixels = 1 << 15;
// The root element of an SVG sits near the top; comments and a doctype come first at most.
constexpr std::streamsize kSvgHead = 64 * 1024;

struct PixelSize {
    int w = 0, h = 0;
};

// NaN and infinity are refused here, and the upper limit is tested while the values are still
// doubles, so the later conversion to int cannot overflow.
bool validSize(double w, double h) {
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && w <= kMaxPixels && h <= kMaxPixels;
}

// Rounds to the nearest pixel but never down to nothing: 0.3 x 24.5 rounds to 0 x 25 and becomes 1
// x 25. Zero and negative sizes have already been refused.
std::optional<PixelSize> toPixels(double w, double h) {
    if (!validSize(w, h)) return std::nullopt;
    PixelSize p{static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    p.w = std::max(p.w, 1);
    p.h = std::max(p.h, 1);
    return p;
}

/** The value of attribute `name` inside one tag's text, or nullopt. */
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    size_t from = 0;
    while (true) {
        size_t at = tag.find(name, from);
        if (at == std::string_view::npos) return std::nullopt;
        // Moves on before the checks below, so each `continue` resumes after this match. Searching
        // for "width" in `stroke-width="2" width="64"` first hits the tail of stroke-width,
        // rejects it for the '-' in front, and then finds 64.
        from = at + name.size();
        // Must be a whole attribute name: preceded by white space, followed by '='.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        char quote = tag[i++];
        size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(tag.substr(i, end - i));
    }
}

/** A length in pixels: a plain number or one in "px"; other units (%, mm, em) are not pixel sizes. */
std::optional<double> pixelLength(const std::string& text) {
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    char* end = nullptr;
    // strtod also accepts "inf" and "nan"; those pass through here and are refused later by
    // validSize. For "12em" it stops after 12, leaving "em" as the unit.
    double v = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               unit.end());
    if (!unit.empty() && unit != "px") return std::nullopt;
    return v;
}

std::optional<PixelSize> svgSize(const std::string& head) {
    size_t at = 0;
    while ((at = head.find("<svg", at)) != std::string::npos) {
        // The character after "<svg" must end the name, so an element whose name merely starts
        // with those letters is passed over.
        char next = at + 4 < head.size() ? head[at + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
        at += 4;
    }
    if (at == std::string::npos) return std::nullopt;
    size_t close = head.find('>', at);
    if (close == std::string::npos) return std::nullopt;
    std::string_view tag(head.data() + at, close - at);

    auto w = attribute(tag, "width"), h = attribute(tag, "height");
    // Both lengths must be usable, otherwise the viewBox decides: width="100%" with
    // viewBox="0,0,64,32" gives 64 x 32.
    if (w && h) {
        auto pw = pixelLength(*w), ph = pixelLength(*h);
        if (pw && ph)
            if (auto p = toPixels(*pw, *ph)) return p;
    }
    if (auto vb = attribute(tag, "viewBox")) {
        std::string nums = *vb;
        std::replace(nums.begin(), nums.end(), ',', ' ');
        std::array<double, 4> v{};
        const char* c = nums.c_str();
        for (double& x : v) {
            char* end = nullptr;
            x = std::strtod(c, &end);
            // Fewer than four numbers means no size at all, rather than one padded with zeros.
            if (end == c) return std::nullopt;
            c = end;
        }
        return toPixels(v[2], v[3]);
    }
    return std::nullopt;
}

std::optional<PixelSize> pngSize(const std::string& head) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so width starts at
    // byte 16 and height at 20, ending at byte 24.
    if (head.size() < 24) return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(head[i]) != kSignature[i]) return std::nullopt;
    if (head.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Most significant byte first: 00 00 01 00 gives 256. The value stays unsigned, so a huge
        // one fails the size limit instead of turning negative.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    return toPixels(static_cast<double>(be32(16)), static_cast<double>(be32(20)));
}

/** Pixel size of an SVG or PNG file, by its content (the extension is only a hint). */
std::optional<PixelSize> readSize(const fs::path& file) {
    const FileRead read = readOwnFileHead(file, filecap::kPicture, static_cast<size_t>(kSvgHead));
    if (!read) {
        warnRefused("Picture", file, read, "it is not shown");
        return std::nullopt;
    }
    const std::string& head = read.bytes;
    if (auto p = pngSize(head)) return p;
    return svgSize(head);
}

struct Cache {
    std::mutex mutex;
    // Keyed by resource path and the file it resolved to, so a new data folder is read afresh.
    std::map<std::string, SpritePtr, std::less<>> loaded;
    std::set<std::string, std::less<>> unreadable;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

SpritePtr Sprite::load(std::string_view path) {
    // Resources logs a missing or unsafe path once; nothing more to say here.
    auto file = Resources::find(path);
    if (!file) return nullptr;
    std::string key = std::string(path) + '\n' + file->string();
    Cache& c = cache();
    // Held while the file is read too, so two threads asking for the same new picture cannot both
    // read it and make separate sprites.
    std::lock_guard lock(c.mutex);
    if (auto it = c.loaded.find(key); it != c.loaded.end()) return it->second;
    if (c.unreadable.count(key)) return nullptr;
    auto size = readSize(*file);
    if (!size) {
        // Entries are never removed, so a file repaired at the same place is still refused until
        // the process restarts.
        c.unreadable.insert(key);
        Resources::noteUndecodable(path, "not a PNG or SVG picture with a size");
        warn("Sprite has no readable size: " + std::string(path) + " (" + escapeForLog(file->string(), 400) +
             ")");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->path = std::string(path);
    s->pixelWidth = size->w;
    s->pixelHeight = size->h;
    c.loaded.emplace(std::move(key), s);
    return s;
}

std::string Sprite::name() const {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SpritePtr Sprite::solid(int pixelWidth, int pixelHeight) {
    auto s = std::make_shared<Sprite>();
    // Unlike a loaded picture, a zero side is allowed here, and negative sides become 0.
    s->pixelWidth = std::clamp(pixelWidth, 0, kMaxPixels);
    s->pixelHeight = std::clamp(pixelHeight, 0, kMaxPixels);
    return s;
}

SpritePtr Sprite::fromImage(std::shared_ptr<const Image> image) {
    if (!image || !image->valid()) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->pixelWidth = image->width;
    s->pixelHeight = image->height;
    // The pointer is moved from last, after its width and height have been read.
    s->image = std::move(image);
    return s;
}

// Transforms all four corners and takes their extremes, because rotation can make any corner the
// outermost: a 2 x 1 sprite turned by 90 degrees yields a 1 x 2 box.
SpriteRenderer::Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    Vec3 pos = t.position();
    Vec2 half = localSize() * 0.5f;
    if (half.x == 0 && half.y == 0) return {pos, {0, 0}};
    Transform::Affine m = t.localToWorld();
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 corner :
         {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}}) {
        Vec2 w = m.apply(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, pos.z}, {hi.x - lo.x, hi.y - lo.y}};
}

}  // namespace tw
