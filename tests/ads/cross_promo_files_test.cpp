// The names the cross-promotion panel reads in its document and the cache file
// names it writes: benign names stay as they are, anything that could leave the
// data folder or clash is escaped, and over-long names are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ads/cross_promo_files.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/prefs.hpp"

namespace {

using namespace tapwise::crosspromo;

TEST(CrossPromoNames, EveryImageNumberHasItsKeys) {
    struct Case {
        int n;
        const char* nameKey;
    } cases[] = {
        {1, "image1Background"},
        {2, "image2Header"},
        {3, "image3CloseButton"},
        {4, "image4app1"},
        {5, "image5DownloadButton"},
        {6, "image6MidBanner"},
        {7, "image7MidTitle"},
        {8, "image8GameBg"},
        {9, "image9app2"},
        {18, "image18GameBg"},
        {19, "image19app7"},
        {30, "image30GameBg"},
        {31, "image31app13"},
        {0, ""},
        {32, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(nameKey(c.n), c.nameKey);
    }
    // Every even number from 8 is a tile background, every odd one an icon with app number (n - 5) / 2.
    for (int n = 8; n <= kImages; ++n)
        EXPECT_EQ(nameKey(n), "image" + std::to_string(n) +
                                  (n % 2 == 0 ? std::string("GameBg") : "app" + std::to_string((n - 5) / 2)));
    EXPECT_EQ(downloadKey(12), "image12DownloadURL");
    EXPECT_EQ(linkKey(19), "image19LinkURLGplay");
}

TEST(CrossPromoNames, CacheFileNamesStayPlainAndInsideOneFolder) {
    struct Case {
        const char* appId;
        std::string name;
        const char* stamp;
        const char* file;
    } cases[] = {
        {"A1", "Stars", "7", "A1_Stars_v7.png"},
        {"io.example.App", "tile-blue_2", "2024.1", "io.example.App_tile-blue_2_v2024.1.png"},
        {"A1", "Story Trail", "1", "A1_Story%20Trail_v1.png"},
        {"A1", "../../escape", "1", "A1_..%2F..%2Fescape_v1.png"},
        {"A1", "a/b\\c", "1", "A1_a%2Fb%5Cc_v1.png"},
        {"A1", "..", "1", "A1_.._v1.png"},
        {"A1", "100%", "1",
         "A1_100%25_v1.png"},  // "%" itself is escaped, so "%25" cannot come from two names
        {"A1", "%25", "1", "A1_%2525_v1.png"},
        {"A1", std::string("nul\0byte", 8), "1", "A1_nul%00byte_v1.png"},
        {"A1", "line\nbreak", "1", "A1_line%0Abreak_v1.png"},
        {"A1", "\xC3\xA9t\xC3\xA9", "1", "A1_%C3%A9t%C3%A9_v1.png"},  // UTF-8 bytes one by one
        {"A/1", "x", "../9", "A%2F1_x_v..%2F9.png"},                  // the id and the stamp too
        {"A1", "", "", "A1__v.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = cacheFileName(c.appId, c.name, c.stamp);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(*file, c.file);
        EXPECT_EQ(file->find('/'), std::string::npos);
        EXPECT_EQ(file->find('\\'), std::string::npos);
    }
}

TEST(CrossPromoNames, NamesLongerThanTheCapAreRefused) {
    // "A1_" + name + "_v1.png" is 10 bytes besides the name.
    EXPECT_EQ(cacheFileName("A1", std::string(190, 'n'), "1")->size(), kMaxFileName);
    EXPECT_FALSE(cacheFileName("A1", std::string(191, 'n'), "1").has_value());
    // The cap counts the escaped bytes: 64 slashes are 192 bytes.
    EXPECT_FALSE(cacheFileName("A1", std::string(64, '/'), "1").has_value());
    EXPECT_TRUE(cacheFileName("A1", std::string(63, '/'), "1").has_value());
}

TEST(CrossPromoCache, EachCompleteSetKeepsItselfAndThePreviousOneAndNothingOlder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapwise-promo-sets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "prefs");
    tw::Prefs::open(dir / "prefs");
    const auto namesOf = [](const std::string& stamp) {
        std::set<std::string> files;
        for (const char* name : {"Background", "Header", "app one"})
            files.insert(*cacheFileName("com.example.app", name, stamp));
        return files;
    };
    const auto setOf = [&](const std::string& stamp) {
        for (const std::string& file : namesOf(stamp)) std::ofstream(dir / file) << stamp;
        return namesOf(stamp);
    };
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    std::ofstream(dir / "crosspromo.json") << "{}";
    std::ofstream(dir / "com.example.other_Header_v1.png") << "another app's";
    tw::LogCapture logs;
    // Five stamp changes: after each complete set, two sets stay.
    for (int stamp = 1; stamp <= 5; ++stamp) {
        SCOPED_TRACE(stamp);
        const std::set<std::string> now = setOf(std::to_string(stamp));
        completeSet(dir, "com.example.app", std::to_string(stamp), now);
        std::set<std::string> expect(now);
        if (stamp > 1) {
            const std::set<std::string> before = namesOf(std::to_string(stamp - 1));
            expect.insert(before.begin(), before.end());
        }
        expect.insert({"com.example.other_Header_v1.png", "crosspromo.json"});
        EXPECT_EQ(names(), std::vector<std::string>(expect.begin(), expect.end()));
    }
    EXPECT_TRUE(logs.contains("cached pictures of older documents"));
    // The same set completing again (the next start) keeps both.
    const std::set<std::string> again = setOf("5");
    EXPECT_TRUE(completeSet(dir, "com.example.app", "5", again).empty());
    EXPECT_TRUE(fs::exists(dir / *cacheFileName("com.example.app", "Header", "4")));
    EXPECT_TRUE(isCacheFileName("com.example.app_Header_v5.png"));
    EXPECT_FALSE(isCacheFileName("prefs.json"));
    EXPECT_FALSE(isCacheFileName("a b.png"));
    tw::Prefs::close();
    fs::remove_all(dir);
}

}  // namespace
