// The painter on SDL's software renderer (offscreen video driver): the board fitted into the window with
// bars, and painting only what changed giving the very picture a full paint gives.
#include "engine/backend/sdl/sdl_painter.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/sdl_backend.hpp"
#include "engine/core/resources.hpp"

namespace fs = std::filesystem;

namespace {

/** Two pictures: a disc with a soft gradient, and a striped board-sized backdrop. */
fs::path makePictures(const fs::path& dir) {
    fs::create_directories(dir / "sprites");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir / "sprites" / "disc.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)svg"
           R"svg(<defs><radialGradient id="g"><stop offset="0" stop-color="#ffee58"/>)svg"
           R"svg(<stop offset="1" stop-color="#e65100"/></radialGradient></defs>)svg"
           R"svg(<circle cx="50" cy="50" r="48" fill="url(#g)"/></svg>)svg";
    // The colours change across the whole picture, so a patch repainted with the wrong offset or
    // scale shows up as differing pixels, which a flat colour would hide.
    std::ofstream(dir / "sprites" / "backdrop.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">)svg"
           R"svg(<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#4fc3f7"/>)svg"
           R"svg(<stop offset="1" stop-color="#aed581"/></linearGradient></defs>)svg"
           R"svg(<rect width="1024" height="768" fill="url(#s)"/>)svg"
           R"svg(<path d="M0 600 Q 512 400 1024 600 V 768 H 0 Z" fill="#7cb342"/></svg>)svg";
    // One resource per line: its key, a tab, then the file's path under the folder. The keys are
    // what scene() puts into DrawItem::image.
    std::ofstream(dir / "index.txt")
        << "sprites/disc\tsprites/disc.svg\nsprites/backdrop\tsprites/backdrop.svg\n";
    return dir;
}

class SdlPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 leaves a value from the environment in force. The driver has to be
        // chosen before open() starts SDL's video.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test runs side by side out of each other's folder; what an earlier
        // run with the same id left behind is removed first.
        root = fs::temp_directory_path() / ("tapwise-painter-test-" + std::to_string(getpid()));
        fs::remove_all(root);
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs;
        // resetting pointers that were never filled does nothing.
        ASSERT_TRUE(tw::Resources::setRoot(makePictures(root)));
        backend = std::make_unique<tw::SdlBackend>(engine);
        tw::WindowSettings s;
        s.offscreen = true;
        s.audio = false;
        s.width = 700;  // narrower than 4:3: bars above and below the board
        s.height = 600;
        ASSERT_TRUE(backend->open(s)) << backend->error();
        // The tests call this painter directly instead of running backend frames, so each paint
        // and its result can be looked at on its own.
        painter = std::make_unique<tw::SdlPainter>(backend->renderer());
        painter->setKeepsPicture(true);
    }
    void TearDown() override {
        // The painter works on the backend's renderer, so it has to go first; the picture files go
        // last.
        painter.reset();
        backend.reset();
        fs::remove_all(root);
    }

