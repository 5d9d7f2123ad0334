// The window's link launcher against the programs PATH really holds: with no
// xdg-open a link tapped after the grown-ups question says once what to
// install and is not logged as opened; with one (a script here) the address
// reaches it exactly once, as one argument, and the ended program is collected.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_url_launcher.hpp"
#include "engine/core/log.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

namespace fs = std::filesystem;
using tw::SdlUrlLauncher;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

/** A folder of its own for PATH, and PATH put back as it was afterwards. */
class LauncherTest : public parenttest::ParentWorld {
  protected:
    fs::path root;
    std::optional<std::string> oldPath;

    void SetUp() override {
        ParentWorld::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root =
            fs::temp_directory_path() / ("tapwise-launch-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        if (const char* p = std::getenv("PATH")) oldPath = p;
        ::setenv("PATH", (root / "bin").c_str(), 1);
        tw::Log::resetWarnedKeys();
    }
    void TearDown() override {
        run.reset();
        tw::Log::setWarningsToStderr(false);
        tw::Log::resetWarnedKeys();
        if (oldPath)
            ::setenv("PATH", oldPath->c_str(), 1);
        else
            ::unsetenv("PATH");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    /** A stand-in xdg-open in the PATH folder: appends its argument count and each argument to `log`. */
    void fakeOpener(int exitCode = 0) {
        const fs::path script = root / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
                              << (root / "calls").string() << "'\n"
                              << "exit " << exitCode << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string calls() const { return readFile(root / "calls"); }

    /** Installs the window's launcher on the parent world's opener; the launcher for reading back. */
    SdlUrlLauncher* installLauncher() {
        auto launcher = std::make_unique<SdlUrlLauncher>();
        SdlUrlLauncher* raw = launcher.get();
        engine().system<tw::UrlOpener>().setLauncher(std::move(launcher));
        return raw;
    }

    /** Frames (each collects ended programs) until every started program has ended; false after 20 s. */
    bool framesUntilEnded(const SdlUrlLauncher& launcher) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (launcher.running() > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            run->frames(1);
            // A real program ends on its own time, not the engine's.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    /** The privacy link, asked on the settings screen and the question answered. */
    void openPrivacyThroughTheGate() {
        tap("PrivacyButton");
        ASSERT_TRUE(gate()->panelShown());
        answerGate("1980");
        run->advance(2);  // the card has closed and the screen is quiet again
    }
};

TEST_F(LauncherTest, TheOpenerIsFoundOnlyAsARegularFileThatMayRun) {
    const fs::path a = root / "a", b = root / "b", c = root / "c";
    for (const fs::path& d : {a, b, c}) fs::create_directories(d);
    std::ofstream(a / "tool") << "#!/bin/sh\n";  // not executable
    fs::permissions(a / "tool", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(b / "tool");  // a folder of that name
    std::ofstream(c / "tool") << "#!/bin/sh\n";
    fs::permissions(c / "tool", fs::perms::owner_all);
    struct Case {
        std::string path, program, found;
    };
    const Case cases[] = {
        {a.string() + ":" + b.string() + ":" + c.string(), "tool", (c / "tool").string()},
        {c.string() + ":" + a.string(), "tool", (c / "tool").string()},
        {a.string() + ":" + b.string(), "tool", ""},
        {(root / "missing").string() + "::" + c.string(), "tool", (c / "tool").string()},
        {"", "tool", ""},            // the current folder only, which has none
        {c.string(), "c/tool", ""},  // a name with a slash is no program name
        {c.string(), "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path + " " + k.program);
        EXPECT_EQ(SdlUrlLauncher::findProgram(k.program, k.path), k.found);
    }
}

TEST_F(LauncherTest, WithoutALinkOpenerTheGateOpensNothingAndOneLineSaysWhatToInstall) {
    openAt("SettingScreen");
    SdlUrlLauncher* launcher = installLauncher();
    tw::Log::setWarningsToStderr(true, "tapwise: ");
    ::testing::internal::CaptureStderr();
    openPrivacyThroughTheGate();
    // A second link, the feedback mail, meets the same missing program: the log has it, stderr has no more.
    tap("ContactUsButton");
    answerGate("1980");
    run->advance(2);
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(run->logs().count("URL opened"), 0) << "nothing is said to be opened";
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_EQ(err.rfind("tapwise: URL could not be opened: https://www.example.com/privacy (", 0), 0u) << err;
    EXPECT_NE(err.find("xdg-open is not on PATH; install the Debian package xdg-utils"), std::string::npos)
        << err;
    EXPECT_EQ(run->logs().count("URL could not be opened"), 2) << "each link is in the log";
    EXPECT_NE(launcher->whyFailed().find("xdg-utils"), std::string::npos) << "the launcher reports failure";
    EXPECT_EQ(launcher->running(), 0u);
    EXPECT_FALSE(fs::exists(root / "calls"));
}

TEST_F(LauncherTest, WithALinkOpenerTheAddressReachesItOnceAsOneArgument) {
    fakeOpener();
    openAt("SettingScreen");
    SdlUrlLauncher* launcher = installLauncher();
    openPrivacyThroughTheGate();
    ASSERT_TRUE(framesUntilEnded(*launcher)) << "the program was collected";
    EXPECT_EQ(calls(), "1\nhttps://www.example.com/privacy\n");
    EXPECT_EQ(run->logs().count("URL opened: https://www.example.com/privacy"), 1);
    EXPECT_TRUE(launcher->whyFailed().empty());
    EXPECT_EQ(run->logs().count("could not open"), 0);
}

TEST_F(LauncherTest, TheAddressIsNeverReadByAShell) {
    fakeOpener();
    SdlUrlLauncher launcher;
    // Characters a URL may hold that a shell would act on.
    const std::string url =
        "https://www.example.com/a?q=$(touch${IFS}" + (root / "ran").string() + ")&b=1;c=`x`|d";
    ASSERT_TRUE(launcher.launch(url));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (launcher.running() > 0 && std::chrono::steady_clock::now() < until) {
        launcher.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(launcher.running(), 0u);
    EXPECT_EQ(calls(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(root / "ran"));
}

TEST_F(LauncherTest, AnOpenerThatReportsFailureIsSaidOnceItEnds) {
    fakeOpener(3);  // xdg-open's "a required tool could not be found"
    openAt("SettingScreen");
    SdlUrlLauncher* launcher = installLauncher();
    tw::Log::setWarningsToStderr(true, "tapwise: ");
    ::testing::internal::CaptureStderr();
    openPrivacyThroughTheGate();
    const bool ended = framesUntilEnded(*launcher);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(err,
              "tapwise: xdg-open could not open https://www.example.com/privacy (it ended with code 3)\n");
    EXPECT_EQ(calls(), "1\nhttps://www.example.com/privacy\n");
}

}  // namespace
