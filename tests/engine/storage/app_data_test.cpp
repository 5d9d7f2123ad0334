// The app data folder: whole-file reads and writes, and names that cannot leave the folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/storage/app_data.hpp"

using namespace tw;
namespace fs = std::filesystem;

namespace {

// Writes, reads back and removes files by bare name in a folder private to this process, then
// tries names with separators, dot-dot, a newline or nothing in them. Those must be refused and
// leave nothing beside the folder. The folder is process-wide state, so it is set first and reset
// last.
TEST(AppData, WritesAndReadsWholeFilesInsideItsFolderOnly) {
    fs::path dir = fs::temp_directory_path() / ("tapwise-appdata-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    AppData::setFolder(dir);
    EXPECT_FALSE(AppData::exists("JsonFile.json"));
    EXPECT_FALSE(AppData::readText("JsonFile.json"));
    ASSERT_TRUE(AppData::writeText("JsonFile.json", "{\"v\":1}"));
    EXPECT_EQ(AppData::readText("JsonFile.json").value_or(""), "{\"v\":1}");
    // The zero byte would cut the data short if it were handled as a C string.
    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', 0, 1, 2};
    ASSERT_TRUE(AppData::writeBytes("img0.png", png));
    EXPECT_EQ(AppData::readBytes("img0.png").value_or(std::vector<unsigned char>{}), png);
    EXPECT_FALSE(fs::exists(dir / "img0.png.tmp"));

    LogCapture logs;
    for (const char* bad : {"../escape", "/etc/passwd", "a/b", "a\\b", "..", "", "x\n"}) {
        EXPECT_FALSE(AppData::writeText(bad, "no")) << bad;
        EXPECT_FALSE(AppData::exists(bad)) << bad;
    }
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape"));
    EXPECT_TRUE(logs.contains("refused"));
    EXPECT_TRUE(AppData::remove("img0.png"));
    EXPECT_FALSE(AppData::exists("img0.png"));
    fs::remove_all(dir);
    AppData::setFolder({});
}

}  // namespace
