#include "engine/backend/sdl/sdl_painter.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/net/image.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace {

constexpr int kMaxRaster = 4096;
constexpr int kMaxTextPixels = 1000;  // what the text measure opens at most
// Exact textures made per paint for items whose size has just settled; the rest wait a paint.
constexpr int kExactPerPaint = 6;
// Filtering and rounding may touch a pixel or two beyond an item's rectangle.
constexpr int kBleed = 2;
// Above this share of the output, one full paint is cheaper than many pieces.
constexpr double kFullShare = 0.5;
// The longest middle stretch of two lists compared item by item (cells of the comparison table).
constexpr size_t kMaxCompare = 250000;

// Out-of-range values are clamped, then rounded: 0.5 gives 127.5 and so 128. A positive value
// below about 0.002 becomes 0, which is why place() tests the alpha again after the conversion.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// The cast to unsigned char matters because std::tolower is undefined for negative values, which
// non-ASCII bytes can be.
bool endsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

// Takes ownership of the surface: it is freed even when the texture cannot be made. Null in gives
// null out, so a failed load or render can be passed straight through.
SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

/** A surface of exactly w x h: the one given when it fits, else a filtered copy (made once). */
SDL_Surface* toSize(SDL_Surface* s, int w, int h) {
    // Consumes its argument as toTexture does: the caller must go on with the returned surface,
    // which is null when a conversion or allocation failed.
    if (!s || (s->w == w && s->h == h)) return s;
    SDL_Surface* src = s;
    // SDL_SoftStretchLinear works on 32-bit surfaces only, so palette and 24-bit pictures are
    // converted first.
    if (s->format->BytesPerPixel != 4) {
        src = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!src) return nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format);
    if (out && SDL_SoftStretchLinear(src, nullptr, out, nullptr) != 0) {
        // Fallback when the filtered stretch fails. Blending is switched off so that the alpha
        // values are copied as they are, not blended onto the blank surface.
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(src, nullptr, out, nullptr);
    }
    SDL_FreeSurface(src);
    return out;
}

/** FNV-1a over what decides an item's pixels. */
class Print {
  public:
    // Hashes the raw bytes of the value, so it suits types without padding: padding bytes could
    // differ between equal values and make an unchanged item look changed.
    template <class T>
    void add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char c : bytes) {
            h_ ^= c;
            h_ *= 1099511628211ULL;
        }
    }
    [[nodiscard]] uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ULL;
};

int64_t area(const PixelRect& r) {
    return static_cast<int64_t>(r.w) * static_cast<int64_t>(r.h);
}

// Rectangles that merely share an edge count as not overlapping. Callers detect the empty result
// by its width.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The bounding box of both, so it can cover pixels that neither rectangle holds; mergeDirty weighs
// that waste.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect toSdl(const PixelRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

}  // namespace

