#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

typedef struct _TTF_Font TTF_Font;

namespace tw {

/**
 * Measures text with SDL_ttf and the font fontconfig finds (Andika by
 * default), the same way in headless runs and in the window, so layouts
 * computed from text widths agree.
 */
class TextMeasure {
  public:
    /**
     * Width and height in pixels at a pixel size. Lines break at '\n' (width
     * of the widest, height through the font's line skip); empty text is 0
     * wide and one line tall. Without any usable font the size is estimated
     * from the letter count (logged once), never 0 x 0 for visible text.
     */
    [[nodiscard]] static Vec2 measure(std::string_view text, int pixelSize, std::string_view font = {});
    /**
     * The font file fontconfig picks for a name ("Andika" when empty). A name
     * that is not installed falls back to the system's sans-serif font (logged
     * once); empty when no font is found at all.
     */
    [[nodiscard]] static std::string fontFile(std::string_view font = {});
    /**
     * Runs `use` with the open face of a font set to a pixel size (nullptr
     * when none opens): the same face the measuring uses, so the window
     * paints with exactly the face that laid the text out. The face is valid
     * only inside the call, and only at that size (do not resize it).
     */
    static void withFont(std::string_view font, int pixelSize, const std::function<void(TTF_Font*)>& use);
    /**
     * How many font faces are open: one per font file in use, whatever the
     * number of sizes measured or drawn.
     */
    [[nodiscard]] static size_t openFaces();
    /** A readable error naming the package to install when no font is found. */
    [[nodiscard]] static std::string missingFontMessage();
};

}  // namespace tw
