// tapwise-promo-samples --doc FILE --app ID --out DIR: draws the pictures that
// the sample cross-promotion document names, for a local server to serve.
//
// For each of the document's 31 images under the app object ID it takes the
// address, keeps the part after the host ("images/05-get-it.png") and writes a
// picture there below DIR: PNG, or JPEG when the address ends in ".jpg". The
// pictures are drawn from fixed numbers and the app's font (panel, header,
// close button, featured app, download button, strip and its title, twelve
// tiles and twelve icons), so every run writes the same files. The document
// itself is copied to DIR last.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ads/cross_promo_files.hpp"
#include "engine/net/image.hpp"
#include "engine/net/json.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/storage/atomic_file.hpp"

namespace fs = std::filesystem;
using tapwise::crosspromo::kImages;

namespace {

// Channels are straight, not multiplied by alpha; blend() relies on that when it divides the mixed
// colour by the resulting alpha.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Moves each channel from x towards y by t: 0 gives x, 1 gives y. The difference is taken as int,
// so it may be negative. Keep t within 0 to 1, or the rounded result may not fit a byte. For
// example, 219 mixed with 255 at 0.2 gives 226.2, stored as 226.
Rgba mix(Rgba x, Rgba y, double t) {
    auto m = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return {m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)};
}

/** A colour of the wheel, bright enough for white letters on it. */
Rgba hue(double h) {
    // After scaling, the whole part of h picks one of six sectors and the fraction f the place
    // within it. For h = 1/13 that is sector 0 with f about 0.46, which gives (219, 146, 83). A
    // hue of 1 wraps round to 0, so app 13 gets (219, 83, 83).
    h = std::fmod(h, 1.0) * 6.0;
    const double f = h - std::floor(h);
    const double s = 0.62, v = 0.86;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // These are the values for sector 0, which the switch leaves alone through its default branch.
    double r = v, g = t, b = p;
    switch (static_cast<int>(h)) {
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
    }
    auto c = [](double x) { return static_cast<uint8_t>(std::lround(x * 255)); };
    return {c(r), c(g), c(b), 255};
}

/** Paints `c` over pixel (x, y) with coverage `cover` (0 to 1). */
void blend(tw::Image& img, int x, int y, Rgba c, double cover) {
    // Pixels outside the picture are skipped, so callers may place shapes and text that overrun
    // its edges.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || cover <= 0) return;
    uint8_t* p = img.pixel(x, y);
    // Source-over blending on straight alpha: `sa` is what the new colour covers, `da` what was
    // there, `oa` the sum after overlap. A colour with alpha 110 at full cover has sa of about
    // 0.43, so over an opaque pixel the old colour keeps 0.57 and the alpha stays 255.
    const double sa = c.a / 255.0 * std::min(cover, 1.0);
    const double da = p[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    // With no alpha on either side there is no colour to compute, and ch() would divide by zero.
    if (oa <= 0) return;
    auto ch = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

/** Coverage of a pixel by a shape given by its signed distance (negative inside), one pixel of smoothing. */
double coverage(double distance) {
    // A pixel centre right on the edge is half covered; half a pixel inside gives 1 and half a
    // pixel outside gives 0.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// Signed distance to a rounded box: shrinks the box by `radius`, measures to that inner box, then
// subtracts the radius again, which rounds the corners. The radius should not exceed half the
// shorter side. At the centre of a 940 by 700 box with radius 40, qx is -430 and qy is -310, so
// the result is -310 - 40 = -350, the distance to the nearer edge.
double roundedBoxDistance(double px, double py, double x0, double y0, double x1, double y1, double radius) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

/** A rounded rectangle filled with a vertical gradient from `top` to `bottom`. */
void roundedBox(tw::Image& img, double x0, double y0, double x1, double y1, double radius, Rgba top,
                Rgba bottom) {
    // The loops go slightly past the box so its smoothed edge is not cut off, and are clamped to
    // the picture because a box may reach beyond it.
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(img.height, static_cast<int>(y1) + 2);
         ++y)
        for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(img.width, static_cast<int>(x1) + 2);
             ++x) {
            const double d = roundedBoxDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, radius);
            // The gradient runs over the box's own height, not the picture's. The lower limit of 1
            // keeps a flat box from dividing by zero.
            const double t = std::clamp((y + 0.5 - y0) / std::max(y1 - y0, 1.0), 0.0, 1.0);
            blend(img, x, y, mix(top, bottom, t), coverage(d));
        }
}