int SdlPainter::stepUp(float pixels) {
    if (!(pixels > 8.f)) return 8;
    double k = std::ceil(4.0 * std::log2(static_cast<double>(pixels)) - 1e-9);
    int v = static_cast<int>(std::ceil(std::exp2(k / 4.0) - 1e-6));
    return std::clamp(std::max(v, static_cast<int>(std::ceil(pixels))), 8, kMaxRaster);
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    if (SDL_Surface* w = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_FillRect(w, nullptr, SDL_MapRGBA(w->format, 255, 255, 255, 255));
        white_ = toTexture(renderer_, w);
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::strcmp(info.name, "software") == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    bakes_ = software_;
}

SdlPainter::~SdlPainter() {
    for (auto& [key, b] : baked_)
        if (b.texture) SDL_DestroyTexture(b.texture);
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (white_) SDL_DestroyTexture(white_);
}

// ---------------------------------------------------------------- painting

const std::vector<PixelRect>& SdlPainter::paint(const DrawList& list) {
    ++paints_;
    missing_ = 0;
    exactMadeThisPaint_ = 0;
    int rendererW = 0, rendererH = 0;
    SDL_GetRendererOutputSize(renderer_, &rendererW, &rendererH);
    outW_ = shownW_ > 0 ? std::min(rendererW, shownW_) : rendererW;
    outH_ = shownH_ > 0 ? std::min(rendererH, shownH_) : rendererH;
    board_ = Screen::fit(outW_, outH_, list.boardAspect);
    // cameraSize is half the board's height in world units.
    const float ppu = list.cameraSize > 0 ? board_.h / (2.f * list.cameraSize) : 100.f;

    placed_.clear();
    placed_.reserve(list.items.size());
    for (const DrawItem& item : list.items) {
        Placed p;
        place(item, list, ppu, p);
        if (p.visible) placed_.push_back(p);
    }

    const PixelRect whole{0, 0, static_cast<float>(outW_), static_cast<float>(outH_)};
    // A new output is a new picture, even where the part shown keeps its size.
    bool full = !valid_ || !keepsPicture_ || outW_ != lastW_ || outH_ != lastH_ ||
                rendererW != lastRendererW_ || rendererH != lastRendererH_ ||
                list.background.r != lastBackground_.r || list.background.g != lastBackground_.g ||
                list.background.b != lastBackground_.b;
    dirty_.clear();
    if (!full) {
        collectDirty(previous_, placed_);
        mergeDirty();
        growOverScaled(placed_);
        int64_t total = 0;
        for (const PixelRect& r : dirty_) total += area(r);
        full = static_cast<double>(total) > kFullShare * static_cast<double>(area(whole));
    }
    if (full) {
        dirty_.assign(1, whole);
        SDL_SetRenderDrawColor(renderer_, channel(list.background.r), channel(list.background.g),
                               channel(list.background.b), 255);
        SDL_RenderClear(renderer_);
    }
    paintedArea_ = 0;
    for (const PixelRect& r : dirty_) {
        paintRect(r, placed_, list, full);
        paintedArea_ += area(r);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);

    lastFull_ = full;
    valid_ = true;
    lastW_ = outW_;
    lastH_ = outH_;
    lastRendererW_ = rendererW;
    lastRendererH_ = rendererH;
    lastBackground_ = list.background;
    std::swap(previous_, placed_);
    if (paints_ % 30 == 0) evictUnused();
    return dirty_;
}

void SdlPainter::paintRect(const PixelRect& r, const std::vector<Placed>& items, const DrawList& list,
                           bool cleared) {
    SDL_Rect clip = toSdl(r);
    if (!cleared) {
        // A piece: clear it to the background first (a full paint has cleared everything).
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, channel(list.background.r), channel(list.background.g),
                               channel(list.background.b), 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    const PixelRect onBoard = intersect(r, board_);
    if (onBoard.w <= 0 || onBoard.h <= 0) return;
    clip = toSdl(onBoard);
    SDL_RenderSetClipRect(renderer_, &clip);
    const int x0 = clip.x, y0 = clip.y, x1 = clip.x + clip.w, y1 = clip.y + clip.h;
    for (const Placed& p : items) {
        if (p.bx1 <= x0 || p.bx0 >= x1 || p.by1 <= y0 || p.by0 >= y1) continue;
        const SDL_Rect dst{p.x, p.y, p.w, p.h};
        if (p.fill) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, p.r, p.g, p.b, p.a);
            SDL_RenderFillRect(renderer_, &dst);
            continue;
        }
        SDL_SetTextureColorMod(p.texture, p.r, p.g, p.b);
        SDL_SetTextureAlphaMod(p.texture, p.a);
        if (p.angle == 0.0 && p.flip == SDL_FLIP_NONE) {
            const SDL_Rect src{p.sx, p.sy, p.sw, p.sh};
            SDL_RenderCopy(renderer_, p.texture, p.sw > 0 ? &src : nullptr, &dst);
        } else {
            const SDL_Point pivot{p.pivotX, p.pivotY};
            SDL_RenderCopyEx(renderer_, p.texture, nullptr, &dst, p.angle, &pivot,
                             static_cast<SDL_RendererFlip>(p.flip));
        }
    }
}

