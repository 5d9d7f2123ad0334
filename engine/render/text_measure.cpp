#include "engine/render/text_measure.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace {

constexpr const char* kDefaultFont = "Andika";
constexpr const char* kFallbackFont = "sans-serif";
constexpr int kMaxPixelSize = 1000;

/** Measurements kept; a full store is emptied, so only the texts in use come back into it. */
constexpr size_t kMaxMeasured = 1024;

/**
 * One open face per font file, set to the size in use before each use. A face
 * costs some 250 kB once it has shaped text (most of it the shaper's tables,
 * which do not depend on the size), and fitting texts to their boxes tries
 * many sizes: a face per size kept that much again for every size in play.
 * Resizing a face measures and draws exactly as a face opened at that size.
 */
struct OpenFont {
    TTF_Font* font = nullptr;   // nullptr: the file could not be opened
    int pixelSize = 0;          // the size the face is set to
    bool resizeFailed = false;  // said once
};

/** Fonts opened so far and the files fontconfig picked; closed at exit. */
struct FontState {
    std::mutex mutex;
    bool ttfTried = false, ttfReady = false;
    std::map<std::string, std::string, std::less<>> files;  // font name -> file ("" none)
    std::map<std::string, OpenFont, std::less<>> fonts;     // file -> its face
    // (font name, pixel size, text) -> size: layouts and fitting ask for the same texts every frame.
    std::map<std::tuple<std::string, int, std::string>, Vec2, std::less<>> measured;
    bool loggedNoFont = false;
    bool fontconfigUsed = false;

    ~FontState() {
        for (auto& [key, f] : fonts)
            if (f.font) TTF_CloseFont(f.font);
        fonts.clear();
        if (ttfReady) TTF_Quit();
        // Gives back fontconfig's configuration, which it would otherwise keep until exit (leak checkers).
        if (fontconfigUsed) FcFini();
    }
};

FontState& state() {
    static FontState s;
    return s;
}

bool isGenericFamily(std::string_view name) {
    for (const char* g : {"sans-serif", "sans", "serif", "monospace", "mono"})
        if (name == g) return true;
    return false;
}

/** The file fontconfig matches for a family; empty when the match is another family (unless generic). */
std::string match(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (found) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
            bool sameFamily = isGenericFamily(family);
            FcChar8* fam = nullptr;
            for (int i = 0; !sameFamily && FcPatternGetString(found, FC_FAMILY, i, &fam) == FcResultMatch;
                 ++i)
                sameFamily = fam && strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0;
            if (sameFamily) file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return file;
}

/** Caller holds the mutex. */
const std::string& fileFor(FontState& s, std::string_view font) {
    std::string name = font.empty() ? std::string(kDefaultFont) : std::string(font);
    if (auto it = s.files.find(name); it != s.files.end()) return it->second;
    s.fontconfigUsed = true;
    std::string file = match(name);
    if (file.empty()) {
        file = match(kFallbackFont);
        if (name == kDefaultFont)
            log(TextMeasure::missingFontMessage() + (file.empty() ? "" : "; using " + file));
        else
            log("Font \"" + name + "\" not found" + (file.empty() ? "" : "; using " + file));
    }
    return s.files.emplace(std::move(name), std::move(file)).first->second;
}

/**
 * Caller holds the mutex. The file's face, set to pixelSize; nullptr when it
 * cannot be opened or set to that size (said once per file).
 */
TTF_Font* openFont(FontState& s, const std::string& file, int pixelSize) {
    if (file.empty()) return nullptr;
    if (!s.ttfTried) {
        s.ttfTried = true;
        s.ttfReady = TTF_Init() == 0;
        if (!s.ttfReady) log(std::string("Text measuring unavailable: ") + TTF_GetError());
    }
    if (!s.ttfReady) return nullptr;
    auto it = s.fonts.find(file);
    if (it == s.fonts.end()) {
        // SDL_ttf opens the file by its path: the same checks as every file the program reads first.
        const FileRead check = checkOwnFile(file, filecap::kMedia);
        if (!check) warnRefused("Font file", file, check, "it is not used");
        TTF_Font* f = check ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
        // A refused file was said above; SDL_ttf's error would be an older one.
        if (!f && check) log("Font file cannot be opened: " + file + " (" + TTF_GetError() + ")");
        s.fonts.emplace(file, OpenFont{f, pixelSize});
        return f;
    }
    OpenFont& open = it->second;
    if (!open.font) return nullptr;
    if (open.pixelSize != pixelSize) {
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            if (!open.resizeFailed) {
                open.resizeFailed = true;
                log("Font file cannot be set to " + std::to_string(pixelSize) + " pixels: " + file + " (" +
                    TTF_GetError() + ")");
            }
            // The face may be left at either size: set it again before its next use.
            open.pixelSize = 0;
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    return open.font;
}

size_t codepoints(std::string_view line) {
    size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

/** Caller holds the mutex; pixelSize is already in range. */
Vec2 measureNow(FontState& s, std::string_view text, int pixelSize, std::string_view font) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string line(
            text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A NUL would end the text early for SDL_ttf; measure what comes before it, as it would be drawn.
        if (auto z = line.find('\0'); z != std::string::npos) line.resize(z);
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }

    TTF_Font* f = openFont(s, fileFor(s, font), pixelSize);
    const auto lineCount = static_cast<float>(lines.size());
    if (!f) {
        // No usable font: a rough estimate keeps layouts sensible instead of collapsing to zero.
        if (!s.loggedNoFont) {
            s.loggedNoFont = true;
            log("Text sizes are estimated: no usable font");
        }
        size_t widest = 0;
        for (auto& l : lines) widest = std::max(widest, codepoints(l));
        const auto px = static_cast<float>(pixelSize);
        return {0.55f * px * static_cast<float>(widest), 1.2f * px * lineCount};
    }
    int widest = 0;
    for (auto& l : lines) {
        int w = 0, h = 0;
        if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    const int height = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(f);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

}  // namespace

Vec2 TextMeasure::measure(std::string_view text, int pixelSize, std::string_view font) {
    if (pixelSize <= 0) return {0, 0};
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    FontState& s = state();
    std::lock_guard lock(s.mutex);
    if (auto it = s.measured.find(std::make_tuple(font, pixelSize, text)); it != s.measured.end())
        return it->second;
    const Vec2 size = measureNow(s, text, pixelSize, font);
    if (s.measured.size() >= kMaxMeasured) s.measured.clear();
    s.measured.emplace(std::make_tuple(std::string(font), pixelSize, std::string(text)), size);
    return size;
}

void TextMeasure::withFont(std::string_view font, int pixelSize, const std::function<void(TTF_Font*)>& use) {
    FontState& s = state();
    std::lock_guard lock(s.mutex);
    TTF_Font* f = pixelSize > 0 ? openFont(s, fileFor(s, font), std::min(pixelSize, kMaxPixelSize)) : nullptr;
    use(f);
}

size_t TextMeasure::openFaces() {
    FontState& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<size_t>(std::count_if(s.fonts.begin(), s.fonts.end(),
                                             [](const auto& e) { return e.second.font != nullptr; }));
}

std::string TextMeasure::fontFile(std::string_view font) {
    FontState& s = state();
    std::lock_guard lock(s.mutex);
    return fileFor(s, font);
}

std::string TextMeasure::missingFontMessage() {
    return "Font \"Andika\" not found: install the Debian package fonts-sil-andika (apt install "
           "fonts-sil-andika)";
}

}  // namespace tw
