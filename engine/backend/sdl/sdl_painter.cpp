#include "engine/backend/sdl/sdl_painter.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/net/image.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_measure.hpp"

namespace tw {
namespace {

constexpr int kMaxRaster = 4096;
constexpr int kMaxTextPixels = 1000;  // what the text measure opens at most

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

bool endsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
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
}

SdlPainter::~SdlPainter() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (white_) SDL_DestroyTexture(white_);
}

void SdlPainter::paint(const DrawList& list) {
    ++paints_;
    missing_ = 0;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_SetRenderDrawColor(renderer_, channel(list.background.r), channel(list.background.g),
                           channel(list.background.b), 255);
    SDL_RenderClear(renderer_);
    // cameraSize is half the board's height in world units; nothing is painted beside the board.
    board_ = Screen::fit(outW_, outH_, list.boardAspect);
    const float ppu = list.cameraSize > 0 ? board_.h / (2.f * list.cameraSize) : 100.f;
    const SDL_Rect clip{static_cast<int>(board_.x), static_cast<int>(board_.y), static_cast<int>(board_.w),
                        static_cast<int>(board_.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const DrawItem& item : list.items) paintItem(item, list, ppu);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (paints_ % 30 == 0) evictUnused();
}

void SdlPainter::paintItem(const DrawItem& item, const DrawList& list, float ppu) {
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
    const double angle = -static_cast<double>(item.rotation);  // ours counter-clockwise, SDL's clockwise

    SDL_Texture* tex = nullptr;
    SDL_FRect dst{};
    SDL_FPoint pivot{};
    int flip = SDL_FLIP_NONE;

    if (item.kind == DrawItem::Kind::Text) {
        if (item.text.empty()) return;
        // Interface sizes are pixels already; world sizes are pixels at 100 per unit.
        float wanted = item.screenSpace ? static_cast<float>(item.pixelSize)
                                        : static_cast<float>(item.pixelSize) * ppu / 100.f;
        if (wanted < 1.f) return;
        int made =
            wanted <= 16.f ? static_cast<int>(std::lround(wanted)) : std::min(stepUp(wanted), kMaxTextPixels);
        Texture* t = textTexture(item.text, item.font, made);
        if (!t || !t->texture) {
            ++missing_;
            return;
        }
        tex = t->texture;
        float k = wanted / static_cast<float>(made);
        float tw = static_cast<float>(t->width) * k, th = static_cast<float>(t->height) * k;
        float boxW = std::fabs(w);
        float left;
        switch (item.align) {
            case TextAlign::Left:
                left = cx - boxW / 2.f;
                break;
            case TextAlign::Right:
                left = cx + boxW / 2.f - tw;
                break;
            default:
                left = cx - tw / 2.f;
                break;
        }
        dst = {left, cy - th / 2.f, tw, th};
        pivot = {cx - left, th / 2.f};  // rotate about the item's centre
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
        if (item.pixels) {
            Texture* t = pictureTexture(*item.pixels);
            if (!t || !t->texture) {
                ++missing_;
                return;
            }
            tex = t->texture;
        } else if (!item.image.empty()) {
            Texture* t = spriteTexture(item.image, w, h);
            if (!t || !t->texture) {
                ++missing_;
                return;
            }
            tex = t->texture;
        } else {
            tex = white_;  // plain rectangles, and particles with no picture (squares)
        }
        dst = {cx - w / 2.f, cy - h / 2.f, w, h};
        pivot = {w / 2.f, h / 2.f};
    }
    if (!tex) return;

    // Skip what lies wholly off screen (its bounding circle).
    float reach = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h) + std::fabs(pivot.x - dst.w / 2.f);
    float mx = dst.x + pivot.x, my = dst.y + pivot.y;
    if (mx + reach < 0 || my + reach < 0 || mx - reach > static_cast<float>(outW_) ||
        my - reach > static_cast<float>(outH_))
        return;

    SDL_SetTextureColorMod(tex, channel(item.color.r), channel(item.color.g), channel(item.color.b));
    SDL_SetTextureAlphaMod(tex, channel(item.color.a));
    if (angle == 0.0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, &pivot, static_cast<SDL_RendererFlip>(flip));
}

SdlPainter::Texture* SdlPainter::spriteTexture(const std::string& path, float wantW, float wantH) {
    auto file = Resources::find(path);
    std::string fileName = file ? file->string() : std::string();
    const bool svg = file && endsWithSvg(fileName);

    // An SVG is made at the shown size (stepped); other pictures once at their own size.
    int rasterW = 0, rasterH = 0;
    std::string key = "S|" + path;
    if (svg) {
        SpritePtr sprite = Sprite::load(path);
        float nw = sprite && sprite->pixelWidth > 0 ? static_cast<float>(sprite->pixelWidth) : wantW;
        float nh = sprite && sprite->pixelHeight > 0 ? static_cast<float>(sprite->pixelHeight) : wantH;
        float longSide = std::max(nw, nh);
        float shown = std::max(wantW / nw, wantH / nh) * longSide;
        int target = stepUp(shown);
        rasterW = std::max(1, static_cast<int>(std::lround(nw * static_cast<float>(target) / longSide)));
        rasterH = std::max(1, static_cast<int>(std::lround(nh * static_cast<float>(target) / longSide)));
        key += "|" + std::to_string(target);
    }
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        if (!file) {
            // Resources::find has logged the missing path once.
        } else if (SDL_RWops* rw = SDL_RWFromFile(fileName.c_str(), "rb")) {
            SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, rasterW, rasterH) : IMG_Load_RW(rw, 0);
            SDL_RWclose(rw);
            if (!s) log("Picture " + path + " could not be loaded: " + IMG_GetError());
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

SdlPainter::Texture* SdlPainter::pictureTexture(const Image& image) {
    std::string key = "P|" + std::to_string(image.id);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        if (image.width > 0 && image.height > 0 &&
            image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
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
                                             int pixelSize) {
    std::string key = "T|" + fontName + "|" + std::to_string(pixelSize) + "|" + text;
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        TextMeasure::withFont(fontName, pixelSize, [&](TTF_Font* f) {
            if (!f) return;
            // White, so one texture serves every colour through the colour mod.
            const SDL_Color white{255, 255, 255, 255};
            SDL_Surface* s = text.find('\n') != std::string::npos
                                 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0)
                                 : TTF_RenderUTF8_Blended(f, text.c_str(), white);
            if (s) {
                t.width = s->w;
                t.height = s->h;
            }
            t.texture = toTexture(renderer_, s);
        });
        it = textures_.emplace(std::move(key), t).first;
    }
    it->second.lastUse = paints_;
    return &it->second;
}

void SdlPainter::evictUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUse + kEvictAfter < paints_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