void SdlPainter::place(const DrawItem& item, const DrawList& list, float ppu, Placed& out) {
    out.visible = false;
    if (item.color.a <= 0.f) return;

    // Centre and size in output pixels.
    float cx, cy, w, h, scale;
    if (item.screenSpace) {
        cx = item.position.x;
        cy = item.position.y;
        scale = 1.f;
    } else {
        cx = board_.x + board_.w / 2.f + (item.position.x - list.cameraPosition.x) * ppu;
        cy = board_.y + board_.h / 2.f - (item.position.y - list.cameraPosition.y) * ppu;
        scale = ppu;
    }
    w = item.size.x * scale;
    h = item.size.y * scale;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h) ||
        !std::isfinite(item.rotation))
        return;  // a broken transform paints nothing rather than garbage
    // Far beyond any window: nothing to paint (and no integer overflow below).
    if (std::fabs(cx) > 1e6f || std::fabs(cy) > 1e6f || std::fabs(w) > 1e6f || std::fabs(h) > 1e6f) return;
    const double angle = -static_cast<double>(item.rotation);  // ours counter-clockwise, SDL's clockwise

    SDL_Texture* tex = nullptr;
    int texW = 1, texH = 1;  // the texture's own size (the white pixel's when it is that)
    float left, top, dw, dh, pivotX, pivotY;
    int flip = SDL_FLIP_NONE;

    if (item.kind == DrawItem::Kind::Text) {
        if (item.text.empty()) return;
        // Interface sizes are pixels already; world sizes are pixels at 100 per unit.
        const float wanted = item.screenSpace ? static_cast<float>(item.pixelSize)
                                              : static_cast<float>(item.pixelSize) * ppu / 100.f;
        if (wanted < 1.f) return;
        int made = 0;
        Texture* t = textTexture(item.text, item.font, item.align, wanted, made);
        if (!t || !t->texture) {
            ++missing_;
            return;
        }
        tex = t->texture;
        texW = t->width;
        texH = t->height;
        // An exact texture is copied as it is; a stepped one is scaled to the wanted size.
        const float k =
            made == static_cast<int>(std::lround(wanted)) ? 1.f : wanted / static_cast<float>(made);
        dw = static_cast<float>(t->width) * k;
        dh = static_cast<float>(t->height) * k;
        const float boxW = std::fabs(w);
        switch (item.align) {
            case TextAlign::Left:
                left = cx - boxW / 2.f;
                break;
            case TextAlign::Right:
                left = cx + boxW / 2.f - dw;
                break;
            default:
                left = cx - dw / 2.f;
                break;
        }
        top = cy - dh / 2.f;
        pivotX = cx - left;  // rotate about the item's centre
        pivotY = dh / 2.f;
    } else {
        if (w < 0) {
            flip ^= SDL_FLIP_HORIZONTAL;
            w = -w;
        }
        if (item.mirrored) flip ^= SDL_FLIP_HORIZONTAL;
        if (h < 0) {
            flip |= SDL_FLIP_VERTICAL;
            h = -h;
        }
        if (w < 0.01f || h < 0.01f) return;
        left = cx - w / 2.f;
        top = cy - h / 2.f;
        dw = w;
        dh = h;
        pivotX = w / 2.f;
        pivotY = h / 2.f;
        if (item.pixels) {
            Texture* t = pictureTexture(*item.pixels);
            if (!t || !t->texture) {
                ++missing_;
                return;
            }
            tex = t->texture;
            texW = t->width;
            texH = t->height;
        } else if (!item.image.empty()) {
            // Whole pixels, so an exact texture is a plain copy.
            const int x0 = static_cast<int>(std::lround(left)), x1 = static_cast<int>(std::lround(left + w));
            const int y0 = static_cast<int>(std::lround(top)), y1 = static_cast<int>(std::lround(top + h));
            const int exactW = std::max(1, x1 - x0), exactH = std::max(1, y1 - y0);
            Texture* t = item.kind == DrawItem::Kind::Particle
                             ? spriteTexture(item.image, 0, 0, w, h)  // many sizes, short-lived: steps only
                             : spriteTexture(item.image, exactW, exactH, w, h);
            if (!t || !t->texture) {
                ++missing_;
                return;
            }
            tex = t->texture;
            texW = t->width;
            texH = t->height;
        } else {
            tex = white_;  // plain rectangles, and particles with no picture (squares)
        }
    }
    if (!tex) return;

    const bool plain = angle == 0.0 && flip == SDL_FLIP_NONE;
    if (tex == white_ && !plain && !cutToBoardCircle(left, top, dw, dh, pivotX, pivotY, angle)) return;
    out.sx = out.sy = out.sw = out.sh = 0;
    if (tex != white_ && plain) cropToOutput(texW, texH, left, top, dw, dh, out);

    out.texture = tex;
    out.x = static_cast<int>(std::lround(left));
    out.y = static_cast<int>(std::lround(top));
    out.w = std::max(1, static_cast<int>(std::lround(left + dw)) - out.x);
    out.h = std::max(1, static_cast<int>(std::lround(top + dh)) - out.y);
    out.fill = tex == white_ && plain;
    if (out.fill) {
        // Filled, not scaled from a pixel: exact when cut, and no larger than the board.
        const int x0 = std::max(out.x, static_cast<int>(board_.x)),
                  y0 = std::max(out.y, static_cast<int>(board_.y));
        const int x1 = std::min(out.x + out.w, static_cast<int>(board_.x + board_.w)),
                  y1 = std::min(out.y + out.h, static_cast<int>(board_.y + board_.h));
        if (x1 <= x0 || y1 <= y0) return;
        out.x = x0;
        out.y = y0;
        out.w = x1 - x0;
        out.h = y1 - y0;
    }
    const int shownW = out.sw > 0 ? out.sw : texW, shownH = out.sh > 0 ? out.sh : texH;
    out.scaled = plain && !out.fill && (shownW != out.w || shownH != out.h);
    out.angle = angle;
    out.pivotX = static_cast<int>(std::lround(pivotX));
    out.pivotY = static_cast<int>(std::lround(pivotY));
    out.flip = flip;
    out.r = channel(item.color.r);
    out.g = channel(item.color.g);
    out.b = channel(item.color.b);
    out.a = channel(item.color.a);
    if (out.a == 0) return;

    // What it may touch: its rectangle, turned about the pivot.
    float bx0 = static_cast<float>(out.x), by0 = static_cast<float>(out.y);
    float bx1 = bx0 + static_cast<float>(out.w), by1 = by0 + static_cast<float>(out.h);
    if (angle != 0.0) {
        const float px = bx0 + static_cast<float>(out.pivotX), py = by0 + static_cast<float>(out.pivotY);
        const double rad = angle * M_PI / 180.0;
        const auto c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
        const float xs[2] = {bx0 - px, bx1 - px}, ys[2] = {by0 - py, by1 - py};
        float nx0 = INFINITY, ny0 = INFINITY, nx1 = -INFINITY, ny1 = -INFINITY;
        for (float dx : xs)
            for (float dy : ys) {
                const float rx = px + dx * c - dy * s, ry = py + dx * s + dy * c;
                nx0 = std::min(nx0, rx);
                nx1 = std::max(nx1, rx);
                ny0 = std::min(ny0, ry);
                ny1 = std::max(ny1, ry);
            }
        bx0 = nx0;
        by0 = ny0;
        bx1 = nx1;
        by1 = ny1;
    }
    const PixelRect touched =
        intersect({std::floor(bx0) - kBleed, std::floor(by0) - kBleed, std::ceil(bx1 - bx0) + 2 * kBleed + 1,
                   std::ceil(by1 - by0) + 2 * kBleed + 1},
                  board_);
    if (touched.w <= 0 || touched.h <= 0) return;  // wholly off the board
    out.bx0 = static_cast<int>(touched.x);
    out.by0 = static_cast<int>(touched.y);
    out.bx1 = static_cast<int>(touched.x + touched.w);
    out.by1 = static_cast<int>(touched.y + touched.h);
    out.visible = true;

    Print print;
    print.add(out.texture);
    print.add(out.x);
    print.add(out.y);
    print.add(out.w);
    print.add(out.h);
    print.add(out.angle);
    print.add(out.pivotX);
    print.add(out.pivotY);
    print.add(out.flip);
    print.add(out.r);
    print.add(out.g);
    print.add(out.b);
    print.add(out.a);
    print.add(out.sx);
    print.add(out.sy);
    print.add(out.sw);
    print.add(out.sh);

    // Tinted, faded or scaled on the software renderer: a plain blend from a baked texture once steady.
    const bool modulated = out.r != 255 || out.g != 255 || out.b != 255 || out.a != 255;
    if (bakes_ && plain && !out.fill && out.texture != white_ && (modulated || out.scaled)) {
        if (SDL_Texture* baked = bakedTexture(out)) {
            print.add(true);  // within rounding of the modulated copy, not bit for bit
            out.texture = baked;
            out.sx = out.sy = out.sw = out.sh = 0;
            out.r = out.g = out.b = out.a = 255;
            out.scaled = false;
        }
    }
    out.print = print.value();
}

