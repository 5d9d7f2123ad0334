#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/screen.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace tw {

struct Image;

/**
 * Paints a draw list with an SDL_Renderer. World items go through the
 * list's camera onto the board (cameraSize is half the board's height; y
 * up), interface items are already in window pixels (y down). Nothing is
 * painted outside the board: the rest of the window shows the background
 * colour as bars.
 *
 * Painting costs what changed. The painter remembers where each item of the
 * last paint went and with which picture; the next paint compares the lists,
 * and when the target keeps its pixels between paints (setKeepsPicture) it
 * repaints only the rectangles that changed and reports them, so a screen on
 * which only a button pulses repaints that button's corner. Otherwise, and
 * after invalidate(), it repaints everything. A repaint gives the very
 * pixels a full paint would: every item that touches a repainted rectangle
 * is painted again in order, and an item copied with scaling is never cut
 * by a rectangle's edge (a renderer may sample a cut copy differently), so
 * the rectangle grows over it whole.
 *
 * Nothing asks the renderer for more than the window: plain rectangles are
 * filled, cut to the board (a shade of any size costs the board's pixels),
 * a turned rectangle far larger than the board is cut to the board's
 * circle, and a scaled picture reaching past the window is copied only from
 * the part of its texture that shows (the software renderer scales a copy
 * that crosses the window's edge through a surface of the copy's size).
 *
 * Pictures and texts become textures once and are kept. A picture (an SVG
 * is rasterised, other images are scaled once) and a text are made at
 * exactly the size they are shown, so painting them is a plain copy without
 * scaling or filtering. While an item keeps changing its size (a scale
 * tween), it is painted from a texture made at the next step up (steps of
 * about 19 %) and scaled, so the tween reuses a few textures; once its size
 * holds for two paints (a text: kTextSettlePaints), it gets its exact
 * texture again. A texture no paint
 * has used for kEvictAfter paints is freed.
 *
 * On SDL's software renderer a copy that is tinted, faded or scaled takes
 * the generic blitter (scale, modulate and blend per pixel), several times
 * slower than a plain alpha blend. Such a copy whose texture, size and
 * colour held for two paints (or whose texture is new in this paint, as a
 * picture is made exactly the first time) is painted from a baked texture instead: made
 * once at the shown size with the colour in it, so every later copy is an
 * unscaled, unmodulated blend. Baked textures are held up to kBakeBudget
 * bytes, the least recently used given up first.
 */