    /** The board scene: a backdrop over the whole board, a few discs and a label. */
    static tw::DrawList scene() {
        tw::DrawList list;
        // Half the visible height: 7.68 units in all, and 10.24 across at 4:3. With the camera at
        // (5.12, 3.84) the world origin is the board's lower left corner.
        list.cameraSize = 3.84f;
        list.cameraPosition = {5.12f, 3.84f, -10};
        list.boardAspect = 1024.f / 768.f;
        // These bytes are 0x141e28, the bar colour the tests look for.
        list.background = tw::Color::bytes(20, 30, 40);
        auto sprite = [](const char* image, tw::Vec3 at, tw::Vec2 size) {
            tw::DrawItem it;
            it.image = image;
            it.position = at;
            it.size = size;
            return it;
        };
        // The order matters twice: later items lie over earlier ones, and the change cases below
        // address items by index: 0 the backdrop, 1 to 4 the discs, 5 the label, 6 the box.
        list.items.push_back(sprite("sprites/backdrop", {5.12f, 3.84f, 0}, {10.24f, 7.68f}));
        list.items.push_back(sprite("sprites/disc", {2, 2, 0}, {1, 1}));
        list.items.push_back(sprite("sprites/disc", {2.6f, 2.3f, 0}, {1.2f, 1.2f}));  // overlaps the first
        list.items.push_back(sprite("sprites/disc", {8, 5, 0}, {0.8f, 0.8f}));
        list.items.push_back(
            sprite("sprites/disc", {0.1f, 7.6f, 0}, {1, 1}));  // hangs over the board's corner
        tw::DrawItem label;
        label.kind = tw::DrawItem::Kind::Text;
        label.text = "Popped : 3";
        label.pixelSize = 48;
        label.position = {5.12f, 1.f, 0};
        label.size = {4, 0.6f};
        label.color = tw::Color::black();
        list.items.push_back(label);
        tw::DrawItem box;
        box.kind = tw::DrawItem::Kind::Rect;
        box.position = {7, 2, 0};
        box.size = {0.5f, 0.5f};
        // Being see-through, the box shows up a patch painted twice without its underlay: the
        // backdrop's share would fall from 0.3 to 0.3 x 0.3 = 0.09.
        box.color = tw::Color(0.9f, 0.1f, 0.3f, 0.7f);
        list.items.push_back(box);
        return list;
    }

    std::vector<Uint32> pixels() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(backend->renderer(), &w, &h);
        std::vector<Uint32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(
            SDL_RenderReadPixels(backend->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4),
            0)
            << SDL_GetError();
        return out;
    }
    /** Pixels that differ by more than a rounding step (`step` levels) in some channel. */
    static int differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int step = 2) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int x = static_cast<int>((a[i] >> shift) & 0xff),
                          y = static_cast<int>((b[i] >> shift) & 0xff);
                if (std::abs(x - y) > step) {
                    ++n;
                    break;
                }
            }
        return n;
    }

    fs::path root;
    tw::Engine engine;
    std::unique_ptr<tw::SdlBackend> backend;
    std::unique_ptr<tw::SdlPainter> painter;
};

TEST_F(SdlPainterTest, TheBoardFillsTheWidthWithBarsAboveAndBelow) {
    painter->paint(scene());
    const std::vector<Uint32> px = pixels();
    // 700 x 600: the board is 700 x 525 from y = 37.
    auto at = [&](int x, int y) {
        // The mask drops alpha, leaving 0xRRGGBB.
        return px[static_cast<size_t>(y) * 700 + static_cast<size_t>(x)] & 0xffffff;
    };
    const Uint32 bar = 0x141e28;
    // 700 / (4/3) = 525 rows of board leave 75 for the bars, and half of that, 37.5, is rounded
    // down. So rows 0 to 36 are bar, 37 to 561 board and 562 to 599 bar. Columns 0 and 699 show
    // that there are no bars at the sides.
    for (int x : {0, 5, 350, 699}) {
        EXPECT_EQ(at(x, 0), bar);
        EXPECT_EQ(at(x, 36), bar) << "the last row of the top bar";
        EXPECT_NE(at(x, 37), bar) << "the board's first row";
        EXPECT_NE(at(x, 561), bar) << "the board's last row";
        EXPECT_EQ(at(x, 562), bar);
        EXPECT_EQ(at(x, 599), bar);
    }
    // The disc over the board's top-left corner is cut at the board's edge, not painted on the bar.
    EXPECT_EQ(at(10, 30), bar);
    // A board unit is 700 / 10.24 = 68 px, so the corner disc's centre is near (7, 43): (3, 40)
    // lies on the disc, (300, 300) on the backdrop.
    EXPECT_NE(at(3, 40), at(300, 300));
}

