// The real program in a real window on an X server with no window manager (a kiosk, Xvfb): the desktop's
// full-screen keys, what the window then shows, and where a real pointer's tap lands.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/app_process.hpp"

#ifdef TAPWISE_TEST_X11
#include <X11/Xutil.h>
#endif

#ifdef TAPWISE_TEST_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace fs = std::filesystem;
using twtest::Child;
using twtest::start;

namespace {

#ifdef TAPWISE_TEST_X11
using twtest::startXvfb;
using twtest::typeKeys;
using twtest::windowOf;

const fs::path kApp = fs::path(TAPWISE_BINARY_DIR) / "src" / "tapwise";

/** A window's pixels as the X server shows them, 0xRRGGBB each, row by row. */
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    [[nodiscard]] unsigned long at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Picture grab(Display* d, Window w) {
    Picture p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return p;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    p.pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) p.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return p;
}

/** The share of pixels in the box (x, y, w, h) within a small distance of the same pixels of `before`. */
double sameShare(const Picture& before, const Picture& now, int x0, int y0, int w, int h) {
    const auto channel = [](unsigned long px, int shift) { return static_cast<int>((px >> shift) & 0xff); };
    long same = 0, all = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned long a = before.at(x, y), b = now.at(x, y);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(channel(a, shift) - channel(b, shift)) <= 24;
            same += close;
            ++all;
        }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0.0;
}

class WindowFullscreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kApp)) << "the program is built with the tests";
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
        root = fs::temp_directory_path() / ("twfull-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        // A laptop's screen, larger than the window: what a switch nobody carries out would paint for.
        server = startXvfb(display, "1280x800x24");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        serverStarted = true;
    }
    void TearDown() override {
        if (serverStarted) {
            ::kill(server.pid, SIGTERM);
            std::string out;
            server.wait(out);
        }
        if (!root.empty()) fs::remove_all(root);
    }

    /** Starts the app in its default 1024x768 window on the test's display. */
    Child startApp(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--userdir", (root / "user").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Child app = start(kApp, args,
                                {{"DISPLAY", display},
                                 {"WAYLAND_DISPLAY", ""},
                                 {"SDL_VIDEODRIVER", ""},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"HOME", (root / "home").string()},
                                 {"TAPWISE_USER_DIR", ""}});
        return app;
    }

    fs::path root;
    std::string display;
    Child server;
    bool serverStarted = false;
};

// Said once on stderr, and (with --verbose) logged at every refused switch.
constexpr const char* kRefused =
    "Window: full screen cannot be switched here: no window manager on this display makes windows full "
    "screen; the window stays as it is";

/**
 * Reads the app's stderr into `seen` until `text` has come `times` times in all; false when the app
 * closed it first or nothing more came for `seconds` (a fault must not hang the test).
 */
bool readUntilCount(const Child& app, const std::string& text, int times, std::string& seen,
                    int seconds = 60) {
    for (;;) {
        int found = 0;
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + text.size()))
            ++found;
        if (found >= times) return true;
        pollfd p{app.err, POLLIN, 0};
        if (::poll(&p, 1, seconds * 1000) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(app.err, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
}

/**
 * Waits (at most `seconds`) for the window of process `pid` to be mapped, from the X server's own
 * notices on a connection that asked for them before the process started; 0 when none came.
 */
Window waitForMappedWindow(Display* d, pid_t pid, int seconds) {
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify && ev.xmap.window == windowOf(d, pid)) return ev.xmap.window;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, seconds * 1000) <= 0) return 0;
    }
}

