// The preference store: typed values with defaults, durable writes, corrupt files kept aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/storage/prefs.hpp"

using namespace tw;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapwise-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Prefs::close();
        fs::remove_all(dir);
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PrefsTest, ValuesSurviveARestartWithoutAnExplicitSave) {
    Prefs::open(dir);
    EXPECT_EQ(Prefs::getInt("music"), 0) << "absent integer reads 0";
    EXPECT_EQ(Prefs::getString("jsonversion", "none"), "none");
    Prefs::setInt("music", 2);
    Prefs::setFloat("savedSticker0x", 0.1f);
    Prefs::setFloat("odd", 3.4028235e38f);
    Prefs::setString("jsonversion", "v\"7\"\n");
    // The process "dies" here: no save, no quit.
    Prefs::close();
    Prefs::open(dir);
    EXPECT_EQ(Prefs::getInt("music"), 2);
    EXPECT_EQ(Prefs::getFloat("savedSticker0x"), 0.1f) << "floats round-trip exactly";
    EXPECT_EQ(Prefs::getFloat("odd"), 3.4028235e38f);
    EXPECT_EQ(Prefs::getString("jsonversion"), "v\"7\"\n");
    EXPECT_EQ(Prefs::getInt("jsonversion", 5), 5) << "a value of another type reads as the default";
    Prefs::deleteKey("music");
    EXPECT_FALSE(Prefs::hasKey("music"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptFileReadsEmptyAndIsKeptAside) {
    const char* bad[] = {"{not json", "", "[1,2,3]",
                         R"({"format":"tapwise-prefs","values":{"a":{"int":"x"}}})", "\xff\xfe garbage"};
    int n = 0;
    for (const char* text : bad) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream out(dir / "prefs.json", std::ios::binary);
            out << text;
        }
        LogCapture logs;
        Prefs::open(dir);
        EXPECT_EQ(Prefs::getInt("music"), 0) << text;
        EXPECT_TRUE(logs.contains("unreadable")) << text;
        ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << text;
        EXPECT_EQ(read(dir / "prefs.json.corrupt"), text) << "the bad file is kept as it was";
        Prefs::setInt("music", 1);  // a new write does not touch the kept file
        EXPECT_EQ(read(dir / "prefs.json.corrupt"), text);
        Prefs::close();
        ++n;
    }
    EXPECT_EQ(n, 5);
}

TEST_F(PrefsTest, SecondCorruptFileDoesNotReplaceTheFirstKeptOne) {
    for (const char* text : {"first bad", "second bad"}) {
        {
            std::ofstream out(dir / "prefs.json", std::ios::binary);
            out << text;
        }
        Prefs::open(dir);
        Prefs::close();
    }
    EXPECT_EQ(read(dir / "prefs.json.corrupt"), "first bad");
    EXPECT_EQ(read(dir / "prefs.json.corrupt-1"), "second bad");
}

TEST(PrefsDefaultDir, FollowsTheEnvironmentAndTheAppName) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keptXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Prefs::defaultDir("tapwise"), fs::path("/tmp/xdg/tapwise"));
    EXPECT_EQ(Prefs::defaultDir("other"), fs::path("/tmp/xdg/other"));
    ::unsetenv("XDG_CONFIG_HOME");
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(Prefs::defaultDir("other"), fs::path(home) / ".config" / "other");
    }
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1);
}

}  // namespace
