// The real program in a real window (Xvfb), a grown-up opening the privacy page as a family would: the
// cog, the privacy button, the year on the pad and the tick, clicked where the app draws them. With no
// xdg-open on PATH nothing is said to be opened and one line says what to install; with one (a script
// here) the page is handed to it once, as one argument, and the program is collected when it ends.
#include <gtest/gtest.h>

#if defined(TAPWISE_TEST_X11) && defined(TAPWISE_TEST_XTEST)
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/ui_system.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

// Xlib after the engine: its macros (None, Bool) would rename the engine's own names.
#include "tests/support/app_process.hpp"

namespace {

namespace fs = std::filesystem;
using twtest::Child;

const fs::path kApp = fs::path(TAPWISE_BINARY_DIR) / "src" / "tapwise";
constexpr const char* kPrivacy = "https://www.example.com/privacy";

/** Reads the child's stderr until `text` comes after `from` (true), it closes, or `seconds` pass. */
bool readWithin(const Child& c, const std::string& text, std::string& seen, double seconds, size_t from = 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buf[4096];
    while (seen.find(text, from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{c.err, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(c.err, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
}

/** Where the app draws what the walk clicks, in a window of the default 1024 x 768: its own scenes, built
    here without a window. */
struct Spots {
    tw::Vec2 cog, privacy, key1, key9, key8, key0, tick;
};

Spots spotsOfTheWalk() {
    apptest::RealData data;
    tw::HeadlessRunner run;
    tapwise::registerScenes(run.engine());
    run.load("MenuScreenScene");
    run.frames(1);
    Spots s{};
    if (auto* cog = run.find("SettingButton")) s.cog = tw::PointerSystem::screenCenterOf(*cog);
    run.load("SettingScreen");
    run.frames(1);
    if (auto* privacy = run.find("PrivacyButton")) {
        s.privacy = tw::PointerSystem::screenCenterOf(*privacy);
        run.engine().system<tw::PointerSystem>().tapObject(privacy);
        run.frames(2);
    }
    const auto ui = [&](const char* name) {
        auto* o = run.find(name);
        return o ? tw::UISystem::screenCenter(*o) : tw::Vec2{};
    };
    s.key1 = ui("GateKey1");
    s.key9 = ui("GateKey9");
    s.key8 = ui("GateKey8");
    s.key0 = ui("GateKey0");
    s.tick = ui("GateConfirm");
    return s;
}

/** A left click at a window point with the X server's own pointer. */
void click(const std::string& display, Window w, tw::Vec2 at) {
    twtest::XTestMouse mouse(display, w);
    ASSERT_TRUE(mouse.ok()) << "XTest on " << display;
    mouse.click(static_cast<int>(at.x), static_cast<int>(at.y));
}

/** The children of `pid` that have ended and not been collected. */
int zombiesOf(pid_t pid) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        n += parent == pid && state == 'Z';
    }
    return n;
}

class LinkOpenerTest : public ::testing::Test {
  protected:
    fs::path root;
    std::string display;
    Child server;

    void SetUp() override {
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
        ASSERT_TRUE(fs::exists(kApp)) << "the program is built with the tests";
        root = fs::temp_directory_path() / ("twlink-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "bin");
        server = twtest::startXvfb(display, "1280x800x24");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    }
    void TearDown() override {
        if (server.pid > 0) {
            ::kill(server.pid, SIGTERM);
            std::string out;
            server.wait(out);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    /**
     * Starts the app in a window with PATH holding only the test's folder, walks to the privacy page
     * through the grown-ups question, and returns it running; its stderr so far in `err`.
     */
    Child openPrivacy(std::string& err) {
        const Spots at = spotsOfTheWalk();
        const std::map<std::string, std::string> env{{"DISPLAY", display},
                                                     {"WAYLAND_DISPLAY", ""},
                                                     {"SDL_VIDEODRIVER", ""},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"HOME", (root / "home").string()},
                                                     {"TAPWISE_USER_DIR", ""},
                                                     {"PATH", (root / "bin").string()}};
        Child app = twtest::start(kApp, {"--verbose", "--userdir", (root / "user").string()}, env);
        EXPECT_TRUE(readWithin(app, "first frame after", err, 60)) << err;
        Display* d = XOpenDisplay(display.c_str());
        EXPECT_NE(d, nullptr);
        const Window w = d ? twtest::windowOf(d, app.pid) : 0;
        if (d) XCloseDisplay(d);
        EXPECT_NE(w, 0u) << "the app's window";
        if (w == 0) return app;

        // Each screen change is given time to settle before the next click, as a person's hand would.
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(900)); };
        pause();
        size_t from = err.size();
        click(display, w, at.cog);
        EXPECT_TRUE(readWithin(app, "Scene loaded: SettingScreen", err, 30, from)) << err;
        pause();
        from = err.size();
        click(display, w, at.privacy);
        EXPECT_TRUE(readWithin(app, "Clip started on AudioManager", err, 30, from)) << "the button's sound";
        pause();
        for (const tw::Vec2 key : {at.key1, at.key9, at.key8, at.key0}) {
            click(display, w, key);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        pause();
        click(display, w, at.tick);
        return app;
    }

    /** Asks the app to quit and waits for its end; the rest of its stderr goes to `err`. */
    static int quit(const Child& app, std::string& err) {
        ::kill(app.pid, SIGTERM);
        return app.wait(err);
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(LinkOpenerTest, WithNoLinkOpenerThePageIsNotSaidOpenedAndOneLineSaysWhatToInstall) {
    std::string err;
    const Child app = openPrivacy(err);
    EXPECT_TRUE(readWithin(app, "URL could not be opened", err, 30)) << err;
    EXPECT_EQ(quit(app, err), 0) << err;
    EXPECT_EQ(count(err, "URL opened"), 0) << err;
    EXPECT_EQ(count(err,
                    "URL could not be opened: https://www.example.com/privacy (no program to open links: "
                    "xdg-open is not on PATH; install the Debian package xdg-utils)\n"),
              1)
        << err;
    EXPECT_EQ(count(err, "xdg-utils"), 1) << "said once: " << err;
}

TEST_F(LinkOpenerTest, WithALinkOpenerThePageIsHandedToItOnceAndItsEndIsCollected) {
    const fs::path calls = root / "calls";
    std::ofstream(root / "bin" / "xdg-open")
        << "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } >> '" << calls.string() << "'\n";
    fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
    std::string err;
    const Child app = openPrivacy(err);
    EXPECT_TRUE(readWithin(app, std::string("URL opened: ") + kPrivacy, err, 30)) << err;
    // The script ends once it has written its line; the app collects it at one of its next frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(calls) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(zombiesOf(app.pid), 0) << "no ended xdg-open is left uncollected";
    EXPECT_EQ(quit(app, err), 0) << err;
    std::ifstream in(calls);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, std::string("1\n") + kPrivacy + "\n") << "once, the exact address as one argument";
    EXPECT_EQ(count(err, "URL opened"), 1) << err;
    EXPECT_EQ(count(err, "could not"), 0) << err;
}

}  // namespace
#else

TEST(LinkOpenerTest, NeedsXlibAndXTest) {
    GTEST_SKIP() << "built without Xlib or XTest (Debian libx11-dev, libxtst-dev): no real clicks";
}

#endif