/** Makes the picture's corners transparent outside a rounded rectangle over the whole of it. */
void clipRounded(tw::Image& img, double radius) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Distances are measured from the pixel's centre, hence the added 0.5.
            const double d = roundedBoxDistance(x + 0.5, y + 0.5, 0, 0, img.width, img.height, radius);
            uint8_t* p = img.pixel(x, y);
            // Only alpha is scaled down. Anything blended over the corners afterwards would make
            // them visible again, so clip after the background is complete.
            p[3] = static_cast<uint8_t>(std::lround(p[3] * coverage(d)));
        }
}

void disc(tw::Image& img, double cx, double cy, double r, Rgba c) {
    for (int y = std::max(0, static_cast<int>(cy - r) - 1);
         y < std::min(img.height, static_cast<int>(cy + r) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r) - 1);
             x < std::min(img.width, static_cast<int>(cx + r) + 2); ++x)
            blend(img, x, y, c, coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r));
}

// Draws a line with round ends by testing every pixel of the picture against its nearest point on
// the segment. The two end points must differ, because the squared length is a divisor.
void stroke(tw::Image& img, double ax, double ay, double bx, double by, double width, Rgba c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            const double dx = bx - ax, dy = by - ay;
            // `t` is the place of the nearest point along the segment. Clamping it to the ends is
            // what makes the caps round: from (27, 27) to (53, 53), the point (40, 40) gives 0.5,
            // and points before the start give 0.
            const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            blend(img, x, y, c, coverage(std::hypot(px - t * dx, py - t * dy) - width / 2));
        }
}

/** Text in the app's font, centred on (cx, cy); nothing (and a note) without a font. */
void text(tw::Image& img, std::string_view words, int pixelSize, double cx, double cy, Rgba c) {
    tw::TextMeasure::withFont({}, pixelSize, [&](TTF_Font* font) {
        if (!font) {
            std::fprintf(stderr, "tapwise-promo-samples: no font; \"%.*s\" is left out\n",
                         static_cast<int>(words.size()), words.data());
            return;
        }
        // The view need not end in a null byte, which SDL_ttf needs, so the words are copied.
        const std::string s(words);
        // The text is rendered white because only its alpha is used below, as coverage; the
        // visible colour comes from `c`.
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!drawn) return;
        // RGBA32 fixes the byte order in memory, so alpha is byte 3 of each pixel on any platform.
        // The first surface is freed before the result is checked, so a failed conversion does not
        // leak it.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        if (!rgba) return;
        const int left = static_cast<int>(std::lround(cx - rgba->w / 2.0));
        const int top = static_cast<int>(std::lround(cy - rgba->h / 2.0));
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are stepped by `pitch`, which can be larger than the width times four.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) blend(img, left + x, top + y, c, row[x * 4 + 3] / 255.0);
        }
        SDL_FreeSurface(rgba);
    });
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{33, 47, 87, 255};
const Rgba kViolet{94, 53, 177, 255};
const Rgba kCream{255, 250, 236, 255};
const Rgba kStrip{187, 222, 251, 255};

/** The app number of image n (1 for the featured app 4, then 2 to 13), 0 for the fixed pictures. */
int appNumber(int n) {
    // From 8 on, pictures come in pairs of a tile and its icon that share one app number: 8 and 9
    // give 2, 30 and 31 give 13. The different offsets for odd and even n keep the pairs together.
    if (n == 4) return 1;
    if (n >= 8) return n % 2 == 1 ? (n - 5) / 2 : (n - 4) / 2;
    return 0;
}

// Takes the first character of the first two words: "Word Farm Fun" gives "WF". Repeated spaces do
// not count as words, and an empty name gives an empty string.
std::string initials(std::string_view name) {
    std::string out;
    bool start = true;
    for (char ch : name) {
        if (start && ch != ' ' && out.size() < 2) out += ch;
        start = ch == ' ';
    }
    return out;
}

