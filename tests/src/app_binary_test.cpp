// The real program, started as a family would start it, with what goes wrong around it: a data folder
// copied in part, a user folder that takes nothing, a display that is not there, a window another program
// destroys. What matters is what it says on stderr and how it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/app_process.hpp"

namespace fs = std::filesystem;
using twtest::Child;
using twtest::start;
#ifdef TAPWISE_TEST_X11
using twtest::startXvfb;
using twtest::typeKeys;
using twtest::windowOf;
#endif

namespace {

// Both paths lie in the build tree named by the TAPWISE_BINARY_DIR macro, so no installed copy is
// tested; SetUp checks that they are there.
const fs::path kApp = fs::path(TAPWISE_BINARY_DIR) / "src" / "tapwise";
const fs::path kData = fs::path(TAPWISE_BINARY_DIR) / "data";

class AppBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing build shows up
        // as this message and not as a row of odd exit codes.
        ASSERT_TRUE(fs::exists(kApp)) << "the program is built with the tests";
        ASSERT_TRUE(fs::exists(kData / "index.txt"));
        // A short name: fontconfig (2.14) leaks a little when its config folder's path is long, which a
        // sanitizer build of the program would report at its exit.
        root = fs::temp_directory_path() / ("twbin-" + std::to_string(::getpid()));
        // The name depends on the process id alone, so tests of one process share it, and an
        // earlier process with the same id may have left it behind.
        fs::remove_all(root);
        fs::create_directories(root / "home");
    }
    void TearDown() override { fs::remove_all(root); }

    /**
     * A copy of the built data folder made of links to its files: without the files of the resource
     * paths in `dropFiles`, and with an index that does not name those in `dropLines`.
     */
    fs::path dataWithout(const std::vector<std::string>& dropFiles,
                         const std::vector<std::string>& dropLines = {}) {
        // The folder has a fixed name, and create_symlink throws if the link exists, so a caller
        // that builds a second copy must remove the first.
        const fs::path out = root / "data";
        fs::create_directories(out);
        std::ifstream index(kData / "index.txt");
        std::ofstream written(out / "index.txt");
        std::string line;
        while (std::getline(index, line)) {
            // An index line is the resource path, a tab and the file's path below the data folder.
            // Lines without a tab are not copied.
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string path = line.substr(0, tab), file = line.substr(tab + 1);
            // The two lists work apart: a path in dropFiles keeps its line but gets no link, so
            // the index names a file that is not there; one in dropLines loses its line while the
            // file stays.
            bool keepLine = true, keepFile = true;
            for (const auto& d : dropLines) keepLine = keepLine && d != path;
            for (const auto& d : dropFiles) keepFile = keepFile && d != path;
            if (keepLine) written << line << '\n';
            if (!keepFile) continue;
            fs::create_directories((out / file).parent_path());
            fs::create_symlink(kData / file, out / file);
        }
        return out;
    }

    /** Runs the program to its end; its exit status, and its stderr in `err`. */
    int run(const std::vector<std::string>& args, std::string& err,
            std::map<std::string, std::string> env = {}, const fs::path& cwd = {}, long* peakKiB = nullptr) {
        env.emplace("HOME", (root / "home").string());
        env.emplace("XDG_CONFIG_HOME", (root / "home" / ".config").string());
        env.emplace("XDG_DATA_HOME", (root / "home" / ".local" / "share").string());
        env.emplace("SDL_AUDIODRIVER", "dummy");
        env.emplace("TAPWISE_USER_DIR", "");
        const Child c = start(kApp, args, env, cwd);
        const int code = c.wait(err);
        if (peakKiB) *peakKiB = c.peakKiB;
        return code;
    }

    /** The environment of a run in a real window on the X display `display`, sound on the dummy driver. */
    std::map<std::string, std::string> windowEnv(const std::string& display) const {
        return {{"DISPLAY", display},
                {"WAYLAND_DISPLAY", ""},
                {"SDL_VIDEODRIVER", ""},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", (root / "home").string()},
                {"TAPWISE_USER_DIR", ""}};
    }

    /** What every way of ending a window run must show: exit 0, the quit line, no leak report, and
        the quit callbacks' save (the test removed prefs.json before ending the run). */
    void expectQuitThroughTheCallbacks(int code, const std::string& err) const {
        EXPECT_EQ(code, 0) << err;
        EXPECT_NE(err.find("Quitting after"), std::string::npos) << err;
        EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
        EXPECT_TRUE(fs::exists(root / "user" / "prefs.json")) << "the quit callbacks ran and saved";
    }

    // Counts newline characters, so a last line that does not end in one is not counted.
    static int lines(const std::string& text) {
        int n = 0;
        for (char ch : text) n += ch == '\n';
        return n;
    }

    fs::path root;
};

