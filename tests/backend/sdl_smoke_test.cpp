// The real SDL back end on SDL's offscreen video driver and dummy audio
// driver: painting, input, pause and quit, sound channels, and a walk through
// the app's scenes by taps. No display and no sound card needed.
#include "engine/backend/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/backend/sdl/sdl_audio.hpp"
#include "engine/backend/sdl/sdl_painter.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/storage/prefs.hpp"
#if __has_include("scenes/register.hpp")
#include "scenes/register.hpp"
// Set only when the app's scene header can be found. The scene tests at the end depend on it, so
// the engine tests still build and run without the app.
#define TAPWISE_TEST_SCENES 1
#endif

namespace fs = std::filesystem;

namespace {

/** Counts the app callbacks and pointer callbacks it gets. */
class Watcher : public tw::Component {
  public:
    int quits = 0, pausedCalls = 0, resumedCalls = 0, downs = 0, ups = 0;
    void onApplicationQuit() override { ++quits; }
    // The conditional picks one of the two counters as an lvalue, so one call raises exactly one
    // of them. A test can then tell a repeated pause from a pause followed by a resume.
    void onApplicationPause(bool p) override { ++(p ? pausedCalls : resumedCalls); }
    void onPointerDown() override { ++downs; }
    void onPointerUp() override { ++ups; }
};

/** A test data folder: a two-coloured SVG (left red, right green) and a short WAV. */
fs::path makeData(const fs::path& dir) {
    // The folders have to exist first: an ofstream does not create them, and its failure to open
    // would go unnoticed here.
    fs::create_directories(dir / "sprites" / "test");
    fs::create_directories(dir / "audio" / "test");
    std::ofstream(dir / "sprites" / "test" / "halves.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
           R"(<rect x="0" y="0" width="50" height="50" fill="#ff0000"/>)"
           R"(<rect x="50" y="0" width="50" height="50" fill="#00ff00"/></svg>)";
    {
        // 0.5 s of silence, 22050 Hz mono 16-bit.
        const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
        // The block closes this stream before the function returns, so the WAV is complete on disk
        // when a test loads it. The lambdas below write the host's byte order, and WAV fields are
        // little-endian, so the header relies on a little-endian host.
        std::ofstream w(dir / "audio" / "test" / "beep.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        // The comma operator keeps the fields in order. With 11025 samples the data is 22050
        // bytes. The RIFF size adds 36 to that: 4 for "WAVE", 24 for the format chunk with its
        // header, and 8 for the data chunk's header, so 22086.
        w.write("RIFF", 4), u32(36 + bytes), w.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
            u32(rate * 2), u16(2), u16(16), w.write("data", 4), u32(bytes);
        std::string zeros(bytes, '\0');
        w.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    // Each line maps a resource name to a file under the root, with a tab between them. Tests load
    // by the name on the left, which has no extension.
    std::ofstream(dir / "index.txt") << "sprites/test/halves\tsprites/test/halves.svg\n"
                                     << "audio/test/beep\taudio/test/beep.wav\n";
    return dir;
}

// Gives each test its own engine, backend and data folder. The window stays closed until the test
// calls open(), so a test can set the resource root or the signal handlers first. Input helpers
// only queue SDL events; the next backend->frame() acts on them.
class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ctest sets both; a direct run of the test binary gets them here.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The final 0 keeps a value that is already in the environment, so a caller's own choice
        // of driver wins.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's folders.
        root = fs::temp_directory_path() / ("tapwise-sdl-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "user");
        tw::Prefs::open(root / "user");  // never the real user's preferences
        // The backend is built on a reference to this engine, so the engine has to come first here
        // and go last in TearDown.
        engine = std::make_unique<tw::Engine>();
        backend = std::make_unique<tw::SdlBackend>(*engine);
    }
    void TearDown() override {
        // The backend goes before the engine it refers to. The preferences close only after both
        // are gone, and the folder they live in is deleted last.
        backend.reset();
        engine.reset();
        tw::Prefs::close();
        fs::remove_all(root);
    }
    // Audio is off unless asked for, so most tests need no mixer. A failed ASSERT in a helper like
    // this one leaves the helper only; the calling test goes on.
    void open(bool audio = false) {
        tw::WindowSettings s;
        s.offscreen = true;
        s.audio = audio;
        ASSERT_TRUE(backend->open(s)) << backend->error();
    }
    /** A camera showing 100 pixels per unit on the 768-pixel-high window, on a white background. */
    void addCamera() {
        auto* cam = engine->createObject("Main Camera")->addComponent<tw::Camera>();
        // This is half the visible height: 7.68 units over 768 pixels. With the camera at the
        // origin, world (x, y) lands on pixel (512 + 100x, 384 - 100y), which is how the tests
        // below find the pixels they probe.
        cam->orthographicSize = 3.84f;
        cam->background = tw::Color::white();
    }
    tw::GameObject* addSquare(const char* name, tw::Vec3 at, tw::Color c, float degrees = 0) {
        auto* o = engine->createObject(name);
        o->transform().setPosition(at);
        o->transform().setLocalEulerAngles({0, 0, degrees});
        auto* r = o->addComponent<tw::SpriteRenderer>();
        // 100 x 100 pixels make a square one unit wide, so under addCamera() it covers 100 screen
        // pixels and reaches 50 to each side of its position.
        r->sprite = tw::Sprite::solid(100, 100);
        r->color = c;
        return o;
    }
    /** Writes a screenshot and loads it back as RGBA. */
    SDL_Surface* shoot(double seconds = 0, const std::vector<std::string>& taps = {}) {
        // The caller owns the returned surface and must free it with SDL_FreeSurface. When the
        // file cannot be loaded the test is already marked failed and null comes back, so callers
        // check for null before reading pixels.
        fs::path file = root / "shot.png";
        EXPECT_TRUE(backend->screenshot(file, seconds, taps)) << backend->error();
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr) << IMG_GetError();
        if (!raw) return nullptr;
        // pixel() reads four bytes in the order R, G, B, A. The loaded PNG may have another
        // layout, so it is converted first.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        return s;
    }
    // Needs the RGBA32 surface shoot() returns and a position inside it, since nothing is
    // range-checked. Rows are stepped by pitch because a row may be padded beyond width * 4 bytes.
    static SDL_Color pixel(SDL_Surface* s, int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Each channel may be off by up to 39 levels, which leaves room for smoothing and rounding
    // while still telling the plain test colours apart. Alpha is not compared.
    static bool near(SDL_Color c, int r, int g, int b) {
        return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
    }
    void push(const SDL_Event& ev) {
        // SDL_PushEvent takes a non-const pointer, hence the copy. It returns 1 only when the
        // event was queued; 0 means an event filter dropped it.
        SDL_Event copy = ev;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID in this field; 0
        // makes this an event of an ordinary mouse.
        ev.button.which = 0;
        push(ev);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        // Touch positions are fractions of the window, not pixels as for the mouse: 0.5 across
        // 1024 pixels is x = 512.
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        push(ev);
    }
    void window(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        push(ev);
    }

    fs::path root;
    // Declared before the backend, so even without TearDown the members would be destroyed in the
    // right order, backend first.
    std::unique_ptr<tw::Engine> engine;
    std::unique_ptr<tw::SdlBackend> backend;
};

// The simulated length of one frame. Tests turn seconds into frame counts with it: 18 frames are
// 0.6 s.
constexpr double kFrame = 1.0 / 30.0;

TEST_F(SdlBackendTest, OpensAtTheDefaultSizeAndTellsTheScreen) {
    open();
    // The pixel positions in the other tests are worked out for this 1024 x 768 window, so another
    // default size would shift them all.
    EXPECT_EQ(tw::Screen::width(), 1024);
    EXPECT_EQ(tw::Screen::height(), 768);
    EXPECT_TRUE(backend->frame(kFrame));
    EXPECT_TRUE(backend->firstFrameMs().has_value());
}

TEST_F(SdlBackendTest, PaintsOnlyWhenTheDrawListChanges) {
    open();
    addCamera();
    auto* square = addSquare("Square", {0, 0, 0}, tw::Color::red());
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(backend->paintCount(), 1);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(backend->paintCount(), 1) << "an unchanged screen is not painted again";

    square->transform().setPosition({1, 0, 0});
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(backend->paintCount(), 2);

    window(SDL_WINDOWEVENT_EXPOSED);  // the window system lost our pixels
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(backend->paintCount(), 3);
    // The exposure costs a single paint; the frame after it is back to painting nothing.
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(backend->paintCount(), 3);
}

TEST_F(SdlBackendTest, WorldItemsGoThroughTheCamera) {
    open();
    addCamera();
    addSquare("Red", {2, 0, 0}, tw::Color::red());                   // pixels 662..762 x 334..434
    addSquare("Blue", {-2, 1, 0}, tw::Color::blue(), 45);            // a diamond around (312, 284)
    addSquare("Broken", {std::nanf(""), 0, 0}, tw::Color::green());  // paints nothing, stops nothing
    auto* text = engine->createObject("Label");
    text->transform().setPosition({0, -2, 0});  // around (512, 584)
    auto* mesh = text->addComponent<tw::TextMesh>();
    mesh->text = "Hello";
    mesh->color = tw::Color::black();
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 1024);
    ASSERT_EQ(s->h, 768);

    EXPECT_TRUE(near(pixel(s, 712, 384), 255, 0, 0));
    EXPECT_TRUE(near(pixel(s, 670, 340), 255, 0, 0));
    // The square's left edge is at x = 662, so this probe lies 12 pixels outside it. The one at y
    // = 320 is 14 pixels above the top edge at 334.
    EXPECT_TRUE(near(pixel(s, 650, 384), 255, 255, 255)) << "1 unit is 100 pixels";
    EXPECT_TRUE(near(pixel(s, 712, 320), 255, 255, 255)) << "y goes up";

    EXPECT_TRUE(near(pixel(s, 312, 284), 0, 0, 255));
    // The half diagonal is 50 * 1.414, about 70.7. A point 62 pixels to the side is inside the
    // diamond but would be outside the unturned square, which ends at 50.
    EXPECT_TRUE(near(pixel(s, 312 + 62, 284), 0, 0, 255)) << "the diamond reaches 70 px sideways";
    // 44 right and 44 down would be inside the unturned square. In the diamond the two distances
    // may add up to about 70.7 at most, and 88 is past that.
    EXPECT_TRUE(near(pixel(s, 312 + 44, 284 + 44), 255, 255, 255)) << "the square's corner is rotated away";

    // Glyph shapes depend on the font, so the dark pixels in a 200 x 100 box around the label are
    // counted instead of probing single points. The second count covers a strip across the full
    // width below the text, where no object stands.
    int dark = 0, strayDark = 0;
    for (int y = 534; y < 634; ++y)
        for (int x = 412; x < 612; ++x) dark += pixel(s, x, y).r < 100;
    for (int y = 660; y < 760; ++y)
        for (int x = 0; x < 1024; ++x) strayDark += pixel(s, x, y).r < 100;
    EXPECT_GT(dark, 200) << "the text is painted where it stands";
    EXPECT_EQ(strayDark, 0);
    SDL_FreeSurface(s);
    EXPECT_GE(backend->painter()->textureCount(), 1u);
}

TEST_F(SdlBackendTest, SvgSpritesScaleAndMirror) {
    // The root is set before Sprite::load, which looks the name up in the index makeData() wrote.
    ASSERT_TRUE(tw::Resources::setRoot(makeData(root / "data")));
    open();
    addCamera();
    auto sprite = tw::Sprite::load("sprites/test/halves");
    ASSERT_TRUE(sprite);
    auto add = [&](tw::Vec3 at, tw::Vec3 scale, float degrees = 0) {
        auto* o = engine->createObject("Halves");
        o->transform().setPosition(at);
        o->transform().setLocalScale(scale);
        o->transform().setLocalEulerAngles({0, 0, degrees});
        o->addComponent<tw::SpriteRenderer>()->sprite = sprite;
    };
    // The 100 x 50 picture is doubled, so it spans x = 212 to 412. The probes 90 pixels from the
    // centre are inside, and the one at 105 is just past the left edge.
    add({-2, 0, 0}, {2, 2, 1});     // 200 x 100 px around (312, 384)
    add({2, 0, 0}, {-1, 1, 1});     // mirrored, 100 x 50 around (712, 384)
    add({0, 2, 0}, {1, 1, 1}, 90);  // a quarter turn counter-clockwise around (512, 184): red below
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixel(s, 312 - 90, 384), 255, 0, 0));
    EXPECT_TRUE(near(pixel(s, 312 + 90, 384), 0, 255, 0));
    EXPECT_TRUE(near(pixel(s, 312 - 105, 384), 255, 255, 255));
    EXPECT_TRUE(near(pixel(s, 712 - 40, 384), 0, 255, 0)) << "a negative x scale flips the picture";
    EXPECT_TRUE(near(pixel(s, 712 + 40, 384), 255, 0, 0));
    EXPECT_TRUE(near(pixel(s, 512, 184 + 40), 255, 0, 0)) << "rotation is counter-clockwise";
    EXPECT_TRUE(near(pixel(s, 512, 184 - 40), 0, 255, 0));
    // After the quarter turn the picture is 50 wide and 100 high, so 40 pixels to the side is
    // background. Unturned, it would still cover this point.
    EXPECT_TRUE(near(pixel(s, 512 + 40, 184), 255, 255, 255));
    SDL_FreeSurface(s);
}

