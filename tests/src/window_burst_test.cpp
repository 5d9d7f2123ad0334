// The real program in a real window (Xvfb at 1024 x 768, no window manager) under a child's bursts of
// clicks with a real mouse: the taps after the one that changed the screen reach nothing, so they stay on
// the screen the burst began on. What the program did is read from its --verbose log; the link it opened
// from a stand-in for xdg-open on its PATH, which writes each address it is given to a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/app_process.hpp"

namespace {

#if defined(TAPWISE_TEST_X11) && defined(TAPWISE_TEST_XTEST)

namespace fs = std::filesystem;
using twtest::Child;

const fs::path kApp = fs::path(TAPWISE_BINARY_DIR) / "src" / "tapwise";

/** What the pointer says for each press it drops while the screen settles. */
const std::string kDropped = "Pointer: a press while the screen settles reaches nothing";
/** Wall seconds a log line may take to come before the test gives up on it (a hung program). */
constexpr double kPatience = 20;

/** Window pixels of the board's buttons in a 1024 x 768 window (one board pixel each). */
struct Spot {
    int x, y;
};
constexpr Spot kPlay{512, 528};         // the title's Play button
constexpr Spot kTellingTime{512, 570};  // category 11 on the category screen
constexpr Spot kHome{65, 63};           // a game's home button (the category screen's is there too)
constexpr Spot kCog{945, 688};          // the title's settings button
constexpr Spot kPrivacy{512, 338};      // the settings screen's Privacy button
constexpr Spot kTick{742, 322};         // the grown-ups card's tick, over the Feedback button beneath

/** The grown-ups card's digit keys: 1 to 5 on the upper row, 6 to 9 and 0 on the lower. */
Spot padKey(int digit) {
    const int i = (digit + 9) % 10;
    return {282 + 115 * (i % 5), i < 5 ? 446 : 564};
}

class WindowBurstTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
        root = fs::temp_directory_path() / ("twburst-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "bin");
        // The desktop's link opener, as a script that notes what it was asked to open.
        const fs::path opener = root / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (root / "opened").string()
                              << "'\n";
        fs::permissions(opener, fs::perms::owner_all);

        server = twtest::startXvfb(display, "1024x768x24");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        const char* path = std::getenv("PATH");
        app = twtest::start(kApp, {"--verbose", "--userdir", (root / "user").string()},
                            {{"DISPLAY", display},
                             {"WAYLAND_DISPLAY", ""},
                             {"SDL_VIDEODRIVER", ""},
                             {"SDL_AUDIODRIVER", "dummy"},
                             {"HOME", (root / "home").string()},
                             {"TAPWISE_USER_DIR", ""},
                             {"PATH", (root / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}});
        ASSERT_TRUE(waitFor("first frame after", 0)) << seen;
        Display* d = XOpenDisplay(display.c_str());
        ASSERT_NE(d, nullptr);
        const Window w = twtest::windowOf(d, app.pid);
        XCloseDisplay(d);
        ASSERT_NE(w, 0u) << "the app's window";
        mouse = std::make_unique<twtest::XTestMouse>(display, w);
        ASSERT_TRUE(mouse->ok()) << "Xvfb offers no XTest";
    }
    void TearDown() override {
        mouse.reset();
        if (app.pid > 0) {
            ::kill(app.pid, SIGTERM);
            app.wait(seen);
        }
        if (server.pid > 0) {
            ::kill(server.pid, SIGTERM);
            std::string out;
            server.wait(out);
        }
        if (!root.empty()) fs::remove_all(root);
    }

    /** Reads the log until `text` comes at or after `from`. */
    bool waitFor(const std::string& text, size_t from) {
        return app.readUntilWithin(text, seen, from, kPatience);
    }
    /** Reads the log until `text` has come `n` times at or after `from`. */
    bool waitForTimes(const std::string& text, int n, size_t from) {
        for (int k = 0; k < n; ++k) {
            if (!waitFor(text, from)) return false;
            from = seen.find(text, from) + text.size();
        }
        return true;
    }
    /** Reads whatever the program has logged by now. */
    void drain() { app.readUntilWithin("\x01", seen, seen.size(), 0.2); }
    /** How often `text` comes in `in`, from `from` on. */
    static int count(const std::string& in, const std::string& text, size_t from = 0) {
        int n = 0;
        for (size_t at = in.find(text, from); at != std::string::npos; at = in.find(text, at + text.size()))
            ++n;
        return n;
    }
    /** How often `text` came in the log at or after `from`. */
    int count(const std::string& text, size_t from) const { return count(seen, text, from); }

    void click(Spot s) { mouse->click(s.x, s.y); }
    /** A child's burst: `taps` clicks on one spot, `apart` apart (the child's rhythm, on the wall clock). */
    void burst(Spot s, int taps, std::chrono::milliseconds apart) {
        for (int k = 0; k < taps; ++k) {
            if (k > 0) std::this_thread::sleep_for(apart);
            click(s);
        }
    }
    /** A child looks at a new screen before tapping it: longer than its settle. */
    static void look() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

    /** Clicks `s` and waits for `line` to follow; where the log read up to before the click. */
    size_t clickAndWait(Spot s, const std::string& line) {
        const size_t from = seen.size();
        click(s);
        EXPECT_TRUE(waitFor(line, from)) << line << " after a click at " << s.x << "," << s.y << ":\n"
                                         << seen.substr(from);
        return from;
    }

    /** The lines the link opener got so far. */
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        std::ifstream in(root / "opened");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    /** Waits until the link opener has been given `n` addresses. */
    bool waitForOpened(size_t n) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(kPatience));
        while (opened().size() < n) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    fs::path root;
    std::string display;
    Child server, app;
    std::string seen;  // the program's stderr so far
    std::unique_ptr<twtest::XTestMouse> mouse;
};