bool SdlPainter::cutToBoardCircle(float& left, float& top, float& dw, float& dh, float& pivotX, float& pivotY,
                                  double angle) const {
    // Only what lies within the circle through the board's corners can show.
    const float radius = std::hypot(board_.w, board_.h) / 2.f + 2.f * kBleed;
    if (dw <= 2.f * radius && dh <= 2.f * radius) return true;
    const double rad = angle * M_PI / 180.0;
    const auto c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
    const float px = left + pivotX, py = top + pivotY;
    // The board's centre in the rectangle's own frame (origin at its pivot, unturned).
    const float dx = board_.x + board_.w / 2.f - px, dy = board_.y + board_.h / 2.f - py;
    const float bx = dx * c + dy * s, by = -dx * s + dy * c;
    const float x0 = std::max(-pivotX, bx - radius), x1 = std::min(dw - pivotX, bx + radius);
    const float y0 = std::max(-pivotY, by - radius), y1 = std::min(dh - pivotY, by + radius);
    if (x1 <= x0 || y1 <= y0) return false;
    // The kept part, turned about its own centre: the centre moves with the turn.
    const float mx = (x0 + x1) / 2.f, my = (y0 + y1) / 2.f;
    const float cx = px + mx * c - my * s, cy = py + mx * s + my * c;
    dw = x1 - x0;
    dh = y1 - y0;
    left = cx - dw / 2.f;
    top = cy - dh / 2.f;
    pivotX = dw / 2.f;
    pivotY = dh / 2.f;
    return true;
}