TEST_F(WindowFullscreenTest, WithoutAWindowManagerTheKeysLeaveTheWholeBoardAndATapOnPlayGoesOn) {
    std::string err;
    const Child app = startApp({"--verbose"});
    ASSERT_TRUE(app.readUntil("first frame after", err)) << err;
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    const Window w = windowOf(d, app.pid);
    ASSERT_NE(w, 0u) << "the app's window";
    const Picture before = grab(d, w);
    ASSERT_EQ(before.width, 1024);
    ASSERT_EQ(before.height, 768);

    // Each step follows the ones before it, as a child's keys would. Every F11 says what became of it
    // (--verbose): refused each time here, where nothing would carry the switch out. Escape in a window
    // says nothing; the F11s after it show it was handled, since the app handles keys in order. The
    // picture is grabbed once a step has been said, and the frame that said it paints right after: a
    // wrong layout, which stays until the window is resized, shows at the latest in the next step's
    // picture, and after the last step in the tap on Play missing.
    struct Step {
        const char* what;
        std::vector<KeySym> keys;
    };
    const Step steps[] = {
        {"F11", {XK_F11}},
        {"then Escape", {XK_Escape}},
        {"then F11 twice", {XK_F11, XK_F11}},
    };
    int said = 0;  // lines about full screen so far, whatever they say
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (KeySym k : s.keys) {
            typeKeys(display, w, {}, k);
            // Two presses of one key with nothing between them would be taken for the key's repeat.
            if (k == XK_F11) {
                ASSERT_TRUE(readUntilCount(app, "Window: full screen", ++said, err)) << err;
            }
        }
        const auto logged = [&](const std::string& text) { return err.find(text) != std::string::npos; };
        EXPECT_FALSE(logged("Window: full screen on")) << "no switch is said that was not made";
        EXPECT_FALSE(logged("Window: full screen off"));
        EXPECT_TRUE(logged(kRefused)) << "the refusal is said";
        // The window keeps its size, and the board is laid out for it: each corner of the board (the sky
        // at the top left, the sun, the flowers, the cog) is drawn where it was, inside the window. Laid
        // out for the display's 1280x800 instead, the picture is larger, with a bar on the left, and cut
        // at the right and bottom. (The corners are kept clear of the clouds and the title, which move.)
        const Picture now = grab(d, w);
        ASSERT_EQ(now.width, 1024) << "the window stays as it is";
        ASSERT_EQ(now.height, 768);
        const int cw = now.width / 8, ch = now.height / 8;
        struct Corner {
            const char* name;
            int x, y;
        };
        const Corner corners[] = {{"top left", 0, 0},
                                  {"top right", now.width - cw, 0},
                                  {"bottom left", 0, now.height - ch},
                                  {"bottom right", now.width - cw, now.height - ch}};
        for (const Corner& c : corners)
            EXPECT_GT(sameShare(before, now, c.x, c.y, cw, ch), 0.95)
                << "the board's " << c.name << " corner";
    }

#ifdef TAPWISE_TEST_XTEST
    // A real pointer (the X server's own, moved and pressed through XTest) on the Play button, in the
    // middle of the board seven tenths down, opens the category screen: taps go where the picture is.
    twtest::XTestMouse mouse(display, w);
    ASSERT_TRUE(mouse.ok());
    mouse.click(before.width / 2, before.height * 7 / 10);
    EXPECT_TRUE(readUntilCount(app, "Scene loaded: LevelScreenScene", 1, err, 30)) << err;
#endif
    XCloseDisplay(d);

    typeKeys(display, w, {XK_Control_L}, XK_q);
    EXPECT_EQ(app.wait(err), 0) << err;
    EXPECT_NE(err.find("Quitting after"), std::string::npos) << err;
#ifndef TAPWISE_TEST_XTEST
    GTEST_SKIP() << "the tap on Play needs XTest (the Debian package libxtst-dev)";
#endif
}

TEST_F(WindowFullscreenTest, WithoutAWindowManagerARefusedSwitchIsSaidOnceWithoutVerbose) {
    // Without --verbose nothing is said to wait on: the window's mapping is the sign the app is up (and
    // takes keys; they wait in its queue until its loop runs).
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    std::string err;
    const Child app = startApp({});
    const Window w = waitForMappedWindow(d, app.pid, 60);
    XCloseDisplay(d);
    if (w == 0) ::kill(app.pid, SIGTERM);
    ASSERT_NE(w, 0u) << "the app's window";
    // No key twice in a row: two presses with nothing between them would be taken for a repeat.
    for (KeySym k : {XK_F11, XK_Escape, XK_F11, XK_Escape, XK_F11}) typeKeys(display, w, {}, k);
    typeKeys(display, w, {XK_Control_L}, XK_q);  // handled after the keys before it
    EXPECT_EQ(app.wait(err), 0) << err;
    EXPECT_EQ(err, std::string("tapwise: ") + kRefused + "\n") << "one line, once";
}
#endif

}  // namespace
