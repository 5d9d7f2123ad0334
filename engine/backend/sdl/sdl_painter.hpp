#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.hpp"
#include "engine/render/screen.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tw {

/**
 * Paints a draw list with an SDL_Renderer. World items go through the
 * list's camera onto the board (cameraSize is half the board's height; y
 * up), interface items are already in window pixels (y down). Nothing is
 * painted outside the board: the rest of the window shows the background
 * colour as bars.
 *
 * Pictures and texts become textures once and are kept: an SVG is
 * rasterised at the size it is shown, rounded up to a step of about 19 %, so
 * a scale tween reuses a few textures instead of rasterising every frame;
 * texts are rendered white at a stepped pixel size and tinted when painted.
 * A texture no paint has used for kEvictAfter paints is freed.
 */
class SdlPainter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /** Clears to the background and paints every item (does not present). */
    void paint(const DrawList& list);

    /** Sprite and text textures held now. */
    [[nodiscard]] size_t textureCount() const { return textures_.size(); }
    /** Items skipped because their picture or font could not be loaded, in the last paint. */
    [[nodiscard]] int missingLastPaint() const { return missing_; }

    static constexpr uint64_t kEvictAfter = 150;

    /** The size a picture or text is made at for a wanted size: the next step up (steps of 2^(1/4)). */
    [[nodiscard]] static int stepUp(float pixels);

  private:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null: failed to load, remembered so it is not retried every frame
        int width = 0, height = 0;
        uint64_t lastUse = 0;
    };
    void paintItem(const DrawItem& item, const DrawList& list, float ppu);
    Texture* spriteTexture(const std::string& path, float wantW, float wantH);
    Texture* textTexture(const std::string& text, const std::string& font, int pixelSize);
    /** A picture in memory (a download), made once per picture id. */
    Texture* pictureTexture(const Image& image);
    void evictUnused();

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;  // 1x1, for rectangles
    std::unordered_map<std::string, Texture> textures_;
    int outW_ = 0, outH_ = 0;
    PixelRect board_;
    uint64_t paints_ = 0;
    int missing_ = 0;
};

}  // namespace tw