TEST_F(SdlBackendTest, TexturesAreMadeOnceAndFreedWhenUnused) {
    ASSERT_TRUE(tw::Resources::setRoot(makeData(root / "data")));
    open();
    // A painter of the test's own starts with no textures, and no backend frame adds to its count.
    // It is local, so it is gone before TearDown destroys the renderer it uses.
    tw::SdlPainter painter(backend->renderer());
    tw::DrawList list;
    list.cameraSize = 3.84f;
    tw::DrawItem sprite;
    sprite.image = "sprites/test/halves";
    tw::DrawItem text;
    text.kind = tw::DrawItem::Kind::Text;
    text.text = "Seven";
    text.pixelSize = 40;
    text.size = {2, 0.5f};
    list.items = {sprite, text};
    // A scale tween from 1.0 to 1.15 over 20 frames: a picture of a few sizes, not twenty (the first
    // size exactly, then one or two steps up while it grows).
    for (int i = 0; i <= 20; ++i) {
        float k = 1.f + 0.0075f * static_cast<float>(i);
        list.items[0].size = {1.f * k, 0.5f * k};
        list.items[1].color =
            tw::Color(1, 0, 0, 0.05f * static_cast<float>(i));  // colour changes reuse the text
        painter.paint(list);
    }
    // One texture for the text, one for the sprite's first size and at most two steps up make
    // four. The settled limit of five below adds the sprite's exact final size.
    EXPECT_LE(painter.textureCount(), 4u);
    EXPECT_EQ(painter.missingLastPaint(), 0);
    // Once the size holds, the picture is made once more at exactly that size, and that is all.
    for (int i = 0; i < 10; ++i) painter.paint(list);
    const size_t settled = painter.textureCount();
    EXPECT_LE(settled, 5u);
    for (int i = 0; i < 10; ++i) painter.paint(list);
    EXPECT_EQ(painter.textureCount(), settled);
    // Only the items go; the paints continue, because textures age by paints. The loop runs 30
    // past kEvictAfter, enough for the last texture in use to expire.
    list.items.clear();
    for (uint64_t i = 0; i < tw::SdlPainter::kEvictAfter + 30; ++i) painter.paint(list);
    EXPECT_EQ(painter.textureCount(), 0u) << "what nothing shows any more is freed";
}