void SdlPainter::cropToOutput(int texW, int texH, float& left, float& top, float& dw, float& dh,
                              Placed& out) const {
    // A copy that stays within the window is scaled in place; one that crosses its edge goes through a
    // surface of its own size, so keep that surface to the texels that show.
    const auto ow = static_cast<float>(outW_), oh = static_cast<float>(outH_);
    if (left >= 0 && top >= 0 && left + dw <= ow && top + dh <= oh) return;
    if (dw <= ow && dh <= oh) return;  // crossing the edge, but no larger than the window
    const float kx = dw / static_cast<float>(texW), ky = dh / static_cast<float>(texH);
    const int sx0 = std::clamp(static_cast<int>(std::floor((0.f - left) / kx)), 0, texW);
    const int sx1 = std::clamp(static_cast<int>(std::ceil((ow - left) / kx)), 0, texW);
    const int sy0 = std::clamp(static_cast<int>(std::floor((0.f - top) / ky)), 0, texH);
    const int sy1 = std::clamp(static_cast<int>(std::ceil((oh - top) / ky)), 0, texH);
    if (sx1 <= sx0 || sy1 <= sy0 || (sx0 == 0 && sy0 == 0 && sx1 == texW && sy1 == texH)) return;
    out.sx = sx0;
    out.sy = sy0;
    out.sw = sx1 - sx0;
    out.sh = sy1 - sy0;
    left += static_cast<float>(sx0) * kx;
    top += static_cast<float>(sy0) * ky;
    dw = static_cast<float>(out.sw) * kx;
    dh = static_cast<float>(out.sh) * ky;
}

// ---------------------------------------------------------------- what changed

void SdlPainter::addDirty(const Placed& p) {
    dirty_.push_back({static_cast<float>(p.bx0), static_cast<float>(p.by0), static_cast<float>(p.bx1 - p.bx0),
                      static_cast<float>(p.by1 - p.by0)});
}

// Finds which items were added, removed or changed between two paints and marks the boxes they
// touched. An old box is marked so that the item is erased there, a new one so that it is drawn.
void SdlPainter::collectDirty(const std::vector<Placed>& before, const std::vector<Placed>& now) {
    // The same items at both ends are left alone; the stretch between is compared item by item.
    size_t head = 0;
    while (head < before.size() && head < now.size() && before[head].print == now[head].print) ++head;
    // The tail may not reach into the head. With one item before and two identical ones now, the
    // head takes one and the tail must stay 0, leaving exactly one added item.
    size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail].print == now[now.size() - 1 - tail].print)
        ++tail;
    const size_t n = before.size() - head - tail, m = now.size() - head - tail;
    if (n == 0 && m == 0) return;
    // With equal counts the items are compared by position, which suits the common case of a few
    // items changing in place. A changed item marks both its old and its new box.
    if (n == m) {
        for (size_t i = 0; i < n; ++i) {
            if (before[head + i].print == now[head + i].print) continue;
            addDirty(before[head + i]);
            addDirty(now[head + i]);
        }
        return;
    }
    // 500 by 500 items are still compared; beyond that the whole stretch is marked. The limit also
    // keeps the table's numbers within 16 bits, as a common run cannot be longer than the shorter
    // list, at most 500 here.
    if (n * m > kMaxCompare) {
        for (size_t i = 0; i < n; ++i) addDirty(before[head + i]);
        for (size_t j = 0; j < m; ++j) addDirty(now[head + j]);
        return;
    }
    // The longest run of items both lists paint in the same order stays; everything else is repainted.
    std::vector<uint16_t> table((n + 1) * (m + 1), 0);
    // at(i, j) is the length of the longest common run of before from i on and now from j on, gaps
    // allowed. The extra row and column stay zero and serve as the ends of the lists, so the table
    // is filled backwards.
    auto at = [&](size_t i, size_t j) -> uint16_t& { return table[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = before[head + i].print == now[head + j].print
                           ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
    // Walks both lists, dropping at each mismatch the item whose loss keeps the longer common run.
    // From B C to C D E, at(1, 0) is 1 and at(0, 1) is 0, so B is marked as removed, C is kept,
    // and D and E are marked by the closing loop.
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (before[head + i].print == now[head + j].print) {
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            addDirty(before[head + i++]);
        } else {
            addDirty(now[head + j++]);
        }
    }
    for (; i < n; ++i) addDirty(before[head + i]);
    for (; j < m; ++j) addDirty(now[head + j]);
}

