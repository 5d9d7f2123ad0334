// The window back end on a real X server (Xvfb) in this process, with a stand-in window manager on a
// connection of its own: what the server says of a window against what SDL believes, and the board laid
// out for the window the server gives.
#include "engine/backend/sdl/x11_window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/render/screen.hpp"
// Xlib's macros (None, Bool, Status) after every other header.
#include "tests/support/app_process.hpp"

#ifdef TAPWISE_TEST_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using twtest::Child;

/** Sets an environment variable for the scope, as it was after. */
class EnvFor {
  public:
    EnvFor(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvFor() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvFor(const EnvFor&) = delete;
    EnvFor& operator=(const EnvFor&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

/**
 * A window manager that carries out nothing: on its own connection it takes the screen's redirect (or
 * not) and lists the states it supports on the root (or not), as a window manager announces itself.
 * Closing the connection ends it; what it listed stays on the root, as after a window manager that died.
 */
class StandInManager {
  public:
    StandInManager(const std::string& display, bool redirects, std::optional<std::vector<const char*>> lists)
        : d_(XOpenDisplay(display.c_str())) {
        if (!d_) return;
        const Window root = DefaultRootWindow(d_);
        if (redirects) XSelectInput(d_, root, SubstructureRedirectMask);
        if (lists) {
            std::vector<Atom> atoms;
            for (const char* name : *lists) atoms.push_back(XInternAtom(d_, name, False));
            XChangeProperty(d_, root, XInternAtom(d_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
        }
        XSync(d_, False);
    }
    ~StandInManager() { end(); }
    StandInManager(const StandInManager&) = delete;
    StandInManager& operator=(const StandInManager&) = delete;

    [[nodiscard]] bool running() const { return d_ != nullptr; }
    /** Does late what a real window manager does at once: the window over the whole screen. */
    void coverScreen(Window w) {
        XMoveResizeWindow(d_, w, 0, 0, static_cast<unsigned>(DisplayWidth(d_, 0)),
                          static_cast<unsigned>(DisplayHeight(d_, 0)));
        XSync(d_, False);
    }
    void end() {
        if (d_) XCloseDisplay(d_);
        d_ = nullptr;
    }

  private:
    Display* d_;
};

Window xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

class X11WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
        // A laptop's screen, larger than the window.
        server_ = twtest::startXvfb(display, "1280x800x24");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        started_ = true;
        env_.push_back(std::make_unique<EnvFor>("DISPLAY", display.c_str()));
        env_.push_back(std::make_unique<EnvFor>("WAYLAND_DISPLAY", nullptr));
        env_.push_back(std::make_unique<EnvFor>("SDL_VIDEODRIVER", nullptr));
    }
    void TearDown() override {
        env_.clear();
        if (!started_) return;
        // The root keeps what a stand-in listed; this server goes with the test.
        ::kill(server_.pid, SIGTERM);
        std::string out;
        server_.wait(out);
    }

    std::string display;

  private:
    Child server_;
    bool started_ = false;
    std::vector<std::unique_ptr<EnvFor>> env_;
};

TEST_F(X11WindowTest, FullScreenIsManagedOnlyWhereAWindowManagerListsIt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 1024, 768, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    struct Case {
        const char* what;
        bool redirects;
        std::optional<std::vector<const char*>> lists;
        bool endsFirst;  // the manager is gone when asked, its list left on the root
        bool managed;
    };
    const Case cases[] = {
        {"a bare X server", false, std::nullopt, false, false},
        {"a manager that lists nothing", true, std::nullopt, false, false},
        {"a manager without full screen", true, std::vector<const char*>{"_NET_WM_STATE"}, false, false},
        {"a manager with full screen", true,
         std::vector<const char*>{"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"}, false, true},
        {"what a manager that ended left", true,
         std::vector<const char*>{"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInManager manager(display, c.redirects, c.lists);
        ASSERT_TRUE(manager.running());
        if (c.endsFirst) manager.end();
        EXPECT_EQ(tw::X11Window::fullscreenManaged(window), c.managed);
        manager.end();
        Display* d = XOpenDisplay(display.c_str());
        XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False));
        XCloseDisplay(d);
    }

    // Why the back end asks the server: with a manager that takes the request and does nothing, SDL
    // believes the window has the display's size; the server says it kept its own.
    StandInManager manager(display, true, std::vector<const char*>{"_NET_WM_STATE_FULLSCREEN"});
    ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1280) << "what SDL believes";
    EXPECT_EQ(tw::X11Window::size(window), (tw::X11Window::Size{1024, 768})) << "what the window has";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(X11WindowTest, TheBoardFitsTheWindowItHasAndFullScreenIsSaidOnceItIs) {
    tw::Engine engine;
    auto backend = std::make_unique<tw::SdlBackend>(engine);
    tw::WindowSettings settings;
    settings.audio = false;
    ASSERT_TRUE(backend->open(settings)) << backend->error();
    ASSERT_EQ(tw::Screen::width(), 1024);
    const Window xwindow = xWindowOf(backend->window());
    ASSERT_NE(xwindow, 0u);
    tw::LogCapture log;
    // Hands the back end what the window system sent until `done` holds, or a few seconds passed.
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        SDL_Event ev;
        for (int i = 0; i < 100 && !done(); ++i)
            if (SDL_WaitEventTimeout(&ev, 50)) backend->handleEvent(ev);
        return done();
    };

    // A bare X server: nothing would carry the switch out, and that is said.
    backend->setFullscreen(true);
    EXPECT_FALSE(backend->fullscreen());
    EXPECT_TRUE(log.contains("full screen cannot be switched here")) << "said";
    EXPECT_FALSE(log.contains("Window: full screen on"));

    // A window manager that takes the request and carries it out late: SDL believes the switch made at
    // once, the board keeps fitting the window it has until the window really covers the screen.
    StandInManager manager(display, true, std::vector<const char*>{"_NET_WM_STATE_FULLSCREEN"});
    log.clear();
    backend->setFullscreen(true);
    EXPECT_TRUE(backend->fullscreen());
    EXPECT_TRUE(log.contains("the window manager has not made the window full screen yet"));
    EXPECT_FALSE(log.contains("Window: full screen on")) << "not said before it is so";
    EXPECT_EQ(tw::Screen::width(), 1024);
    EXPECT_EQ(tw::Screen::height(), 768);
    EXPECT_EQ(tw::Screen::board(), (tw::PixelRect{0, 0, 1024, 768}));
    manager.coverScreen(xwindow);
    EXPECT_TRUE(pumpUntil([] { return tw::Screen::width() == 1280; })) << tw::Screen::width();
    EXPECT_EQ(tw::Screen::height(), 800);
    EXPECT_EQ(log.count("Window: full screen on"), 1) << "said once it is so";
    backend.reset();
}

}  // namespace
#endif
