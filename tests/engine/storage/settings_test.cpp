// The settings: built-in values, the shipped file and the user's file over it
// key by key, and bad files that are reported and leave the rest in force.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/storage/settings.hpp"

using namespace tw;
namespace fs = std::filesystem;

namespace {

constexpr SettingDefault kDefaults[] = {
    {"appName", "Built In"},
    {"privacyPage", "https://www.example.com/privacy"},
    {"socialPage", "https://social.example.org/app"},
    {"supportMail", "support@example.com"},
};

class SettingsTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path shipped, user;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapwise-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "config");
        shipped = dir / "data" / "settings.json";
        user = dir / "config" / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Settings::Report load() { return Settings::load(kDefaults, shipped, user, /*quiet=*/true); }
};

TEST_F(SettingsTest, EachKeyComesFromTheUserFileThenTheShippedFileThenTheBuiltInValue) {
    // No files at all: the built-in values, and no complaint about files that are simply not there.
    EXPECT_TRUE(load().clean());
    EXPECT_EQ(Settings::get("appName"), "Built In");
    EXPECT_EQ(Settings::origin("appName"), "default");

    write(shipped, R"({"appName": "Shipped", "privacyPage": "https://shipped.example.com/p",
                       "socialPage": "https://shipped.example.org/s"})");
    write(user, R"({"privacyPage": "https://user.example.net/p", "socialPage": ""})");
    ASSERT_TRUE(load().clean());
    struct Case {
        const char* key;
        const char* value;
        const char* origin;
    };
    for (const Case& c : {
             Case{"appName", "Shipped", "shipped"},
             Case{"privacyPage", "https://user.example.net/p", "user"},
             Case{"socialPage", "", "user"},  // an empty value is a value: "none", over the shipped address
             Case{"supportMail", "support@example.com", "default"},
         }) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Settings::get(c.key), c.value);
        EXPECT_EQ(Settings::origin(c.key), c.origin);
    }

    // A value for the run beats every file and is written nowhere.
    const std::string before = read(user);
    EXPECT_TRUE(Settings::set("appName", "Run"));
    EXPECT_EQ(Settings::get("appName"), "Run");
    EXPECT_EQ(Settings::origin("appName"), "run");
    EXPECT_EQ(read(user), before);

    // Loading again starts afresh from the files.
    ASSERT_TRUE(load().clean());
    EXPECT_EQ(Settings::get("appName"), "Shipped");
}

TEST_F(SettingsTest, BadFilesAreReportedIgnoredAndLeftAsTheyWere) {
    struct Case {
        const char* what;
        std::string userText;
        const char* problemHas;  // in the one problem line
        const char* appName;     // what the user file's "appName" ends up as
    };
    const std::string big(Settings::kMaxFileBytes + 1, ' ');
    const Case cases[] = {
        {"not JSON", R"({"appName": "User",)", "not valid JSON", "Shipped"},
        {"not an object", R"(["appName", "User"])", "one JSON object", "Shipped"},
        {"empty", "", "not valid JSON", "Shipped"},
        {"bad UTF-8", "{\"appName\": \"\xff\xfe\"}", "not valid JSON", "Shipped"},
        {"too large", big, "bytes, larger than the 65536", "Shipped"},
        // One bad member costs only that member.
        {"number value", R"({"appName": 7, "supportMail": "help@example.org"})", "\"appName\" is not a text",
         "Shipped"},
        {"unknown key", R"({"appname": "typo", "appName": "User"})", "unknown key \"appname\"", "User"},
    };
    write(shipped, R"({"appName": "Shipped"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(user, c.userText);
        LogCapture logs;
        const auto report = load();
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find(c.problemHas), std::string::npos) << report.problems[0];
        EXPECT_NE(report.problems[0].find(user.string()), std::string::npos) << "names the file";
        EXPECT_TRUE(logs.contains(report.problems[0]));
        EXPECT_EQ(Settings::get("appName"), c.appName);
        EXPECT_EQ(Settings::get("privacyPage"), "https://www.example.com/privacy");
        EXPECT_EQ(read(user), c.userText) << "a settings file is never rewritten";
    }
    // The member next to a bad one still counts.
    write(user, R"({"appName": 7, "supportMail": "help@example.org"})");
    load();
    EXPECT_EQ(Settings::get("supportMail"), "help@example.org");

    // A folder where the file should be, and a broken shipped file under a good user file.
    fs::remove(user);
    fs::create_directories(user);
    write(shipped, "{");
    const auto report = load();
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_NE(report.problems[0].find(shipped.string()), std::string::npos);
    EXPECT_NE(report.problems[1].find("not a regular file"), std::string::npos);
    EXPECT_EQ(Settings::get("appName"), "Built In");
}

TEST_F(SettingsTest, KeysOutsideTheTableReadEmptyAndCannotBeSet) {
    ASSERT_TRUE(load().clean());
    LogCapture logs;
    EXPECT_EQ(Settings::get("adUnit"), "");
    EXPECT_EQ(Settings::get("adUnit"), "");
    EXPECT_EQ(logs.count("no setting named \"adUnit\""), 1) << "said once, not every frame";
    EXPECT_FALSE(Settings::known("adUnit"));
    EXPECT_EQ(Settings::origin("adUnit"), "");
    EXPECT_FALSE(Settings::set("adUnit", "x"));
    EXPECT_EQ(Settings::keys(),
              (std::vector<std::string>{"appName", "privacyPage", "socialPage", "supportMail"}));
}

}  // namespace