TEST(SdlPainterSteps, StepUpNeverShrinksAndStaysWithinAFifth) {
    // The sizes below are in rising order, so comparing each result with the one before shows that
    // a larger size never gets a smaller step.
    int previous = 0;
    for (float px : {0.f, 1.f, 8.f, 9.f, 33.f, 100.f, 101.f, 512.f, 1000.f, 3000.f}) {
        int s = tw::SdlPainter::stepUp(px);
        EXPECT_GE(s, static_cast<int>(std::ceil(px))) << px;
        EXPECT_GE(s, previous);
        // Sizes up to 8 are left out of the upper bound, as a coarse step is a large share of a
        // tiny size. For 100 the result may be at most 121; the extra 1 allows for rounding to
        // whole pixels.
        if (px > 8) {
            EXPECT_LE(static_cast<float>(s), px * 1.2f + 1.f) << px;
        }
        previous = s;
    }
    EXPECT_LE(tw::SdlPainter::stepUp(1e9f), 4096) << "no texture beyond what a renderer takes";
}

TEST_F(SdlBackendTest, ScreenshotStepsSimulatedTime) {
    open();
    engine->createObject("Clock");
    SDL_Surface* s = shoot(2.0);
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
    // The engine's clock is a sum of 1/30 s steps, so it is compared with a small tolerance, while
    // the 60 frames must match exactly.
    EXPECT_NEAR(engine->time(), 2.0, 1e-6);
    EXPECT_EQ(engine->frameCount(), 60);
}