void SdlPainter::mergeDirty() {
    // The pairwise search below restarts after each merge and gets slow with many rectangles, so
    // beyond 64 a single bounding box is used. If that box is large, paint() goes on to a full
    // paint.
    if (dirty_.size() > 64) {
        PixelRect all = dirty_.front();
        for (const PixelRect& r : dirty_) all = unite(all, r);
        dirty_.assign(1, all);
        return;
    }
    // Rectangles that overlap, or whose union wastes little, become one; until nothing changes.
    for (bool merged = true; merged;) {
        // The search starts over after each merge, because the grown rectangle may now reach ones
        // already checked. It ends because each merge leaves one rectangle fewer.
        merged = false;
        for (size_t a = 0; a < dirty_.size() && !merged; ++a)
            for (size_t b = a + 1; b < dirty_.size() && !merged; ++b) {
                const PixelRect u = unite(dirty_[a], dirty_[b]);
                const bool overlap = intersect(dirty_[a], dirty_[b]).w > 0;
                // Up to a quarter more area than the two parts is accepted. Two 10x10 squares with
                // a gap of 4 have a union of 240, within 250, and merge; with a gap of 6 it is 260
                // and they stay apart.
                if (overlap || area(u) <= (area(dirty_[a]) + area(dirty_[b])) * 5 / 4) {
                    dirty_[a] = u;
                    dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
    }
}

void SdlPainter::growOverScaled(const std::vector<Placed>& items) {
    // A scaled copy cut by a clip rectangle is sampled from the cut part of its texture, which need not
    // give the pixels of the uncut copy; painted whole, it gives them exactly.
    for (bool grown = !dirty_.empty(); grown;) {
        grown = false;
        for (const Placed& p : items) {
            if (!p.scaled) continue;
            const PixelRect touched{static_cast<float>(p.bx0), static_cast<float>(p.by0),
                                    static_cast<float>(p.bx1 - p.bx0), static_cast<float>(p.by1 - p.by0)};
            for (PixelRect& r : dirty_) {
                if (intersect(r, touched).w <= 0) continue;
                const PixelRect u = unite(r, touched);
                if (u == r) continue;
                r = u;
                grown = true;
            }
        }
        if (grown) mergeDirty();
    }
}

// ---------------------------------------------------------------- textures

SdlPainter::Fit SdlPainter::chooseFit(const std::string& identity, const std::string& exactKey, float sizeA,
                                      float sizeB) {
    // The first time a picture is needed (in this paint, at any size), it is made exactly.
    if (textures_.count(exactKey)) return Fit::Exact;
    // A picture that appears for the first time is sharp at once, and these textures do not count
    // towards the per-paint limit.
    if (auto id = identities_.find(identity); id == identities_.end() || id->second.firstPaint == paints_)
        return Fit::Exact;
    // Settled: the last paint asked for the very same size (not merely the same whole pixels).
    auto it = asked_.find(exactKey);
    // The raw sizes are compared because the key holds whole pixels only: a picture creeping from
    // 100.1 to 100.3 keeps its key but is still moving.
    if (it != asked_.end() && it->second.paint + 1 == paints_ && std::fabs(it->second.a - sizeA) < 1e-3f &&
        std::fabs(it->second.b - sizeB) < 1e-3f && exactMadeThisPaint_ < kExactPerPaint) {
        asked_.erase(it);
        ++exactMadeThisPaint_;
        return Fit::Exact;
    }
    // Also reached by a settled item that found the per-paint limit used up. Its record is renewed
    // with this paint's number, so it qualifies again in the next paint.
    asked_[exactKey] = {paints_, sizeA, sizeB};
    return Fit::Stepped;
}

bool SdlPainter::textSettled(const std::string& identity, const std::string& exactKey, float wanted) {
    if (textures_.count(exactKey)) return true;
    // A text seen for the first time is made at its size: most texts appear at the size they keep.
    if (auto id = identities_.find(identity); id == identities_.end() || id->second.firstPaint == paints_)
        return true;
    // Otherwise its own size waits until it has been asked for kTextSettlePaints paints in a row: a label
    // growing with its bubble holds each whole pixel size for a few paints, and making every one of them
    // (a font face opened at that size and the glyphs hinted anew) cost more than the rest of the paint.
    auto [it, added] = textAsked_.try_emplace(exactKey);
    TextAsked& a = it->second;
    if (added || a.paint + 1 != paints_ || std::fabs(a.wanted - wanted) >= 1e-3f) a.since = paints_;
    a.paint = paints_;
    a.wanted = wanted;
    if (paints_ - a.since + 1 < kTextSettlePaints || exactMadeThisPaint_ >= kExactPerPaint) return false;
    ++exactMadeThisPaint_;
    textAsked_.erase(it);
    return true;
}

SdlPainter::Texture* SdlPainter::makeSprite(const std::string& key, const std::string& path, int w, int h) {
    Texture t;
    auto file = Resources::find(path);
    if (!file) {
        // Resources::find has logged the missing path once.
    } else if (const FileRead read = readOwnFile(*file, filecap::kPicture); !read) {
        if (warnedPictures_.insert(path).second) warnRefused("Picture", *file, read, "it is not shown");
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()))) {
        SDL_Surface* s = nullptr;
        if (endsWithSvg(file->string())) {
            SpritePtr sprite = Sprite::load(path);
            const float nw = sprite && sprite->pixelWidth > 0 ? static_cast<float>(sprite->pixelWidth)
                                                              : static_cast<float>(w);
            const float nh = sprite && sprite->pixelHeight > 0 ? static_cast<float>(sprite->pixelHeight)
                                                               : static_cast<float>(h);
            // At the scale that covers w x h, keeping the picture's own shape; the rest is toSize's.
            const float k = std::max(static_cast<float>(w) / nw, static_cast<float>(h) / nh);
            s = IMG_LoadSizedSVG_RW(rw, std::max(1, static_cast<int>(std::lround(nw * k))),
                                    std::max(1, static_cast<int>(std::lround(nh * k))));
        } else {
            s = IMG_Load_RW(rw, 0);
        }
        SDL_RWclose(rw);
        if (!s && warnedPictures_.insert(path).second)
            warn("Picture " + path + " could not be loaded: " + IMG_GetError());
        s = toSize(s, w, h);
        if (s) {
            t.width = s->w;
            t.height = s->h;
        }
        t.texture = toTexture(renderer_, s);
    }
    t.identity = "S|" + path;
    countIdentity(t.identity);
    return &textures_.emplace(key, std::move(t)).first->second;
}