/** Image n of the sample: sizes fit the panel's rectangles, so nothing is stretched. */
tw::Image draw(int n, const std::string& name) {
    // Spreads the 13 app numbers round the colour wheel. Only the tiles and icons after the switch
    // use it, so both pictures of an app get the same hue.
    const double h = appNumber(n) / 13.0;
    switch (n) {
        case 1: {
            tw::Image img = tw::Image::blank(940, 700);
            // The violet box shows only as an 8-pixel border around the cream one drawn over it.
            roundedBox(img, 0, 0, 940, 700, 40, kViolet, kViolet);
            roundedBox(img, 8, 8, 932, 692, 34, kCream, Rgba{255, 241, 214, 255});
            return img;
        }
        case 2: {
            tw::Image img = tw::Image::blank(940, 110);
            // The box is 150 high in a picture of 110, so its lower round corners fall outside and
            // only the top ones show, to match the panel's radius of 40.
            roundedBox(img, 0, 0, 940, 150, 40, Rgba{126, 87, 194, 255}, Rgba{69, 39, 160, 255});
            text(img, "More apps for curious kids", 46, 470, 56, kWhite);
            return img;
        }
        case 3: {
            tw::Image img = tw::Image::blank(80, 80);
            disc(img, 40, 40, 36, kWhite);
            // The smaller red disc leaves a white ring 5 pixels wide.
            disc(img, 40, 40, 31, Rgba{229, 57, 53, 255});
            stroke(img, 27, 27, 53, 53, 8, kWhite);
            stroke(img, 53, 27, 27, 53, 8, kWhite);
            return img;
        }
        case 4: {
            tw::Image img = tw::Image::blank(560, 200);
            roundedBox(img, 0, 0, 560, 200, 28, Rgba{129, 212, 250, 255}, Rgba{225, 245, 254, 255});
            disc(img, 480, 52, 30, Rgba{255, 213, 79, 255});
            // The hills are columns 2 pixels wide whose tops follow a sine between 132 and 168.
            // Their edges lie on whole pixels, so neighbouring columns meet without a seam.
            for (int x = 0; x < 560; x += 2) {
                const double top = 150 + 18 * std::sin(x / 70.0);
                roundedBox(img, x, top, x + 2, 200, 0, Rgba{124, 179, 66, 255}, Rgba{85, 139, 47, 255});
            }
            // The hill columns have square corners and fill the bottom corners of the picture, so
            // the rounding is applied again here.
            clipRounded(img, 28);
            text(img, name, 56, 250, 78, kInk);
            text(img, "New: a story to read along", 26, 250, 128, kInk);
            return img;
        }
        case 5: {
            tw::Image img = tw::Image::blank(240, 90);
            // The darker box reaches 6 pixels lower than the lighter one drawn next and shows
            // below it as the button's thickness.
            roundedBox(img, 2, 4, 238, 88, 40, Rgba{46, 125, 50, 255}, Rgba{46, 125, 50, 255});
            roundedBox(img, 2, 0, 238, 82, 40, Rgba{129, 199, 132, 255}, Rgba{67, 160, 71, 255});
            text(img, name, 40, 120, 42, kWhite);
            return img;
        }
        case 6: {
            tw::Image img = tw::Image::blank(900, 56);
            roundedBox(img, 0, 0, 900, 56, 28, kStrip, kStrip);
            return img;
        }
        case 7: {
            tw::Image img = tw::Image::blank(360, 44);  // a JPEG: opaque, the strip's own colour
            // Radius 0 covers the whole picture at full alpha, which matters because JPEG stores
            // no transparency.
            roundedBox(img, 0, 0, 360, 44, 0, kStrip, kStrip);
            text(img, name, 32, 180, 22, kInk);
            return img;
        }
        default:
            break;
    }
    // Only 8 and above get here: even numbers are tiles, odd ones icons.
    if (n % 2 == 0) {  // a tile's background (a JPEG, so opaque: the panel's cream at the corners)
        tw::Image img = tw::Image::blank(140, 140);
        roundedBox(img, 0, 0, 140, 140, 0, Rgba{255, 241, 214, 255}, Rgba{255, 241, 214, 255});
        roundedBox(img, 2, 2, 138, 138, 22, mix(hue(h), kWhite, 0.75), mix(hue(h), kWhite, 0.55));
        return img;
    }
    tw::Image img = tw::Image::blank(96, 96);  // an app's icon
    roundedBox(img, 2, 4, 94, 96, 22, mix(hue(h), kInk, 0.45), mix(hue(h), kInk, 0.45));
    roundedBox(img, 2, 0, 94, 92, 22, mix(hue(h), kWhite, 0.2), hue(h));
    disc(img, 72, 24, 10, Rgba{255, 255, 255, 110});
    text(img, initials(name), 44, 48, 46, kWhite);
    return img;
}