TEST_F(SdlBackendTest, ScreenshotIntoAMissingFolderFailsWithAReason) {
    open();
    EXPECT_FALSE(backend->screenshot(root / "no" / "such" / "dir" / "x.png", 0));
    // Only the file's name is required in the message; its wording and the system's reason are
    // left open.
    EXPECT_NE(backend->error().find("x.png"), std::string::npos) << backend->error();
}

TEST_F(SdlBackendTest, MouseAndFirstFingerDriveTheOnePointer) {
    open();
    addCamera();
    auto* target = addSquare("Target", {0, 0, 0}, tw::Color::red());
    // The collider is what the pointer hits, and the Watcher on the same object receives the
    // callbacks.
    target->addComponent<tw::BoxCollider2D>();
    auto* watch = target->addComponent<Watcher>();
    auto& pointer = engine->system<tw::PointerSystem>();

    mouse(SDL_MOUSEBUTTONDOWN, 512, 384);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_TRUE(pointer.held());
    EXPECT_EQ(watch->downs, 1);
    mouse(SDL_MOUSEBUTTONUP, 900, 700);  // released elsewhere: still goes to the pressed object
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_FALSE(pointer.held());
    EXPECT_EQ(watch->ups, 1);

    // Right clicks are not taps.
    SDL_Event right{};
    // Built by hand because mouse() sends the left button only. It is aimed at the middle of the
    // target, so an unchanged count comes from the button and not from a miss.
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 512;
    right.button.y = 384;
    push(right);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(watch->downs, 1);

    // Only the first finger counts; a second one neither presses nor lifts the pointer.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(watch->downs, 2);
    // The second finger went down at x = 102.4 in the same frame; a position still at 512 shows
    // that it did not move the pointer.
    EXPECT_FLOAT_EQ(pointer.position().x, 512.f);
    // Finger 8 lifts while finger 7 moves, both before one frame. The pointer must stay held and
    // follow finger 7 to 0.25 * 1024 = 256.
    finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_TRUE(pointer.held());
    EXPECT_FLOAT_EQ(pointer.position().x, 256.f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_FALSE(pointer.held());
    EXPECT_EQ(watch->ups, 2);

    // A press whose button-up goes to another window is released when focus goes.
    mouse(SDL_MOUSEBUTTONDOWN, 512, 384);
    ASSERT_TRUE(backend->frame(kFrame));
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_FALSE(pointer.held());
    // The forced release reaches the pressed object as an ordinary onPointerUp, so an object never
    // waits for a lift that went to another window.
    EXPECT_EQ(watch->ups, 3);
}

TEST_F(SdlBackendTest, FocusMinimiseAndBackgroundPauseOnce) {
    open();
    auto* watch = engine->createObject("Watcher")->addComponent<Watcher>();
    ASSERT_TRUE(backend->frame(kFrame));
    // Two reasons to pause arrive before one frame, yet the app must hear of one pause. It resumes
    // only when both are gone, which is why restoring the window alone changes nothing below.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_TRUE(backend->paused());
    EXPECT_EQ(watch->pausedCalls, 1);
    window(SDL_WINDOWEVENT_RESTORED);  // still without focus
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(watch->resumedCalls, 0);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_FALSE(backend->paused());
    EXPECT_EQ(watch->resumedCalls, 1);

    // Going to the background is a reason to pause of its own: the window has focus and is not
    // minimised at this point.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    push(bg);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(watch->pausedCalls, 2);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    push(bg);
    ASSERT_TRUE(backend->frame(kFrame));
    EXPECT_EQ(watch->resumedCalls, 2);
}

TEST_F(SdlBackendTest, WindowCloseRunsTheQuitCallbacksOnce) {
    open();
    auto* watch = engine->createObject("Watcher")->addComponent<Watcher>();
    ASSERT_TRUE(backend->frame(kFrame));
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(backend->frame(kFrame));
    // The second call checks that a backend that has quit keeps returning false without running
    // the quit callbacks again.
    EXPECT_FALSE(backend->frame(kFrame));
    EXPECT_EQ(watch->quits, 1);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SdlBackendTest, SigtermEndsTheLoopThroughTheQuitCallbacks) {
    struct sigaction before;
    // With no new action given, this only reads the current one. Handlers belong to the whole
    // process, so the old one is put back at the end for the tests that follow.
    sigaction(SIGTERM, nullptr, &before);
    // Must come before the raise: the default action of SIGTERM would end the test program itself.
    tw::SdlBackend::installSignalHandlers();
    open();
    auto* watch = engine->createObject("Watcher")->addComponent<Watcher>();
    std::raise(SIGTERM);
    backend->run();  // returns at once: the signal is waiting
    EXPECT_EQ(watch->quits, 1);
    // The pending flag is static and outlives this backend, so run() has to clear it or the next
    // test would start with a signal waiting.
    EXPECT_FALSE(tw::SdlBackend::signalPending());
    sigaction(SIGTERM, &before, nullptr);
}

TEST_F(SdlBackendTest, HangUpEndsTheLoopLikeSigterm) {
    // The terminal the app was started from closes: the game's state is saved as at any quit.
    struct sigaction before;
    sigaction(SIGHUP, nullptr, &before);
    tw::SdlBackend::installSignalHandlers();
    open();
    auto* watch = engine->createObject("Watcher")->addComponent<Watcher>();
    // SIGHUP too ends a process by default, so this relies on the handlers installed above.
    std::raise(SIGHUP);
    backend->run();
    EXPECT_EQ(watch->quits, 1);
    EXPECT_FALSE(tw::SdlBackend::signalPending());
    sigaction(SIGHUP, &before, nullptr);
}

TEST_F(SdlBackendTest, RunStopsWhenTheAppQuitsItself) {
    open();
    auto* watch = engine->createObject("Watcher")->addComponent<Watcher>();
    // run() finds the quit already requested and must return without a second round of callbacks,
    // so the count stays at 1.
    engine->quit();  // the app's own quit has run the callbacks
    backend->run();
    EXPECT_EQ(watch->quits, 1);
}

TEST_F(SdlBackendTest, EachSourceGetsItsOwnMixerChannel) {
    ASSERT_TRUE(tw::Resources::setRoot(makeData(root / "data")));
    open(/*audio=*/true);
    ASSERT_NE(backend->audio(), nullptr);
    tw::SdlMixerOutput& out = *backend->audio();
    // The device may still be opening when open() returns, so the state is read only after it has
    // settled as ready or failed.
    out.waitUntilSettled();
    ASSERT_EQ(out.state(), tw::SdlMixerOutput::State::Ready) << "the dummy driver opens: " << out.detail();
    auto clip = tw::AudioClip::load("audio/test/beep");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);

    auto* a = engine->createObject("Music")->addComponent<tw::AudioSource>();
    auto* b = engine->createObject("Voice")->addComponent<tw::AudioSource>();
    // This source loops, so it is still playing at the Mix_Playing check below however slowly the
    // test runs.
    out.play(*a, *clip, true, 1.f);
    out.play(*b, *clip, false, 0.5f);
    EXPECT_EQ(out.activeSources(), 2u);
    EXPECT_EQ(out.cachedClips(), 1u) << "one decoded copy of a clip";
    const int ca = out.channelOf(*a), cb = out.channelOf(*b);
    // Both channels must be real before SDL_mixer is asked about them: Mix_Playing(-1) counts all
    // playing channels instead of looking at one.
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(Mix_Playing(ca), 1);
    // A volume of -1 only queries. Half volume is 64 of SDL_mixer's 128.
    EXPECT_EQ(Mix_Volume(cb, -1), MIX_MAX_VOLUME / 2);
    out.setVolume(*b, 1.f);
    EXPECT_EQ(Mix_Volume(cb, -1), MIX_MAX_VOLUME);
    out.play(*b, *clip, false, 1.f);  // a replay keeps the channel
    EXPECT_EQ(out.channelOf(*b), cb);
    out.stop(*b);
    EXPECT_EQ(out.channelOf(*b), -1);
    EXPECT_EQ(Mix_Playing(cb), 0);
    auto* c = engine->createObject("Pop")->addComponent<tw::AudioSource>();
    out.play(*c, *clip, false, 1.f);
    // The first source still holds its own channel, so the one just given up by the second is
    // taken again.
    EXPECT_EQ(out.channelOf(*c), cb) << "a freed channel is reused";
}