TEST_F(SdlPainterTest, RepaintingWhatChangedGivesTheSamePictureAsAFullPaint) {
    struct Case {
        const char* what;
        std::function<void(tw::DrawList&)> change;
        bool small;  // a change of a small part repaints a small part
    };
    const Case cases[] = {
        {"nothing", [](tw::DrawList&) {}, true},
        {"a disc moves", [](tw::DrawList& l) { l.items[3].position.x += 0.37f; }, true},
        {"a disc under another moves", [](tw::DrawList& l) { l.items[1].position.y -= 0.2f; }, true},
        {"a disc grows",
         [](tw::DrawList& l) {
             l.items[2].size = {1.35f, 1.35f};
         },
         true},
        {"a disc turns", [](tw::DrawList& l) { l.items[3].rotation = 30; }, true},
        {"a disc fades", [](tw::DrawList& l) { l.items[1].color.a = 0.4f; }, true},
        {"a disc goes", [](tw::DrawList& l) { l.items.erase(l.items.begin() + 2); }, true},
        {"a disc comes", [](tw::DrawList& l) { l.items.insert(l.items.begin() + 2, l.items[3]); }, true},
        {"two discs swap places in the order", [](tw::DrawList& l) { std::swap(l.items[1], l.items[2]); },
         true},
        {"the label changes", [](tw::DrawList& l) { l.items[5].text = "Popped : 14"; }, true},
        {"the corner disc moves off the board",
         [](tw::DrawList& l) {
             // The new place is wholly outside the board, so what has to be repainted is the spot
             // the disc has left.
             l.items[4].position = {-3, 9, 0};
         },
         true},
        {"the backdrop moves", [](tw::DrawList& l) { l.items[0].position.x += 0.1f; }, false},
        {"the background colour changes", [](tw::DrawList& l) { l.background = tw::Color::white(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one painter. Without this, the first paint would be compared with the
        // last list of the case before and might be a partial one.
        painter->invalidate();
        tw::DrawList list = scene();
        painter->paint(list);
        ASSERT_TRUE(painter->lastPaintWasFull());
        c.change(list);
        // This is the paint under test. Its rectangles and area are taken now, because the
        // settling paints below replace the painter's figures.
        const std::vector<tw::PixelRect> rects = painter->paint(list);
        const int64_t area = painter->paintedAreaLastPaint();
        // A picture whose size has just changed is painted from a stepped texture until the size holds,
        // then once more from its exact one: paint until nothing is left to do.
        for (int i = 0; i < 5 && !painter->paint(list).empty(); ++i) {
        }
        // The loop above is bounded, so a picture that keeps asking for repaints fails here
        // instead of hanging the test.
        EXPECT_TRUE(painter->paint(list).empty()) << "the picture settles";
        const std::vector<Uint32> partial = pixels();

        // The same list is painted again from nothing, as the reference for the picture built up
        // in parts.
        painter->invalidate();
        painter->paint(list);
        const std::vector<Uint32> full = pixels();
        EXPECT_EQ(differing(partial, full), 0);
        if (c.small) {
            // The limit is 42,000 of 420,000 pixels. The label's box of 4 x 0.6 units is about 273
            // x 41, or 11,200 pixels.
            EXPECT_LT(area, 700 * 600 / 10) << "only the changed corner is painted";
        } else {
            // The whole window counts, bars included, not just the board's 700 x 525.
            EXPECT_EQ(area, 700 * 600);
        }
        if (std::string(c.what) == "nothing") {
            EXPECT_TRUE(rects.empty());
            EXPECT_EQ(area, 0);
        }
    }
}

// A label growing with its bubble holds each whole pixel size for a few paints. It is painted from the
// steps of its size, not made anew at every size it passes, and once its size holds it is made exactly,
// giving the picture a full paint gives.
TEST_F(SdlPainterTest, AGrowingLabelReusesItsSteppedTexturesThenSettlesExactly) {
    tw::DrawList list = scene();
    tw::DrawItem& label = list.items[5];
    label.pixelSize = 20;
    painter->paint(list);  // first seen: made at its size
    const size_t first = painter->textureCount();
    for (int px = 21; px <= 80; ++px) {  // three paints at each size on the way up
        label.pixelSize = px;
        for (int i = 0; i < 3; ++i) painter->paint(list);
    }
    // 20 to 80 px is about eight steps of 19 %; one texture per whole size would be 60.
    EXPECT_LE(painter->textureCount() - first, 10u);
    const size_t grown = painter->textureCount();
    for (uint64_t i = 0; i < tw::SdlPainter::kTextSettlePaints + 1; ++i) {
        list.items[6].color.a = i % 2 ? 0.7f : 0.6f;  // something else changes, so there are paints
        painter->paint(list);
    }
    EXPECT_EQ(painter->textureCount(), grown + 1) << "made at 80 px once the size held";
    const std::vector<Uint32> partial = pixels();
    painter->invalidate();
    painter->paint(list);
    EXPECT_EQ(differing(partial, pixels()), 0);
}

TEST_F(SdlPainterTest, AWindowOfAnotherShapeIsPaintedWhole) {
    tw::DrawList list = scene();
    // Gives the painter a finished picture at the old size; the list then stays the same, so the
    // size alone can cause the full paint.
    painter->paint(list);
    SDL_SetWindowSize(backend->window(), 1000, 500);  // wider than 4:3 now: bars at the sides
    // No backend frame runs here, so the events of the resize are handed over by hand.
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) backend->handleEvent(ev);
    painter->paint(list);
    EXPECT_TRUE(painter->lastPaintWasFull()) << "a new size is a new picture";
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(backend->renderer(), &w, &h);
    // The indices below assume rows of 1000 pixels; with another width they would read the wrong
    // places.
    ASSERT_EQ(w, 1000);
    const std::vector<Uint32> px = pixels();
    // The board is 667 x 500 from x = 166.
    EXPECT_EQ(px[250 * 1000 + 165] & 0xffffff, 0x141e28u);
    // 500 x 4/3 rounds to 667 and the left bar to 166, so the board ends before column 833.
    // Columns 167 and 834 stay one pixel clear of the rounded edges.
    EXPECT_NE(px[250 * 1000 + 167] & 0xffffff, 0x141e28u);
    EXPECT_EQ(px[250 * 1000 + 834] & 0xffffff, 0x141e28u);
}

// A window the window system left smaller than the output SDL paints (a full-screen switch nobody
// carried out) shows only the output's top left: the board is laid out in that part, as it would be in
// an output of that size, and nothing of it lies past.
TEST_F(SdlPainterTest, TheBoardFitsThePartOfTheOutputTheWindowShows) {
    const tw::DrawList list = scene();
    SDL_SetWindowSize(backend->window(), 500, 300);  // the picture of a window that size, for comparison
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) backend->handleEvent(ev);
    painter->paint(list);
    const std::vector<Uint32> small = pixels();
    ASSERT_EQ(small.size(), 500u * 300u);

    SDL_SetWindowSize(backend->window(), 700, 600);
    while (SDL_PollEvent(&ev)) backend->handleEvent(ev);
    painter->setShownSize(500, 300);
    painter->paint(list);
    EXPECT_TRUE(painter->lastPaintWasFull()) << "a new size is a new picture";
    const std::vector<Uint32> px = pixels();
    ASSERT_EQ(px.size(), 700u * 600u);
    std::vector<Uint32> shown;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            shown.push_back(px[static_cast<size_t>(y) * 700 + static_cast<size_t>(x)]);
    EXPECT_EQ(differing(shown, small), 0) << "the shown part is the picture of a window its size";
    // The board is 400 x 300 from x = 50; right of and below the shown part only the bars' colour.
    const std::pair<int, int> outside[] = {{550, 100}, {699, 0}, {200, 350}, {699, 599}};
    for (const auto& [x, y] : outside)
        EXPECT_EQ(px[static_cast<size_t>(y) * 700 + static_cast<size_t>(x)] & 0xffffff, 0x141e28u)
            << x << "," << y;

    painter->setShownSize(0, 0);  // all of it again
    painter->paint(list);
    EXPECT_TRUE(painter->lastPaintWasFull());
    EXPECT_NE(pixels()[300 * 700 + 350] & 0xffffff, 0x141e28u) << "the board's middle";
}

}  // namespace

