// The sample files of docs/samples/ads: the documents are usable as they are, and the sample
// settings name only addresses on this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "app/app_settings.hpp"
#include "engine/storage/settings.hpp"

namespace {

namespace fs = std::filesystem;

// Feeds the sample ad files from the documentation folder to the app's own parsers. readFile()
// hands each file over as raw bytes, to AdConfig::read for the ad documents and to Settings::parse
// for the settings, so a sample that the program itself would refuse fails here with the parser's
// reason.
const fs::path kSamples = fs::path(TAPWISE_SOURCE_DIR) / "docs" / "samples" / "ads";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AdSamples, TheSampleDocumentsAreUsable) {
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(kSamples)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the very start, so this is a prefix test:
        // settings.json and online.txt are passed over.
        if (name.rfind("ad-config", 0) != 0) continue;
        ++documents;
        std::string why;
        EXPECT_TRUE(tapwise::AdConfig::read(readFile(entry.path()), &why)) << name << ": " << why;
    }
    // Without this count, a folder with no matching file would pass with nothing read.
    EXPECT_GE(documents, 1);
}

TEST(AdSamples, TheSampleSettingsAreKnownKeysOnThisMachine) {
    std::vector<std::string> problems;
    auto values = tw::Settings::parse(
        readFile(kSamples / "settings.json"), "sample settings.json",
        [](std::string_view key) {
            for (const auto& d : tapwise::kSettingDefaults)
                if (d.key == key) return true;
            return false;
        },
        problems);
    ASSERT_TRUE(values);
    // front() needs a non-empty vector; the message is built only when the check fails, and then
    // there is at least one problem.
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const auto& [key, value] : *values)
        if (value.find("://") != std::string::npos) {
            EXPECT_EQ(value.rfind("http://127.0.0.1:", 0), 0u) << key << ": " << value;
        }
    EXPECT_TRUE(fs::exists(kSamples / "online.txt")) << "what the sample probe address asks for";
}

}  // namespace