TEST_F(SdlBackendTest, SoundsAskedForWhileTheDeviceOpensStartOnceItIs) {
    ASSERT_TRUE(tw::Resources::setRoot(makeData(root / "data")));
    open();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0)
        << SDL_GetError();                               // kept up between the two outputs below
    auto clip = tw::AudioClip::load("audio/test/beep");  // 0.5 s
    ASSERT_TRUE(clip);
    auto* music = engine->createObject("Music")->addComponent<tw::AudioSource>();
    auto* early = engine->createObject("Early")->addComponent<tw::AudioSource>();
    auto* late = engine->createObject("Late")->addComponent<tw::AudioSource>();
    auto* stopped = engine->createObject("Stopped")->addComponent<tw::AudioSource>();
    {
        // With openNow false nothing opens until beginOpen(), so the test decides how long the
        // device is "still opening" and does not race a thread.
        tw::SdlMixerOutput out(engine->system<tw::AudioSystem>(), /*openNow=*/false);
        out.play(*music, *clip, true, 0.5f);
        out.play(*early, *clip, false, 1.f);
        out.play(*stopped, *clip, false, 1.f);
        // A stop while the sound is still waiting must withdraw it, or it would start when the
        // device opens, after the app had ended it.
        out.stop(*stopped);
        for (int i = 0; i < 18; ++i) engine->step(kFrame);  // 0.6 s: the early clip is over
        out.play(*late, *clip, false, 1.f);
        out.setVolume(*music, 0.25f);
        // Music, early and late are waiting. The early clip has run out in engine time but still
        // counts here; it is dropped only when the device opens.
        EXPECT_EQ(out.pendingSources(), 3u);
        EXPECT_EQ(out.activeSources(), 0u);
        out.beginOpen();
        out.waitUntilSettled();
        ASSERT_EQ(out.state(), tw::SdlMixerOutput::State::Ready) << out.detail();
        EXPECT_EQ(out.pendingSources(), 0u);
        ASSERT_GE(out.channelOf(*music), 0) << "looping music starts late rather than never";
        // The volume set while waiting replaces the 0.5 given to play(): a quarter of 128 is 32.
        EXPECT_EQ(Mix_Volume(out.channelOf(*music), -1), MIX_MAX_VOLUME / 4) << "with the latest volume";
        EXPECT_GE(out.channelOf(*late), 0);
        EXPECT_EQ(out.channelOf(*early), -1) << "a clip that ended meanwhile stays unheard";
        EXPECT_EQ(out.channelOf(*stopped), -1);
    }
    {
        // A device that never opens: everything stays silent, nothing is kept.
        tw::SdlMixerOutput out(engine->system<tw::AudioSystem>(), /*openNow=*/false);
        out.play(*music, *clip, true, 1.f);
        // beginOpen() was never called, so settling ends in Failed at once and lets go of the
        // waiting music. The play() after it must not queue anything either.
        out.waitUntilSettled();
        EXPECT_EQ(out.state(), tw::SdlMixerOutput::State::Failed);
        out.play(*late, *clip, false, 1.f);
        EXPECT_EQ(out.pendingSources(), 0u);
        EXPECT_EQ(out.activeSources(), 0u);
    }
    // Matches the SDL_InitSubSystem above; SDL counts these calls, and the subsystem stays up
    // until the last one is undone.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

