// Resource look-up: exact-case names through the index, unsafe names refused,
// one log line per missing name, and finding the data folder from the binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

using namespace tw;
namespace fs = std::filesystem;

namespace {

// Builds throwaway data folders on disk and checks how Resources and locateDataDir() read them.
// Files are written with their parent folders, an index maps names without extension to relative
// paths, and setRoot() loads that index before any look-up. The root, the index and the record of
// missed names are static and shared by the whole program, so the fixture saves the root and puts
// it back. Log output is captured because the number of lines is part of the behaviour.
void writeFile(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// Gives each test its own folder and remembers the root that was set before it.
class ResourcesTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path previousRoot;

    void SetUp() override {
        previousRoot = Resources::root();
        // Process id plus test name keeps parallel runs and different tests apart.
        dir = fs::temp_directory_path() / ("tapwise-res-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id and test may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Other tests may rely on the real data folder being set.
        if (!previousRoot.empty()) Resources::setRoot(previousRoot);
        fs::remove_all(dir);
    }

    /** A data folder with a few files and its index. */
    fs::path makeData(const fs::path& at) {
        // The index lines below are name, tab, relative path. The two letter files differ only in
        // case, so the folder needs a file system that tells them apart. Calling this again on the
        // same folder rewrites the same five entries.
        writeFile(at / "audio/questions/plus.wav", "x");
        writeFile(at / "audio/letters/A.wav", "A");
        writeFile(at / "audio/letters/a.wav", "a");
        writeFile(at / "sprites/ui/play.svg", "<svg/>");
        writeFile(at / "templates/Confetti2DBlastGreen(Mobile).txt", "t");
        writeFile(at / "index.txt",
                  "audio/letters/A\taudio/letters/A.wav\n"
                  "audio/letters/a\taudio/letters/a.wav\n"
                  "audio/questions/plus\taudio/questions/plus.wav\n"
                  "sprites/ui/play\tsprites/ui/play.svg\n"
                  "templates/Confetti2DBlastGreen(Mobile)\ttemplates/Confetti2DBlastGreen(Mobile).txt\n");
        return at;
    }
};

// Names are compared byte by byte with the index, never with the disk, so the result does not
// depend on how the file system treats case.
TEST_F(ResourcesTest, FindsIndexedPathsWithExactCaseOnly) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    EXPECT_EQ(Resources::root(), dir);

    EXPECT_EQ(Resources::find("audio/questions/plus"), dir / "audio/questions/plus.wav");
    EXPECT_EQ(Resources::find("sprites/ui/play"), dir / "sprites/ui/play.svg");
    EXPECT_EQ(Resources::find("templates/Confetti2DBlastGreen(Mobile)"),
              dir / "templates/Confetti2DBlastGreen(Mobile).txt");
    // Upper and lower case are two resources, never folded together.
    EXPECT_EQ(Resources::find("audio/letters/A"), dir / "audio/letters/A.wav");
    EXPECT_EQ(Resources::find("audio/letters/a"), dir / "audio/letters/a.wav");

    LogCapture log;
    for (const char* wrongCase : {"Audio/questions/plus", "audio/questions/Plus", "SPRITES/UI/PLAY",
                                  "templates/confetti2DBlastGreen(Mobile)"}) {
        // find() logs a miss and exists() does not, which is why the count at the end is 1
        // although both were asked.
        EXPECT_FALSE(Resources::find(wrongCase)) << wrongCase;
        EXPECT_FALSE(Resources::exists(wrongCase)) << wrongCase;
    }
    // The file is there, but a name with the extension is not a resource path.
    EXPECT_FALSE(Resources::find("audio/questions/plus.wav"));
    EXPECT_TRUE(Resources::exists("audio/questions/plus"));
    EXPECT_EQ(log.count("Resource not found: Audio/questions/plus"), 1);
}

// The index alone decides what exists; a file added to the folder stays unknown.
TEST_F(ResourcesTest, FilesOutsideTheIndexAreNotFound) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    writeFile(dir / "audio/questions/minus.wav", "x");  // on disk, not indexed
    EXPECT_FALSE(Resources::find("audio/questions/minus"));
}