// Finds or makes the texture for a picture shown at rawW x rawH. Exact sizes of 0 skip the
// settling logic and go straight to a size step.
SdlPainter::Texture* SdlPainter::spriteTexture(const std::string& path, int exactW, int exactH, float rawW,
                                               float rawH) {
    const std::string identity = "S|" + path;
    std::string key;
    int w = 0, h = 0;
    if (exactW > 0 && exactH > 0) {
        exactW = std::min(exactW, kMaxRaster);
        exactH = std::min(exactH, kMaxRaster);
        key = identity + "|" + std::to_string(exactW) + "x" + std::to_string(exactH);
        if (chooseFit(identity, key, rawW, rawH) == Fit::Exact) {
            w = exactW;
            h = exactH;
        }
    }
    // Still zero when no exact size was asked for or chooseFit chose a step.
    if (w == 0) {
        // The next step up of the shown size, keeping the picture's own shape.
        SpritePtr sprite = Sprite::load(path);
        const float nw = sprite && sprite->pixelWidth > 0 ? static_cast<float>(sprite->pixelWidth) : rawW;
        const float nh = sprite && sprite->pixelHeight > 0 ? static_cast<float>(sprite->pixelHeight) : rawH;
        const float longSide = std::max(nw, nh);
        // The long side at the scale that covers the shown size. A 400x200 picture shown at 100x50
        // gives 100, which steps up to 108, so the texture is 108x54. Long sides from 92 to 107
        // share that texture.
        const float shown = std::max(rawW / nw, rawH / nh) * longSide;
        const int target = stepUp(shown);
        w = std::max(1, static_cast<int>(std::lround(nw * static_cast<float>(target) / longSide)));
        h = std::max(1, static_cast<int>(std::lround(nh * static_cast<float>(target) / longSide)));
        key = identity + "|step" + std::to_string(target);
    }
    auto it = textures_.find(key);
    Texture* t = it != textures_.end() ? &it->second : makeSprite(key, path, w, h);
    t->lastUse = paints_;
    return t;
}

// Textures for pixels held in memory, one per image id and made at the image's own size, with the
// renderer scaling them. Pixels changed under the same id are not uploaded again while the entry
// is cached.
SdlPainter::Texture* SdlPainter::pictureTexture(const Image& image) {
    std::string key = "P|" + std::to_string(image.id);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        if (image.valid()) {
            // The surface only borrows the pixels for the upload.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                   image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
            if (s) {
                t.width = s->w;
                t.height = s->h;
            }
            t.texture = toTexture(renderer_, s);
        }
        it = textures_.emplace(std::move(key), t).first;
    }
    it->second.lastUse = paints_;
    return &it->second;
}

SdlPainter::Texture* SdlPainter::textTexture(const std::string& text, const std::string& fontName,
                                             TextAlign align, float wanted, int& made) {
    const std::string identity = "T|" + fontName + "|" + std::to_string(static_cast<int>(align)) + "|" + text;
    const int exact = std::clamp(static_cast<int>(std::lround(wanted)), 1, kMaxTextPixels);
    std::string key = identity + "|" + std::to_string(exact);
    made = exact;
    if (!textSettled(identity, key, wanted)) {
        made = std::min(stepUp(wanted), kMaxTextPixels);
        key = identity + "|" + std::to_string(made);
    }
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        TextMeasure::withFont(fontName, made, [&](TTF_Font* f) {
            if (!f) return;
            // White, so one texture serves every colour through the colour mod.
            const SDL_Color white{255, 255, 255, 255};
            SDL_Surface* s = nullptr;
            if (text.find('\n') != std::string::npos) {
                // Lines of several are set as the item aligns its text, each within the widest.
                TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                           : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_CENTER);
                s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
                TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT);
            } else {
                s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
            }
            if (s) {
                t.width = s->w;
                t.height = s->h;
            }
            t.texture = toTexture(renderer_, s);
        });
        t.identity = identity;
        countIdentity(identity);
        it = textures_.emplace(std::move(key), std::move(t)).first;
    }
    it->second.lastUse = paints_;
    return &it->second;
}

size_t SdlPainter::BakeHash::operator()(const BakeKey& k) const {
    Print p;
    p.add(k.source);
    p.add(k.sx);
    p.add(k.sy);
    p.add(k.sw);
    p.add(k.sh);
    p.add(k.w);
    p.add(k.h);
    p.add(k.rgba);
    return static_cast<size_t>(p.value());
}