TEST_F(AppBinaryTest, ADataFolderMissingFilesTheScenesNeedEndsWithTheirPaths) {
    struct Case {
        const char* what;
        std::vector<std::string> dropFiles, dropLines;
        std::vector<std::string> said;
    };
    // The first two cases leave index lines without files and expect a count of what is lacking;
    // the third takes a line out of the index and expects the failed lookup to be named.
    const Case cases[] = {
        {"a sprite's file is gone", {"sprites/ui/play"}, {}, {"sprites/ui/play", "lacks 1 of the"}},
        {"three files are gone",
         {"sprites/ui/play", "sprites/ui/title", "audio/music/theme"},
         {},
         {"lacks 3 of the", "sprites/ui/play", "audio/music/theme"}},
        {"the index does not name the title's sprite",
         {},
         {"sprites/ui/title"},
         {"Resource not found: sprites/ui/title", "the title screen needs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "data");
        const fs::path data = dataWithout(c.dropFiles, c.dropLines);
        std::string err;
        const int code = run({"--datadir", data.string(), "--userdir", (root / "user").string(),
                              "--screenshot", (root / "shot.png").string()},
                             err);
        EXPECT_EQ(code, 1) << err;
        for (const auto& text : c.said) EXPECT_NE(err.find(text), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(root / "shot.png")) << "no blank picture as if all were well";
    }
}

TEST_F(AppBinaryTest, ADataFileThatDoesNotDecodeEndsTheStartNamingIt) {
    struct Case {
        const char* what;
        std::string path;  // resource path
        std::string bytes;
    };
    const Case cases[] = {
        {"junk in the Play button's picture", "sprites/ui/play", "junk \x1b[31m not a picture\n"},
        {"an empty picture", "sprites/ui/title", ""},
        {"a title music that is not a WAV", "audio/music/theme", "RIFF\x10\0\0\0WAVEjunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "data");
        const fs::path data = dataWithout({});
        std::string file;
        {
            std::ifstream index(data / "index.txt");
            std::string line;
            while (std::getline(index, line))
                if (line.starts_with(c.path + "\t")) file = line.substr(c.path.size() + 1);
        }
        ASSERT_FALSE(file.empty());
        fs::remove(data / file);
        std::ofstream(data / file, std::ios::binary) << c.bytes;
        std::string err;
        const int code = run({"--datadir", data.string(), "--userdir", (root / "user").string(),
                              "--screenshot", (root / "shot.png").string()},
                             err);
        EXPECT_EQ(code, 1) << err;
        EXPECT_NE(err.find("that does not decode (" + c.path + " ("), std::string::npos) << err;
        EXPECT_NE(err.find((data / file).string()), std::string::npos) << "the file is named: " << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << "no byte of the file reaches the terminal";
        EXPECT_FALSE(fs::exists(root / "shot.png")) << "no picture with a gap as if all were well";
    }
}

TEST_F(AppBinaryTest, WithoutAHomeItSaysWhereThePreferencesGo) {
    fs::create_directories(root / "cwd");
    std::string err;
    const int code = run({"--screenshot", (root / "shot.png").string()}, err,
                         {{"HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}}, root / "cwd");
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("neither HOME nor XDG_CONFIG_HOME is set; preferences and downloads go to " +
                       (root / "cwd" / ".tapwise").string()),
              std::string::npos)
        << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_TRUE(fs::exists(root / "cwd" / ".tapwise" / "prefs.json")) << "and they went there";
}

TEST_F(AppBinaryTest, ALinkButtonWithAnEmptySettingOpensNoGate) {
    // The gate's close button can be tapped only while the gate is shown.
    const std::vector<std::string> walk{"--tap",         "SettingButton", "--tap",
                                        "PrivacyButton", "--tap",         "GateClose"};
    struct Case {
        const char* what;
        const char* settings;  // the user's settings.json; nullptr: none
        int code;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"the shipped address asks the gate", nullptr, 0, {}},
        {"an empty address asks none",
         R"({"privacyPage": ""})",
         1,
         {"the setting \"privacyPage\" is empty; the privacy page opens nothing",
          "no object named \"GateClose\""}},
        {"a refused address asks none",
         R"({"privacyPage": "https://user:pass@evil.example\\@www.example.com/"})",
         1,
         {"URL refused (a user name or password before the host): "
          "https://user:pass@evil.example\\x5c@www.example.com/; the privacy page opens nothing",
          "no object named \"GateClose\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "user");
        fs::create_directories(root / "user");
        if (c.settings) std::ofstream(root / "user" / "settings.json") << c.settings;
        std::vector<std::string> args{"--userdir", (root / "user").string(), "--screenshot",
                                      (root / "shot.png").string()};
        args.insert(args.end(), walk.begin(), walk.end());
        std::string err;
        EXPECT_EQ(run(args, err), c.code) << err;
        for (const auto& text : c.said) EXPECT_NE(err.find(text), std::string::npos) << err;
        if (c.code == 0) {
            EXPECT_TRUE(err.empty()) << err;
        }
    }
}

TEST_F(AppBinaryTest, AnAudioDeviceThatCannotBeOpenedIsSaidOnceAndThePlayGoesOn) {
    // A window without a display (SDL's offscreen driver) and an audio driver that is not there.
    const std::map<std::string, std::string> env{{"SDL_VIDEODRIVER", "offscreen"},
                                                 {"SDL_AUDIODRIVER", "no-such-driver"},
                                                 {"HOME", (root / "home").string()},
                                                 {"TAPWISE_USER_DIR", ""}};
    const Child app = start(kApp, {"--userdir", (root / "user").string()}, env);
    std::string err;
    ASSERT_TRUE(app.readUntil("the app plays on without it\n", err)) << err;
    ::kill(app.pid, SIGTERM);
    EXPECT_EQ(app.wait(err), 0) << "it played on until asked to quit: " << err;
    EXPECT_NE(err.find("tapwise: No sound: the audio device cannot be opened ("), std::string::npos) << err;
    EXPECT_NE(err.find("no-such-driver"), std::string::npos) << "with the reason: " << err;
    EXPECT_EQ(lines(err), 1) << "once: " << err;
}

TEST_F(AppBinaryTest, PreferencesThatCannotBeSavedAreSaidAndTheGamePlaysOn) {
    // A plain file where a folder should be fails for every user, root included, whom permission
    // bits would not stop.
    std::ofstream(root / "not-a-folder") << "x";
    std::string err;
    const int code = run({"--userdir", (root / "not-a-folder").string(), "--screenshot",
                          (root / "shot.png").string(), "--tap", "PlayButton"},
                         err);
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("Preferences cannot be saved in " + (root / "not-a-folder").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Not a directory"), std::string::npos) << "with the reason: " << err;
    // The single line also shows that the failure is not repeated at later saves and that nothing
    // else was printed.
    EXPECT_EQ(lines(err), 1) << "once: " << err;
    EXPECT_TRUE(fs::exists(root / "shot.png"));
}

TEST_F(AppBinaryTest, FailuresAtStartSayWhatAndWhyInOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int code;
        std::vector<std::string> said, notSaid;
    };
    const std::string shot = (root / "no" / "such" / "folder" / "shot.png").string();
    const Case cases[] = {
        {"a screenshot into a missing folder",
         {"--screenshot", shot},
         {},
         1,
         {"could not write " + shot, "No such file or directory"},
         {}},
        {"a screenshot onto a full disk (every write checked, the close too)",
         {"--screenshot", "/dev/full"},
         {},
         1,
         {"could not write /dev/full: No space left on device"},
         {}},
        {"a display that is set but not there",
         {},
         {{"DISPLAY", ":87"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         1,
         {"cannot open the display \":87\""},
         {"is DISPLAY", "set?", "XDG_RUNTIME_DIR"}},
        {"no display at all",
         {},
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         1,
         {"neither DISPLAY nor WAYLAND_DISPLAY is set"},
         {"XDG_RUNTIME_DIR"}},
        {"a window larger than 8192 a side", {"-g", "16384x16384"}, {}, 2, {"8192"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--userdir", (root / "user").string()});
        EXPECT_EQ(run(args, err, c.env), c.code) << err;
        for (const auto& text : c.said) EXPECT_NE(err.find(text), std::string::npos) << err;
        for (const auto& text : c.notSaid) EXPECT_EQ(err.find(text), std::string::npos) << err;
        if (c.code == 1) {
            EXPECT_EQ(lines(err), 1) << err;
        }
    }
}

TEST_F(AppBinaryTest, BrokenStoredFilesAreSaidAndTheAppStartsWithinItsMemory) {
    enum class Shape { Junk, Folder, Fifo, Huge, LinkOutside };
    struct Case {
        const char* what;
        Shape shape;
    };
    const Case shapes[] = {{"junk", Shape::Junk},
                           {"a folder", Shape::Folder},
                           {"a FIFO", Shape::Fifo},
                           {"200 MB", Shape::Huge},
                           {"a link outside the folder", Shape::LinkOutside}};
    const fs::path user = root / "user";
    struct File {
        const char* what;
        fs::path path;
        const char* good;
        bool sprite;
    };
    const File files[] = {
        {"prefs.json", user / "prefs.json", "{\"format\": \"tapwise-prefs\", \"values\": {}}\n", false},
        {"settings.json", user / "settings.json", "{}", false},
        {"the play button's sprite", root / "data" / "sprites" / "ui" / "play.svg", nullptr, true},
    };
    // What the start costs with nothing broken: a sanitizer build's own overhead is far above the
    // app's, so there the bound is what a broken file adds to that.
    long baseline = 0;
    {
        fs::create_directories(user);
        std::string err;
        ASSERT_EQ(run({"--datadir", dataWithout({}).string(), "--userdir", user.string(), "--screenshot",
                       (root / "shot.png").string(), "--tap", "PlayButton"},
                      err, {}, {}, &baseline),
                  0)
            << err;
    }
#if defined(__SANITIZE_ADDRESS__)
    const long limitKiB = baseline + 64 * 1024;
#else
    const long limitKiB = 150 * 1024;
#endif
    for (const File& f : files) {
        for (const Case& c : shapes) {
            SCOPED_TRACE(std::string(f.what) + ", " + c.what);
            fs::remove_all(user);
            fs::remove_all(root / "data");
            fs::remove_all(root / "outside");
            fs::create_directories(user);
            fs::create_directories(root / "outside");
            const fs::path data = dataWithout({});
            const std::string good = f.good ? f.good : [] {
                std::ifstream in(kData / "sprites" / "ui" / "play.svg", std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }();
            fs::remove(f.path);
            switch (c.shape) {
                case Shape::Junk:
                    std::ofstream(f.path) << "\x1b]0;junk\x07 \xff";
                    break;
                case Shape::Folder:
                    fs::create_directories(f.path);
                    break;
                case Shape::Fifo:
                    ASSERT_EQ(::mkfifo(f.path.c_str(), 0644), 0);
                    break;
                case Shape::Huge: {
                    const int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT, 0644);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(::ftruncate(fd, 200LL << 20), 0);
                    ::close(fd);
                    break;
                }
                case Shape::LinkOutside:
                    std::ofstream(root / "outside" / "real") << good;
                    fs::create_symlink(root / "outside" / "real", f.path);
                    break;
            }
            std::string err;
            long peak = 0;
            const int code = run({"--datadir", data.string(), "--userdir", user.string(), "--screenshot",
                                  (root / "shot.png").string(), "--tap", "PlayButton"},
                                 err, {}, {}, &peak);
            EXPECT_LT(peak, limitKiB) << "KiB at the peak; " << baseline << " KiB with nothing broken";
            EXPECT_EQ(err.find('\x1b'), std::string::npos) << "outside bytes are escaped: " << err;
            if (c.shape == Shape::LinkOutside) {
                EXPECT_EQ(code, 0) << err;
                EXPECT_TRUE(fs::is_symlink(f.path)) << "the link stays a link";
                continue;
            }
            if (f.sprite) {
                // A picture the title cannot show may end the start (naming it) or leave the button out.
                EXPECT_TRUE(code == 0 || code == 1) << code << err;
            } else {
                EXPECT_EQ(code, 0) << err;
            }
            // Whether junk in a picture is news is the decoder's to say; a refused file is always said.
            if (!(f.sprite && c.shape == Shape::Junk)) {
                EXPECT_NE(err.find(f.sprite ? "sprites/ui/play" : f.path.filename().string()),
                          std::string::npos)
                    << "said: " << err;
            }
            if (c.shape == Shape::Folder) {
                EXPECT_TRUE(fs::is_directory(f.path)) << "left as it is";
            }
            if (c.shape == Shape::Fifo) {
                struct stat st {};
                const bool stillThere = ::lstat(f.path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
                bool aside = false;
                for (const auto& e : fs::directory_iterator(f.path.parent_path()))
                    aside = aside ||
                            e.path().filename().string().starts_with(f.path.filename().string() + ".corrupt");
                EXPECT_TRUE(stillThere || aside);
            }
        }
    }
}

TEST_F(AppBinaryTest, AStartRemovesLeftoversAndKeepsALinkedPreferencesFile) {
    const fs::path user = root / "user";
    fs::create_directories(user / "data");
    fs::create_directories(root / "dotfiles");
    std::ofstream(root / "dotfiles" / "prefs.json") << "{\"format\": \"tapwise-prefs\", \"values\": {}}\n";
    fs::create_symlink(root / "dotfiles" / "prefs.json", user / "prefs.json");
    // What killed runs left: temporary files of the program's names, old and new style, and set-aside copies.
    for (const char* name : {"prefs.json.tmp", "prefs.json.0123456789ab.tmp"})
        std::ofstream(user / name) << "x";
    for (const char* name : {"JsonFile.json.tmp", "crosspromo.json.a1b2c3d4e5f6.tmp", "sticker.dat.tmp",
                             "com.example.app_Header_v1.png.00000000ffff.tmp"})
        std::ofstream(user / "data" / name) << "x";
    for (int i = 0; i < 5; ++i)
        std::ofstream(user / ("prefs.json.corrupt" + (i ? "-" + std::to_string(i) : std::string()))) << i;
    std::ofstream(user / "notes.txt.tmp") << "not the program's";
    std::string err;
    const int code =
        run({"--userdir", user.string(), "--screenshot", (root / "shot.png").string(), "--tap", "PlayButton"},
            err);
    EXPECT_EQ(code, 0) << err;
    std::vector<std::string> left;
    for (const auto& dir : {user, user / "data"})
        for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    int corrupt = 0;
    for (const auto& n : left) {
        EXPECT_FALSE(n.ends_with(".tmp") && n != "notes.txt.tmp") << n << " is still there";
        corrupt += n.starts_with("prefs.json.corrupt");
    }
    EXPECT_EQ(corrupt, 3) << "the three newest set-aside copies";
    EXPECT_TRUE(fs::exists(user / "notes.txt.tmp"));
    EXPECT_NE(err.find("a temporary file an earlier run left"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_symlink(user / "prefs.json")) << "the link stays";
    std::ifstream in(root / "dotfiles" / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("music"), std::string::npos) << "the start's save went to the link's target";
}

#ifdef TAPWISE_TEST_X11
TEST_F(AppBinaryTest, InARealWindowEveryWayOfEndingQuitsThroughTheQuitCallbacks) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
    std::string display;
    const Child server = startXvfb(display);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    struct Case {
        const char* what;
        std::function<void(pid_t)> end;
        const char* said;
    };
    const auto destroyWindow = [&](pid_t pid) {
        Display* d = XOpenDisplay(display.c_str());
        ASSERT_NE(d, nullptr);
        const Window w = windowOf(d, pid);
        ASSERT_NE(w, 0u) << "the app's window";
        XDestroyWindow(d, w);
        XSync(d, False);
        XCloseDisplay(d);
    };
    const Case cases[] = {
        // Also the normal quit of a sanitizer build, with SDL's D-Bus connection in the process.
        {"SIGTERM", [](pid_t pid) { ::kill(pid, SIGTERM); }, "Signal 15: quitting"},
        {"SIGHUP", [](pid_t pid) { ::kill(pid, SIGHUP); }, "Signal 1: quitting"},
        {"another program destroys the window", destroyWindow,
         "the window was destroyed from outside; quitting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Child app =
            start(kApp, {"--verbose", "--userdir", (root / "user").string()}, windowEnv(display));
        std::string err;
        ASSERT_TRUE(app.readUntil("first frame after", err)) << err;
        // The first start has stored the music switch; the quit callbacks store it again.
        fs::remove(root / "user" / "prefs.json");
        c.end(app.pid);
        const int code = app.wait(err);
        expectQuitThroughTheCallbacks(code, err);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << err;
    }
    ::kill(server.pid, SIGTERM);
    std::string serverOut;
    server.wait(serverOut);
}

TEST_F(AppBinaryTest, WithoutAWindowManagerEscapeAndF11SaySoAndCtrlQQuitsThroughTheQuitCallbacks) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here";
    std::string display;
    const Child server = startXvfb(display);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const Child app =
        start(kApp, {"--verbose", "--fullscreen", "--userdir", (root / "user").string()}, windowEnv(display));
    std::string err;
    ASSERT_TRUE(app.readUntil("first frame after", err)) << err;
    fs::remove(root / "user" / "prefs.json");
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    const Window w = windowOf(d, app.pid);
    XCloseDisplay(d);
    ASSERT_NE(w, 0u) << "the app's window";

    // A child at the keyboard, on an X server with no window manager: made full screen at the start,
    // the window covers the screen, and nothing there would carry out a switch. Escape and F11 are
    // still the window's own keys: each press says it cannot switch (once on stderr, every time in the
    // log) and none is said to have switched.
    const std::string refused = "Window: full screen cannot be switched here";
    size_t from = 0;
    for (KeySym key : {XK_Escape, XK_Escape, XK_F11, XK_Escape, XK_F11, XK_F11}) {
        typeKeys(display, w, {}, key);
        ASSERT_TRUE(app.readUntil(refused, err, from)) << err;
        from = err.find(refused, from) + 1;
    }
    EXPECT_EQ(err.find("Window: full screen on"), std::string::npos) << err;
    EXPECT_EQ(err.find("Window: full screen off"), std::string::npos) << err;
    EXPECT_EQ(err.find("uitting"), std::string::npos) << "no key so far quits: " << err;

    // A grown-up's Ctrl+Q quits the way the window's close button does.
    typeKeys(display, w, {XK_Control_L}, XK_q);
    const int code = app.wait(err);
    expectQuitThroughTheCallbacks(code, err);
    EXPECT_NE(err.find("Ctrl+Q: quitting"), std::string::npos) << err;
    ::kill(server.pid, SIGTERM);
    std::string serverOut;
    server.wait(serverOut);
}
#endif

}  // namespace