TEST_F(ResourcesTest, UnsafePathsAreMissingAndLogged) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    // Even an index entry with such a key must not be reachable.
    writeFile(dir / "index.txt",
              "../secret\t../secret.txt\naudio/questions/plus\taudio/questions/plus.wav\n");
    // Set up after the first load, so it holds only what the second setRoot() says about the bad
    // entry.
    LogCapture log;
    ASSERT_TRUE(Resources::setRoot(dir));
    EXPECT_TRUE(log.contains("skipped 1 bad lines"));

    // Paths are refused as written, not tidied first: the one with .. in the middle would
    // otherwise lead to an indexed name. The explicit length 22 is 20 characters plus the zero
    // byte and the x; without it the string would end at the zero byte and become a valid name.
    const std::string unsafe[] = {
        "",
        "../secret",
        "audio/../audio/questions/plus",
        "audio/questions/..",
        "/audio/questions/plus",
        "/etc/passwd",
        "audio\\questions\\plus",
        "audio//questions/plus",
        "audio/questions/plus/",
        "./audio/questions/plus",
        "audio/./questions/plus",
        std::string("audio/questions/plus\n", 21),
        std::string("audio/ques\ttions/plus"),
        std::string("audio/questions/plus\0x", 22),
    };
    for (const auto& path : unsafe) {
        // Cleared for each path so that the one line expected below belongs to it. Only find() may
        // write it.
        log.clear();
        EXPECT_FALSE(Resources::isSafePath(path)) << path;
        EXPECT_FALSE(Resources::find(path)) << path;
        EXPECT_FALSE(Resources::exists(path)) << path;
        EXPECT_EQ(log.lines().size(), 1u) << "one line for " << path;
        // One of the names contains a line break, which must not reach the log as it is, or a
        // single miss would look like two entries.
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find('\n'), std::string::npos) << "log line stays one line";
    }
    // The good entry in the same index still works, so one bad line does not spoil the rest.
    EXPECT_TRUE(Resources::find("audio/questions/plus"));
}

TEST_F(ResourcesTest, EachMissingPathIsLoggedOnce) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    LogCapture log;
    // Six failed look-ups over two names must give two lines, so a name asked for every frame
    // cannot flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Resources::find("audio/numbers/7"));
        EXPECT_FALSE(Resources::find("audio/numbers/8"));
    }
    EXPECT_EQ(log.count("Resource not found: audio/numbers/7"), 1);
    EXPECT_EQ(log.count("Resource not found: audio/numbers/8"), 1);
    EXPECT_EQ(log.lines().size(), 2u);
    // exists() is a quiet probe.
    EXPECT_FALSE(Resources::exists("audio/numbers/9"));
    EXPECT_EQ(log.lines().size(), 2u);
}

// Misses are kept as a sorted list without duplicates, and refused names are recorded like absent
// ones.
TEST_F(ResourcesTest, MissedPathsAreRememberedForTheStartUpCheck) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    EXPECT_TRUE(Resources::misses().empty());
    EXPECT_FALSE(Resources::find("sprites/ui/home"));
    EXPECT_FALSE(Resources::find("sprites/ui/home"));
    EXPECT_FALSE(Resources::find("../etc/passwd"));
    EXPECT_TRUE(Resources::find("sprites/ui/play"));
    // Sorted, not in order of asking: the name starting with a dot comes first although it was
    // looked up last.
    EXPECT_EQ(Resources::misses(), (std::vector<std::string>{"../etc/passwd", "sprites/ui/home"}));
    // The same folder is set again, so it is the call that clears the list, not a change of path.
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    EXPECT_TRUE(Resources::misses().empty()) << "a new root starts afresh";
}

// Loading the index does not prove that its files are there; checkFiles() compares the two.
TEST_F(ResourcesTest, FilesTheIndexNamesButTheFolderLacksAreCounted) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    Resources::FileCheck whole = Resources::checkFiles();
    EXPECT_EQ(whole.indexed, 5u);
    EXPECT_EQ(whole.missing, 0u);
    EXPECT_TRUE(whole.firstMissing.empty());

    // A folder copied in part: two files gone, a third turned into a folder.
    fs::remove(dir / "audio/letters/a.wav");
    fs::remove(dir / "sprites/ui/play.svg");
    fs::remove(dir / "audio/questions/plus.wav");
    // The file had to be removed first, since a folder cannot be created over it. Something does
    // exist at this path afterwards, yet it must count as missing because it is no regular file.
    fs::create_directories(dir / "audio/questions/plus.wav");
    // The argument limits only the list of names: all 3 gaps are counted, the first 2 are named.
    Resources::FileCheck part = Resources::checkFiles(2);
    EXPECT_EQ(part.indexed, 5u);
    EXPECT_EQ(part.missing, 3u);
    EXPECT_EQ(part.firstMissing, (std::vector<std::string>{"audio/letters/a", "audio/questions/plus"}))
        << "the first ones in index order, as many as asked for";
}