// Each burst is followed, once the child has looked, by one more tap whose effect shows in the log: the
// program handles clicks in order, so once that has come every tap of the burst has been handled.

TEST_F(WindowBurstTest, FourTapsOnACategoryLeaveTheFirstQuestionUnanswered) {
    clickAndWait(kPlay, "Scene loaded: LevelScreenScene");
    look();
    const size_t from = seen.size();
    burst(kTellingTime, 4, std::chrono::milliseconds(150));
    ASSERT_TRUE(waitFor("Scene loaded: GameScene", from)) << seen.substr(from);
    look();
    clickAndWait(kHome, "Scene loaded: LevelScreenScene");  // a single tap after the burst works at once
    const std::string during = seen.substr(from, seen.find("Scene loaded: LevelScreenScene", from) - from);
    // An answer tap logs its number and the right one ("2 1"), and sounds the right or wrong effect.
    EXPECT_FALSE(std::regex_search(during, std::regex("(^|\n)-?[0-9]+ -?[0-9]+\n"))) << during;
    EXPECT_EQ(during.find("Clip started on AudioFx"), std::string::npos) << during;
    EXPECT_EQ(count(during, "Button 11 Pressed"), 1) << during;
    EXPECT_GT(count(during, kDropped), 0) << "the burst reached the program:\n" << during;
}

TEST_F(WindowBurstTest, FourTapsOnAGamesHomeButtonEndOnTheCategoryScreen) {
    clickAndWait(kPlay, "Scene loaded: LevelScreenScene");
    look();
    clickAndWait(kTellingTime, "Scene loaded: GameScene");
    look();
    const size_t from = seen.size();
    burst(kHome, 4, std::chrono::milliseconds(200));
    ASSERT_TRUE(waitFor("Scene loaded: LevelScreenScene", from)) << seen.substr(from);
    look();
    clickAndWait(kTellingTime, "Button 11 Pressed");  // still on the category screen: its button answers
    const std::string during = seen.substr(from, seen.find("Button 11 Pressed", from) - from);
    EXPECT_EQ(during.find("Scene loaded: MenuScreenScene"), std::string::npos) << "not on to the title:\n"
                                                                               << during;
    EXPECT_EQ(count(during, "Scene loaded:"), 1) << during;
    EXPECT_GT(count(during, kDropped), 0) << "the burst reached the program:\n" << during;
}

TEST_F(WindowBurstTest, ADoubleTapOnTheGatesTickOpensTheLinkOnceAndNoSecondCard) {
    clickAndWait(kCog, "Scene loaded: SettingScreen");
    look();
    // The Privacy button sounds and shows the grown-ups card at once.
    clickAndWait(kPrivacy, "Clip started on AudioManager: audio/fx/pop");
    look();
    // A grown-up's year of birth on the card's keys, a tap at a time.
    for (int digit : {1, 9, 8, 0}) {
        click(padKey(digit));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const size_t from = seen.size();
    burst(kTick, 2, std::chrono::milliseconds(100));
    ASSERT_TRUE(waitFor("opening privacy", from)) << "the year was taken:\n" << seen.substr(from);
    // The link opener runs on its own: wait for its line.
    ASSERT_TRUE(waitForOpened(1)) << seen.substr(from);
    look();
    drain();
    const std::string during = seen.substr(from);
    EXPECT_EQ(during.find("audio/fx/pop"), std::string::npos)
        << "the second tap pressed Feedback under the closing card, which asks a second card:\n"
        << during;
    EXPECT_EQ(count(during, "opening "), 1) << during;
    EXPECT_GT(count(during, kDropped), 0) << "the double tap reached the program:\n" << during;
    // The settings screen, with no card over it, takes a deliberate tap at once: Privacy sounds again.
    clickAndWait(kPrivacy, "audio/fx/pop");

    // Ending the program leaves no other link to come: the opener got the privacy page once.
    ::kill(app.pid, SIGTERM);
    EXPECT_EQ(app.wait(seen), 0) << seen;
    app.pid = -1;
    EXPECT_EQ(opened(), std::vector<std::string>{"https://www.example.com/privacy"}) << seen.substr(from);
}

#else

TEST(WindowBurstTest, NeedsXlibAndXTest) {
    GTEST_SKIP() << "built without Xlib or XTest (Debian libx11-dev, libxtst-dev): no real clicks";
}

#endif

}  // namespace