bool savePicture(const tw::Image& img, const fs::path& file) {
    std::error_code ec;
    // The error is not checked here: without the directory the write below fails and is reported.
    fs::create_directories(file.parent_path(), ec);
    const std::string ext = file.extension().string();
    if (ext == ".jpg" || ext == ".jpeg") {
        // The surface borrows the picture's pixels instead of copying them, so `img` must outlive
        // it. SDL takes a non-const pointer, hence the cast.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height,
                                               32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        // The JPEG is written under a temporary name and renamed once complete, so a failed save
        // does not leave a partial picture under the final name.
        const fs::path part = file.string() + ".part";
        const bool ok = IMG_SaveJPG(s, part.c_str(), 92) == 0;
        SDL_FreeSurface(s);
        if (!ok) return false;
        fs::rename(part, file, ec);
        return !ec;
    }
    const std::optional<std::string> png = tw::encodePng(img);
    return png && tw::writeFileAtomically(file, *png);
}

// Gives nullopt when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kUsage =
    "Usage: tapwise-promo-samples --doc FILE --app ID --out DIR\n"
    "Draws the pictures the cross-promotion document FILE names under its app object ID, below\n"
    "DIR at the path of each address, and copies the document there last.\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 drawn, 1 a bad document or a picture not written, 2 wrong usage.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before the flags are parsed, so it works anywhere on the line, even
    // beside wrong flags.
    for (int i = 1; i < argc; ++i)
        if (const std::string_view a = argv[i]; a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    fs::path docFile, out;
    std::string app;
    // Flags are read in pairs, and a repeated one overrides the earlier value. A last argument
    // without a partner is not read here; the parity test below catches it, since three full pairs
    // plus the program name make argc 7.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--doc")
            docFile = argv[i + 1];
        else if (flag == "--app")
            app = argv[i + 1];
        else if (flag == "--out")
            out = argv[i + 1];
        else {
            std::fprintf(stderr, "tapwise-promo-samples: unknown flag %s\n", argv[i]);
            return usage();
        }
    }
    if (argc % 2 == 0 || docFile.empty() || app.empty() || out.empty()) return usage();

    const std::optional<std::string> text = readFile(docFile);
    const std::optional<tw::Json> doc = text ? tw::Json::parse(*text) : std::nullopt;
    if (!doc || !(*doc)[app].isObject()) {
        std::fprintf(stderr, "tapwise-promo-samples: %s is not a document with an object \"%s\"\n",
                     docFile.c_str(), app.c_str());
        return 1;
    }
    const tw::Json item = (*doc)[app];
    for (int n = 1; n <= kImages; ++n) {
        // A missing name becomes an empty string and the picture is still drawn, while a missing
        // address is refused below.
        const std::string name = item[tapwise::crosspromo::nameKey(n)].text().value_or("");
        const std::string address = item[tapwise::crosspromo::downloadKey(n)].text().value_or("");
        // The path after "http://host:port/", kept inside DIR.
        const size_t hostStart = address.find("://");
        // The search starts 3 characters on, past "://", so that its slashes are not taken for the
        // start of the path.
        const size_t pathStart =
            hostStart == std::string::npos ? hostStart : address.find('/', hostStart + 3);
        // Normalising folds inner ".." parts, so any that would climb above DIR end up in front:
        // "a/../b" becomes "b", but "a/../../b" becomes "../b" and is refused. An absolute path is
        // refused too, since joining it to `out` would replace `out`. The empty test must come
        // first, because the last one reads the first element.
        const fs::path relative = pathStart == std::string::npos
                                      ? fs::path()
                                      : fs::path(address.substr(pathStart + 1)).lexically_normal();
        if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
            std::fprintf(stderr, "tapwise-promo-samples: image %d has no usable address: %s\n", n,
                         address.c_str());
            return 1;
        }
        if (!savePicture(draw(n, name), out / relative)) {
            std::fprintf(stderr, "tapwise-promo-samples: could not write %s\n", (out / relative).c_str());
            return 1;
        }
    }
    // Writes the bytes as they were read, not the parsed form. Coming last, it is not reached when
    // a picture failed, so a new DIR never holds a document whose pictures are incomplete.
    if (!tw::writeFileAtomically(out / "crosspromo.json", *text)) {
        std::fprintf(stderr, "tapwise-promo-samples: could not write %s\n",
                     (out / "crosspromo.json").c_str());
        return 1;
    }
    return 0;
}