// A failed setRoot() must not leave the earlier folder half in use, so a name that worked before
// is gone as well.
TEST_F(ResourcesTest, MissingIndexFailsWithOneLineAndForgetsTheOldOne) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir / "good")));
    LogCapture log;
    EXPECT_FALSE(Resources::setRoot(dir / "nowhere"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Resource index not found"));
    EXPECT_TRUE(Resources::root().empty());
    EXPECT_FALSE(Resources::exists("audio/questions/plus"));
}

// The carriage return has to be cut off, or it would become part of the file name. The line
// without a tab counts as bad and the blank one does not, hence 1.
TEST_F(ResourcesTest, IndexWithWindowsLineEndsAndJunkStillLoads) {
    writeFile(dir / "audio/numbers/1.wav", "x");
    writeFile(dir / "index.txt", "audio/numbers/1\taudio/numbers/1.wav\r\nno tab here\r\n\r\n");
    LogCapture log;
    ASSERT_TRUE(Resources::setRoot(dir));
    EXPECT_EQ(Resources::find("audio/numbers/1"), dir / "audio/numbers/1.wav");
    EXPECT_TRUE(log.contains("skipped 1 bad lines"));
}

// The order is by byte value, which puts upper case before lower case.
TEST_F(ResourcesTest, ListsByPrefixInOrder) {
    ASSERT_TRUE(Resources::setRoot(makeData(dir)));
    EXPECT_EQ(Resources::list("audio/letters/"),
              (std::vector<std::string>{"audio/letters/A", "audio/letters/a"}));
    // Two letters and one question; the prefix is matched with exact case like any name.
    EXPECT_EQ(Resources::list("audio/").size(), 3u);
    EXPECT_TRUE(Resources::list("Audio/").empty());
    EXPECT_EQ(Resources::list("").size(), 5u);
}

// Goes through the search order: the flag, folders near the binary, then the fallback. All
// binaries are empty files in the test's folder, as only their place matters.
TEST_F(ResourcesTest, LocatesTheDataFolderFromTheBinary) {
    const DataDirSearch kSearch{"tapwise", {}};
    // Returns a string that the caller keeps, because the c_str() passed on must stay valid during
    // the call.
    const auto fakeExe = [&](const fs::path& p) {
        writeFile(p, "");
        return p.string();
    };
    // The --datadir flag wins, even over a folder next to the binary.
    makeData(dir / "build/data");
    const std::string app = fakeExe(dir / "build/src/tapwise");
    // This folder was never created, so the flag is taken as given, without a check for an index.
    EXPECT_EQ(locateDataDir(app.c_str(), dir / "mine", kSearch), dir / "mine");

    // Build tree: the app in build/src, a tool two levels below build/.
    EXPECT_EQ(locateDataDir(app.c_str(), std::nullopt, kSearch), dir / "build/data");
    const std::string tool = fakeExe(dir / "build/tools/sim/tapwise-sim");
    EXPECT_EQ(locateDataDir(tool.c_str(), std::nullopt, kSearch), dir / "build/data");

    // Installed: <prefix>/bin/tapwise finds <prefix>/share/tapwise first.
    makeData(dir / "usr/share/tapwise");
    // A second valid folder, so the result shows that share/tapwise is preferred and not just the
    // only one there.
    makeData(dir / "usr/data");
    const std::string installed = fakeExe(dir / "usr/bin/tapwise");
    EXPECT_EQ(locateDataDir(installed.c_str(), std::nullopt, kSearch), dir / "usr/share/tapwise");

    // A folder named data without an index does not count.
    fs::create_directories(dir / "bare/data");
    const std::string bare = fakeExe(dir / "bare/bin/tapwise");
    const fs::path found = locateDataDir(bare.c_str(), std::nullopt, kSearch);
    EXPECT_NE(found, dir / "bare/data");
    // The search may still come across a real data folder elsewhere, so the test does not demand
    // an empty result, only that a found folder has an index.
    EXPECT_TRUE(found.empty() || fs::exists(found / "index.txt")) << found;

    // The installed folder is named after the app, and the fallback comes last.
    makeData(dir / "opt/share/other");
    const std::string other = fakeExe(dir / "opt/bin/other");
    EXPECT_EQ(locateDataDir(other.c_str(), std::nullopt, {"other", {}}), dir / "opt/share/other");
    // Same binary, other app name: the folder under share is chosen by the name in the search, not
    // by that of the executable.
    EXPECT_NE(locateDataDir(other.c_str(), std::nullopt, kSearch), dir / "opt/share/other");
    EXPECT_EQ(locateDataDir(bare.c_str(), std::nullopt, {"tapwise", dir / "usr/share/tapwise"}),
              dir / "usr/share/tapwise");
    EXPECT_EQ(locateDataDir(installed.c_str(), std::nullopt, {"tapwise", dir / "opt/share/other"}),
              dir / "usr/share/tapwise")
        << "the fallback only when nothing next to the binary fits";
}

}  // namespace