SDL_Texture* SdlPainter::bakedTexture(const Placed& p) {
    const BakeKey key{p.texture,
                      p.sx,
                      p.sy,
                      p.sw,
                      p.sh,
                      p.w,
                      p.h,
                      static_cast<uint32_t>(p.r) << 24 | static_cast<uint32_t>(p.g) << 16 |
                          static_cast<uint32_t>(p.b) << 8 | p.a};
    if (auto it = baked_.find(key); it != baked_.end()) {
        it->second.lastUse = paints_;
        return it->second.texture;
    }
    const int64_t bytes = static_cast<int64_t>(p.w) * p.h * 4;
    if (bytes > kBakeMaxItem) return nullptr;
    // A texture new in this paint is baked at once, so a screen that holds still repaints nothing more.
    // Otherwise the copy waits a paint: one whose colour or size changes every paint (a fade, a tween) is
    // cheaper copied as it is.
    auto [source, firstAsk] = bakeSources_.try_emplace(p.texture, paints_);
    if (!firstAsk && source->second != paints_) {
        auto [asked, added] = bakeAsked_.try_emplace(key, paints_);
        if (added || asked->second + 1 != paints_) {
            asked->second = paints_;
            return nullptr;
        }
        bakeAsked_.erase(asked);
    }
    if (!roomForBake(bytes)) return nullptr;

    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, p.w, p.h);
    if (!t) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, t) == 0;
    if (ok) {
        // Copied over (not blended): the result holds the tinted colour and the faded alpha, which the
        // plain blend later applies just as the modulated blend would.
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(p.texture, p.r, p.g, p.b);
        SDL_SetTextureAlphaMod(p.texture, p.a);
        const SDL_Rect src{p.sx, p.sy, p.sw, p.sh};
        ok = SDL_RenderCopy(renderer_, p.texture, p.sw > 0 ? &src : nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(renderer_, before);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    baked_.emplace(key, Baked{t, bytes, paints_, ++bakesMade_});
    bakedBytes_ += bytes;
    return t;
}

bool SdlPainter::roomForBake(int64_t bytes) {
    // Which one goes depends only on what was painted, so two painters given the same lists keep the same.
    while (bakedBytes_ + bytes > kBakeBudget) {
        auto oldest = baked_.end();
        for (auto it = baked_.begin(); it != baked_.end(); ++it)
            if (it->second.lastUse < paints_ &&
                (oldest == baked_.end() || it->second.lastUse < oldest->second.lastUse ||
                 (it->second.lastUse == oldest->second.lastUse && it->second.made < oldest->second.made)))
                oldest = it;
        if (oldest == baked_.end()) return false;  // all in this paint's use
        dropBaked(oldest);
    }
    return true;
}

void SdlPainter::dropBaked(std::unordered_map<BakeKey, Baked, BakeHash>::iterator it) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    bakedBytes_ -= it->second.bytes;
    freedBytes_ += it->second.bytes;
    baked_.erase(it);
}

// Must run once for each stored texture that has an identity, because evictUnused takes one off
// per texture removed. firstPaint is set only when the identity is new, and keeps its value while
// any texture of it remains.
void SdlPainter::countIdentity(const std::string& identity) {
    auto [it, added] = identities_.try_emplace(identity);
    if (added) it->second.firstPaint = paints_;
    ++it->second.count;
}

void SdlPainter::evictUnused() {
    std::unordered_set<SDL_Texture*> gone;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUse + kEvictAfter < paints_) {
            if (it->second.texture) gone.insert(it->second.texture);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            freedBytes_ += static_cast<int64_t>(it->second.width) * it->second.height * 4;
            if (auto id = identities_.find(it->second.identity);
                id != identities_.end() && --id->second.count <= 0)
                identities_.erase(id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Baked textures go with their source, and when idle: a screen that stopped moving gives them back.
    for (auto it = baked_.begin(); it != baked_.end();) {
        auto next = std::next(it);
        if (gone.count(it->first.source) || it->second.lastUse + kBakeIdle < paints_) dropBaked(it);
        it = next;
    }
    for (auto it = bakeAsked_.begin(); it != bakeAsked_.end();) {
        if (it->second + 2 < paints_ || gone.count(it->first.source))
            it = bakeAsked_.erase(it);
        else
            ++it;
    }
    for (SDL_Texture* t : gone) bakeSources_.erase(t);
    for (auto it = asked_.begin(); it != asked_.end();) {
        if (it->second.paint + 2 < paints_)
            it = asked_.erase(it);
        else
            ++it;
    }
    for (auto it = textAsked_.begin(); it != textAsked_.end();) {
        if (it->second.paint + 2 < paints_)
            it = textAsked_.erase(it);
        else
            ++it;
    }
}

}  // namespace tw
