// The desktop entry and the AppStream metainfo pass their validators (offline).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks the desktop entry and metainfo in the source tree, first with the external validators and
// then by searching their text. The validator tests go through run, which starts a shell command
// and returns its exit code and output, and they are skipped when haveProgram does not find the
// tool. The text comparison needs no tool.
const fs::path kDesktop = fs::path(TAPWISE_SOURCE_DIR) / "resources/desktop";

struct Result {
    int code = -1;
    std::string output;
};

// Error output is folded into the same stream, so a failed check can print what the validator
// said. The code stays -1 if the pipe cannot be opened or the shell did not exit normally, which
// keeps such cases apart from success.
Result run(const std::string& command) {
    Result r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) r.output += buf.data();
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool haveProgram(const std::string& name) {
    return run("command -v " + name + " >/dev/null").code == 0;
}

// The quotes keep a source path with spaces together as one shell argument.
std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

TEST(DesktopIntegration, DesktopEntryValidates) {
    if (!haveProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate not installed (Debian package desktop-file-utils)";
    const auto r = run("desktop-file-validate " + quoted(kDesktop / "tapwise.desktop"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
}

TEST(DesktopIntegration, MetainfoValidatesOffline) {
    if (!haveProgram("appstreamcli")) GTEST_SKIP() << "appstreamcli not installed (Debian package appstream)";
    const auto r =
        run("appstreamcli validate --no-net " + quoted(kDesktop / "io.github.tapwise.Tapwise.metainfo.xml"));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(DesktopIntegration, EntryAndMetainfoAgree) {
    std::ifstream d(kDesktop / "tapwise.desktop");
    std::stringstream desktop;
    desktop << d.rdbuf();
    std::ifstream m(kDesktop / "io.github.tapwise.Tapwise.metainfo.xml");
    std::stringstream meta;
    meta << m.rdbuf();
    // The closing newline is part of each search, so "Exec=tapwise" followed by further arguments
    // would not match.
    for (const char* line : {"Exec=tapwise\n", "Icon=tapwise\n", "Categories=Education;Game;KidsGame;\n"})
        EXPECT_NE(desktop.str().find(line), std::string::npos) << line;
    EXPECT_NE(meta.str().find("<launchable type=\"desktop-id\">tapwise.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(meta.str().find("<content_rating type=\"oars-1.1\""), std::string::npos);
    EXPECT_NE(meta.str().find("<release "), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(kDesktop / "tapwise.svg")) << "the icon the entry names";
}

}  // namespace
