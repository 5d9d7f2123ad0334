// The app's settings table and the settings.json it ships: every key known,
// the app's own name and identifier as built-in values, and no address off
// the reserved example domains.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/app_info.hpp"
#include "app/app_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/settings.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings untouched, so comparing two results compares the files byte for
// byte. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/** An address's host is example.com/.org/.net or below it; a mail address's domain likewise. */
bool onExampleDomain(const std::string& value) {
    static const std::regex web(R"(^https://([a-z0-9.-]+\.)?example\.(com|org|net)(/[^\s]*)?$)");
    static const std::regex mail(R"(^[a-z0-9._+-]+@([a-z0-9-]+\.)?example\.(com|org|net)$)");
    return std::regex_match(value, web) || std::regex_match(value, mail);
}

TEST(AppSettings, TheShippedFileIsCleanAndEveryAddressIsAPlaceholder) {
    const fs::path source = fs::path(TAPWISE_SOURCE_DIR) / "resources" / "settings.json";
    // The settings are static and shared by the tests, so each test loads or resets them before
    // reading. The get and origin calls below read what this load left behind.
    const auto report = tw::Settings::load(tapwise::kSettingDefaults, source, {}, true);
    EXPECT_TRUE(report.clean()) << (report.problems.empty() ? "" : report.problems[0]);
    for (const std::string& key : tw::Settings::keys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(tw::Settings::origin(key), "shipped") << "every key is listed in the shipped file";
        const std::string value = tw::Settings::get(key);
        // These three hold names, not addresses; two of them are compared with the app's constants
        // further down.
        if (key == "appName" || key == "packageId" || key == "developerName") continue;
        EXPECT_TRUE(value.empty() || onExampleDomain(value)) << value;
    }
    // The built-in values are checked at their source, as the loaded file may cover them. No key
    // is skipped by name here, so only text containing :// or @ is held to the address rule.
    for (const auto& d : tapwise::kSettingDefaults) {
        const std::string value(d.value);
        if (value.find("://") != std::string::npos || value.find('@') != std::string::npos) {
            EXPECT_TRUE(onExampleDomain(value)) << d.key << ": " << value;
        }
    }
    EXPECT_EQ(tw::Settings::get("appName"), tapwise::kProductName);
    EXPECT_EQ(tw::Settings::get("packageId"), tapwise::kPackageId);

    // The build's data folder carries the same file.
    const fs::path built = fs::path(TAPWISE_BINARY_DIR) / "data" / "settings.json";
    if (fs::exists(built)) {
        EXPECT_EQ(readFile(built), readFile(source)) << "data/settings.json is stale";
    }
}

TEST(AppSettings, BuiltInValuesStandInWhenNothingWasLoaded) {
    // With an empty table the expected names can only come from the fallback inside
    // tapwise::setting.
    tw::Settings::setDefaults({});
    EXPECT_EQ(tapwise::setting("appName"), tapwise::kProductName);
    EXPECT_EQ(tapwise::setting("packageId"), tapwise::kPackageId);
    EXPECT_EQ(tw::Settings::origin("supportMail"), "default");
}

TEST(AppSettings, AddressesAndIdentifiersOfTheAdsAreEmptyOutOfTheBox) {
    // Nothing is requested and no ad is shown until someone sets them.
    const fs::path source = fs::path(TAPWISE_SOURCE_DIR) / "resources" / "settings.json";
    tw::Settings::load(tapwise::kSettingDefaults, source, {}, true);
    for (const char* key : {"adConfigAddress", "networkProbeAddress", "bannerNetworkBannerUnit",
                            "bannerNetworkInterstitialUnit", "childNetworkBannerPlacement",
                            "childNetworkInterstitialPlacement", "childNetworkVideoPlacement"}) {
        // Asserted apart from the value, so a misspelt key cannot pass just by reading as empty.
        EXPECT_TRUE(tw::Settings::known(key)) << key;
        EXPECT_EQ(tw::Settings::get(key), "") << key;
    }
}

TEST(AppSettings, NumbersAreReadWholeOrFallBackWithALine) {
    tw::Settings::setDefaults(tapwise::kSettingDefaults);
    // Empty text falls back to -1 silently, while 12a, 1.5 and the eleven-digit number, too big
    // for a 32-bit int, fall back with a log line. Surrounding spaces and a plus sign are
    // accepted.
    struct Case {
        const char* text;
        int expected;
        bool logged;
    } cases[] = {
        {"", -1, false},   {"7", 7, false},   {" +12 ", 12, false},      {"-3", -3, false},
        {"12a", -1, true}, {"1.5", -1, true}, {"99999999999", -1, true},
    };
    for (const auto& c : cases) {
        tw::Settings::set("childNetworkVideoPlacement", c.text);
        // A new capture per case, opened before the read, keeps an earlier case's line from
        // counting.
        tw::LogCapture log;
        EXPECT_EQ(tapwise::settingNumber("childNetworkVideoPlacement", -1), c.expected) << c.text;
        EXPECT_EQ(log.contains("childNetworkVideoPlacement is not a whole number"), c.logged) << c.text;
    }
}

}  // namespace