TEST_F(SdlPainterTest, AShadeOfAnySizePaintsTheBoardAndNothingElse) {
    // 700 x 600: the board is 700 x 525 from y = 37, the bars keep the background.
    struct Case {
        const char* what;
        float size;
        float rotation;
    };
    const Case cases[] = {
        {"the window's size", 700, 0},
        {"far larger than the window", 200000, 0},
        {"far larger and turned", 200000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tw::DrawList list = scene();
        tw::DrawItem shade;
        shade.kind = tw::DrawItem::Kind::Rect;
        shade.screenSpace = true;
        shade.position = {350, 300, 0};
        shade.size = {c.size, c.size};
        shade.rotation = c.rotation;
        shade.color = tw::Color::bytes(16, 20, 32, 255);
        list.items.push_back(shade);
        painter->invalidate();
        painter->paint(list);
        const std::vector<Uint32> px = pixels();
        auto at = [&](int x, int y) {
            return px[static_cast<size_t>(y) * 700 + static_cast<size_t>(x)] & 0xffffff;
        };
        for (int x : {0, 1, 350, 698, 699}) {
            EXPECT_EQ(at(x, 10), 0x141e28u) << "the bar above";
            EXPECT_EQ(at(x, 37), 0x101420u) << "the board's first row, shaded";
            EXPECT_EQ(at(x, 300), 0x101420u);
            EXPECT_EQ(at(x, 561), 0x101420u) << "the board's last row";
            EXPECT_EQ(at(x, 590), 0x141e28u) << "the bar below";
        }
    }
}

TEST_F(SdlPainterTest, TintedFadedAndScaledCopiesBakedLookAsModulatedOnes) {
    // Each case paints a list a few times, once with baking and once without, on the same window.
    struct Case {
        const char* what;
        int discs;  // tinted discs added to the scene, each its own colour
    };
    const Case cases[] = {
        {"a few tinted, faded and growing items", 6},
        {"more tinted pictures than the budget holds", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto listFor = [&](int paint) {
            tw::DrawList list = scene();
            list.items[1].color = tw::Color(1, 1, 1, 0.45f);       // faded
            list.items[2].color = tw::Color(0.3f, 0.8f, 0.5f, 1);  // tinted
            list.items[2].size = paint < 2 ? tw::Vec2{1.0f + 0.1f * static_cast<float>(paint),
                                                      1.0f + 0.1f * static_cast<float>(paint)}
                                           : tw::Vec2{1.2f, 1.2f};    // grows, then holds
            list.items[5].color = tw::Color(0.2f, 0.1f, 0.6f, 0.8f);  // the label, tinted and faded
            for (int i = 0; i < c.discs; ++i) {
                tw::DrawItem d = list.items[3];
                d.position = {0.5f + static_cast<float>(i % 12) * 0.85f,
                              0.6f + static_cast<float>(i / 12) * 0.7f, 0};
                d.size = {1.5f, 1.5f};
                d.color = tw::Color(static_cast<float>(i % 7) / 7.f, static_cast<float>(i % 5) / 5.f, 0.9f,
                                    0.6f + static_cast<float>(i % 4) * 0.1f);
                list.items.push_back(d);
            }
            return list;
        };
        std::vector<Uint32> plain, baked;
        for (bool bake : {false, true}) {
            painter = std::make_unique<tw::SdlPainter>(backend->renderer());
            painter->setKeepsPicture(true);
            painter->setBakes(bake);
            for (int paint = 0; paint < 12; ++paint) painter->paint(listFor(paint));
            EXPECT_LE(painter->bakedBytes(), tw::SdlPainter::kBakeBudget);
            if (bake) {
                EXPECT_GT(painter->bakedCount(), 0u);
            } else {
                EXPECT_EQ(painter->bakedCount(), 0u);
            }
            (bake ? baked : plain) = pixels();
        }
        // The plain blend divides by 256 where the modulated one divides by 255: a step more at most.
        EXPECT_EQ(differing(plain, baked, 3), 0);
    }
}