class SdlPainter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /**
     * Paints what changed since the last paint, or everything (see the class
     * comment); does not present. Returns the rectangles painted, in output
     * pixels (the whole output after a full paint, none when nothing changed).
     */
    const std::vector<PixelRect>& paint(const DrawList& list);
    /** Whether the target keeps its pixels from one paint to the next (a window surface does). */
    void setKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
    /** Whether tinted or scaled copies are baked (on by default on the software renderer, where it pays). */
    void setBakes(bool bakes) { bakes_ = bakes && software_; }
    /** The next paint repaints everything (the target lost its pixels, or was resized). */
    void invalidate() { valid_ = false; }
    /**
     * The part of the output the window really shows, from its top left (0 or
     * less: all of it): the board is laid out in it and nothing is painted
     * past it. A window can be smaller than the renderer's output when the
     * window system did not give it the size that was asked for.
     */
    void setShownSize(int w, int h) {
        shownW_ = w;
        shownH_ = h;
    }

    /** Sprite and text textures held now. */
    [[nodiscard]] size_t textureCount() const { return textures_.size(); }
    /** Items skipped because their picture or font could not be loaded, in the last paint. */
    [[nodiscard]] int missingLastPaint() const { return missing_; }
    /** Output pixels repainted by the last paint (all of them for a full paint). */
    [[nodiscard]] int64_t paintedAreaLastPaint() const { return paintedArea_; }
    /** Bytes of texture pixels freed since the last call (the back end gives the memory back then). */
    [[nodiscard]] int64_t takeFreedBytes() { return std::exchange(freedBytes_, 0); }
    /** Whether the last paint repainted the whole output. */
    [[nodiscard]] bool lastPaintWasFull() const { return lastFull_; }

    static constexpr uint64_t kEvictAfter = 150;
    /** Bytes of baked (pre-scaled, pre-tinted) textures held at most, and the largest one baked. */
    static constexpr int64_t kBakeBudget = 640 << 10;
    static constexpr int64_t kBakeMaxItem = 128 << 10;
    /** Paints a baked texture may go unused before it is freed. */
    static constexpr uint64_t kBakeIdle = 60;
    /** Baked textures held now, and their bytes. */
    [[nodiscard]] size_t bakedCount() const { return baked_.size(); }
    [[nodiscard]] int64_t bakedBytes() const { return bakedBytes_; }
    /** Paints in a row a text's size must hold before it is made at exactly that size. */
    static constexpr uint64_t kTextSettlePaints = 8;

    /** The size a picture or text is made at for a wanted size: the next step up (steps of 2^(1/4)). */
    [[nodiscard]] static int stepUp(float pixels);

  private:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null: failed to load, remembered so it is not retried every frame
        int width = 0, height = 0;
        uint64_t lastUse = 0;
        std::string identity;  // the picture or text, whatever its size
    };
    /** One item as it is painted: the texture, where it goes, and a fingerprint of the result. */
    struct Placed {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;      // destination, whole output pixels
        int sx = 0, sy = 0, sw = 0, sh = 0;  // the part of the texture shown (all of it when sw is 0)
        bool fill = false;                   // a plain rectangle, filled in its colour rather than copied
        bool scaled = false;  // copied with scaling: painted whole, never cut by a piece's edge
        double angle = 0;
        int pivotX = 0, pivotY = 0;
        int flip = 0;
        uint8_t r = 255, g = 255, b = 255, a = 255;
        bool visible = false;
        int bx0 = 0, by0 = 0, bx1 = 0,
            by1 = 0;  // what it may touch (clipped to the board), empty when hidden
        uint64_t print = 0;
    };
    enum class Fit { Exact, Stepped };

    void place(const DrawItem& item, const DrawList& list, float ppu, Placed& out);
    /** Cuts a turned rectangle larger than the board to what can show; false when nothing can. */
    bool cutToBoardCircle(float& left, float& top, float& dw, float& dh, float& pivotX, float& pivotY,
                          double angle) const;
    /** Keeps a scaled copy larger than the window and reaching past it to the texels that show. */
    void cropToOutput(int texW, int texH, float& left, float& top, float& dw, float& dh, Placed& out) const;
    Texture* spriteTexture(const std::string& path, int wantW, int wantH, float rawW, float rawH);
    Texture* textTexture(const std::string& text, const std::string& font, TextAlign align, float wanted,
                         int& made);
    /** Whether the picture `identity` is to be made at its exact size this paint (the size as asked,
     * unrounded). */
    Fit chooseFit(const std::string& identity, const std::string& exactKey, float sizeA, float sizeB);
    /** A picture in memory (a download), made once per picture id at its own size. */
    Texture* pictureTexture(const Image& image);
    Texture* makeSprite(const std::string& key, const std::string& path, int w, int h);
    void collectDirty(const std::vector<Placed>& before, const std::vector<Placed>& now);
    void addDirty(const Placed& p);
    void mergeDirty();
    /** Grows the pieces until no scaled item is cut by a piece's edge. */
    void growOverScaled(const std::vector<Placed>& items);
    /** Paints the items that touch `area`; clears it to the background first unless already `cleared`. */
    void paintRect(const PixelRect& area, const std::vector<Placed>& items, const DrawList& list,
                   bool cleared);
    void evictUnused();
    /** What a baked texture is made from: the texture, the part shown, the size and the colour. */
    struct BakeKey {
        SDL_Texture* source = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0, w = 0, h = 0;
        uint32_t rgba = 0;
        bool operator==(const BakeKey&) const = default;
    };
    struct BakeHash {
        size_t operator()(const BakeKey& k) const;
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        int64_t bytes = 0;
        uint64_t lastUse = 0;
        uint64_t made = 0;  // order of making: ties in lastUse go by it, never by where a texture lies
    };
    /** The baked texture for a placed copy, made when its key held since the last paint; null otherwise. */
    SDL_Texture* bakedTexture(const Placed& p);
    /** Frees baked textures not used this paint, least recent first, until `bytes` more fit the budget. */
    bool roomForBake(int64_t bytes);
    void dropBaked(std::unordered_map<BakeKey, Baked, BakeHash>::iterator it);

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;  // 1x1, for rectangles
    bool software_ = false;         // SDL's software renderer
    bool bakes_ = false;            // tinted or scaled copies are baked
    std::unordered_map<BakeKey, Baked, BakeHash> baked_;
    std::unordered_map<BakeKey, uint64_t, BakeHash> bakeAsked_;  // keys not baked yet: the paint that asked
    std::unordered_map<SDL_Texture*, uint64_t> bakeSources_;     // textures asked to bake: since which paint
    int64_t bakedBytes_ = 0;
    uint64_t bakesMade_ = 0;
    std::unordered_map<std::string, Texture> textures_;
    /** Pictures (by identity) that have a texture of some size: how many, and since which paint. */
    struct Identity {
        int count = 0;
        uint64_t firstPaint = 0;
    };
    std::unordered_map<std::string, Identity> identities_;
    void countIdentity(const std::string& identity);
    /** Exact sizes asked for and not yet made: the paint that last asked, and the size it asked for. */
    struct Asked {
        uint64_t paint = 0;
        float a = 0, b = 0;
    };
    std::unordered_map<std::string, Asked> asked_;
    /** Whether a text is made at its exact size this paint (else at the step above it). */
    bool textSettled(const std::string& identity, const std::string& exactKey, float wanted);
    /** Exact text sizes asked for and not yet made: since which paint without a break, and the size. */
    struct TextAsked {
        uint64_t since = 0, paint = 0;
        float wanted = 0;
    };
    std::unordered_map<std::string, TextAsked> textAsked_;
    std::unordered_set<std::string> warnedPictures_;  // told once each
    int exactMadeThisPaint_ = 0;

    std::vector<Placed> placed_, previous_;
    std::vector<PixelRect> dirty_;
    bool valid_ = false, keepsPicture_ = false, lastFull_ = false;
    Color lastBackground_;
    int outW_ = 0, outH_ = 0, lastW_ = -1, lastH_ = -1;
    int shownW_ = 0, shownH_ = 0, lastRendererW_ = -1, lastRendererH_ = -1;
    PixelRect board_;
    uint64_t paints_ = 0;
    int missing_ = 0;
    int64_t paintedArea_ = 0;
    int64_t freedBytes_ = 0;
};

}  // namespace tw
