// Whole-file replacement through a temporary file: the old content or the new, never a part, and no
// temporary file left behind whatever fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/atomic_file.hpp"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapwise-atomic-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(AtomicFileTest, MakesTheFolderAndReplacesTheWholeFile) {
    const fs::path file = dir / "deeper" / "data.bin";
    const std::string first("first\0with a zero byte", 22);
    ASSERT_TRUE(tw::writeFileAtomically(file, first));
    EXPECT_EQ(read(file), first);
    ASSERT_TRUE(tw::writeFileAtomically(file, "2"));
    EXPECT_EQ(read(file), "2");
    ASSERT_TRUE(tw::writeFileAtomically(file, ""));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_FALSE(fs::exists(dir / "deeper" / "data.bin.tmp"));
}

TEST_F(AtomicFileTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    // A folder with something in it cannot be replaced by a file.
    const fs::path target = dir / "taken";
    fs::create_directories(target);
    std::ofstream(target / "inside.txt") << "kept";
    EXPECT_FALSE(tw::writeFileAtomically(target, "new"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read(target / "inside.txt"), "kept");
    EXPECT_FALSE(fs::exists(dir / "taken.tmp"));
}

TEST_F(AtomicFileTest, AWriteThatFailsOnlyWhenFlushedKeepsTheOldContent) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    const fs::path file = dir / "prefs.json";
    ASSERT_TRUE(tw::writeFileAtomically(file, "old"));
    // The temporary file leads to a device that is always full: a short write is buffered, and fails
    // only when the buffer goes out.
    fs::create_symlink("/dev/full", dir / "prefs.json.tmp");
    EXPECT_FALSE(tw::writeFileAtomically(file, "new"));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(read(file), "old");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "prefs.json.tmp")));
}

}  // namespace