#ifdef TAPWISE_TEST_SCENES
/** Taps the object named `name` through SDL mouse events, then runs a frame for the scene load. */
void tapByName(tw::SdlBackend& backend, tw::Engine& engine, const char* name) {
    tw::GameObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name << " in " << engine.sceneName();
    // The position is taken once before the loop, so the object is not needed after a frame that
    // may replace the scene.
    tw::Vec2 at = tw::PointerSystem::worldToScreen(o->transform().position());
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<Sint32>(std::lround(at.x));
        ev.button.y = static_cast<Sint32>(std::lround(at.y));
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
        // A frame after each event lets press and release arrive in separate frames, as they do
        // from a real hand.
        ASSERT_TRUE(backend.frame(kFrame));
    }
}

// The app as a family runs it, on the real back end: title, categories, a
// game, home twice, then a window close.
TEST_F(SdlBackendTest, WalksTheScenesByTapsAndQuitsCleanly) {
    const fs::path data = fs::path(TAPWISE_BINARY_DIR) / "data";
    ASSERT_TRUE(tw::Resources::setRoot(data)) << "the build makes " << data;
    open(/*audio=*/true);
    // Matches kFrame, so the frame counts below are also seconds: 45 frames are 1.5 s and 90 are 3
    // s.
    engine->setTargetFrameRate(30);
    tapwise::bootstrap(*engine, root / "user");
    engine->loadSceneNow("MenuScreenScene");
    auto frames = [&](int n) {
        // A failed ASSERT here leaves the lambda, not the test, so the checks after it still run.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->frame(kFrame));
    };
    frames(45);  // the title has dropped in
    EXPECT_EQ(backend->painter()->missingLastPaint(), 0) << "every picture of the title screen loads";
    const int titlePaints = backend->paintCount();
    EXPECT_GT(titlePaints, 0);

    tapByName(*backend, *engine, "PlayButton");
    EXPECT_EQ(engine->sceneName(), "LevelScreenScene");
    frames(10);  // a new screen takes presses after a short settle
    EXPECT_EQ(backend->painter()->missingLastPaint(), 0);

    tapByName(*backend, *engine, "Category4");
    EXPECT_EQ(engine->sceneName(), "GameScene");
    frames(90);  // a question is asked and spoken
    EXPECT_EQ(backend->painter()->missingLastPaint(), 0);

    // The same name is used on two screens; find() looks in the current scene, so the first tap
    // leaves the game and the second leaves the category list.
    tapByName(*backend, *engine, "HomeButton");
    EXPECT_EQ(engine->sceneName(), "LevelScreenScene");
    frames(10);
    tapByName(*backend, *engine, "HomeButton");
    EXPECT_EQ(engine->sceneName(), "MenuScreenScene");
    frames(5);
    EXPECT_GT(backend->paintCount(), titlePaints);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(backend->frame(kFrame));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SdlBackendTest, ScreenshotsWalkOnByTaps) {
    ASSERT_TRUE(tw::Resources::setRoot(fs::path(TAPWISE_BINARY_DIR) / "data"));
    open();
    tapwise::bootstrap(*engine, root / "user");
    engine->loadSceneNow("MenuScreenScene");
    // Each name is tapped in turn after its own wait of 1 s, with the picture taken 1 s after the
    // last: 1 + 1 + 1 = 3 s of engine time.
    SDL_Surface* s = shoot(1.0, {"PlayButton", "Category4"});
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
    EXPECT_EQ(engine->sceneName(), "GameScene");
    EXPECT_NEAR(engine->time(), 3.0, 1e-6) << "1 s before each tap, then the wait";
}

TEST_F(SdlBackendTest, ScreenshotTapOnAMissingObjectSaysWhich) {
    ASSERT_TRUE(tw::Resources::setRoot(fs::path(TAPWISE_BINARY_DIR) / "data"));
    open();
    tapwise::bootstrap(*engine, root / "user");
    engine->loadSceneNow("MenuScreenScene");
    EXPECT_FALSE(backend->screenshot(root / "x.png", 0, {"NoSuchButton"}));
    EXPECT_NE(backend->error().find("NoSuchButton"), std::string::npos) << backend->error();
    // The failed tap has to stop the run before anything is saved, so a missing picture is a
    // reliable sign that the walk did not finish.
    EXPECT_FALSE(fs::exists(root / "x.png"));
}
#endif

}  // namespace
