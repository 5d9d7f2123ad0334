// The one way the program reads its own files: what each shape of file under a stored name gives, and
// that no shape waits, reads past the cap or holds more memory than the cap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/storage/file_reader.hpp"

namespace fs = std::filesystem;

namespace {

// Checks what reading one of the program's own files yields for whatever may sit under its name:
// plain bytes, too many bytes, folders, FIFOs, devices and links. The fixture builds a temporary
// tree named by process id, with "folder" for the file and "outside" for link targets. The table
// test empties "folder" before a row, runs the row's maker, then holds the full read and the check
// without reading to the same verdict. The remaining tests cover a missing permission, reading
// just the head, and the log line of a refusal.
class FileReaderTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapwise-reader-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        fs::create_directories(dir / "outside");
    }
    void TearDown() override {
        std::error_code ec;
        // One test strips the file's permissions, so they are given back first. The error code
        // overload is needed because a test may leave no file here, and the throwing overload
        // would then fail the teardown.
        fs::permissions(dir / "folder" / "file", fs::perms::owner_all, ec);
        fs::remove_all(dir);
    }
};

TEST_F(FileReaderTest, EveryShapeOfFileIsReadOrRefusedWithItsReason) {
    constexpr size_t kCap = 1000;
    const fs::path file = dir / "folder" / "file";
    struct Case {
        const char* what;
        std::function<void()> make;
        tw::ReadRefusal refusal;
        // Looked up as a substring, so the empty text of the accepted rows matches whatever reason
        // comes back.
        const char* reason;  // in the reason
        std::string bytes;
    };
    const auto write = [](const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    };
    const Case cases[] = {
        {"missing", [] {}, tw::ReadRefusal::Missing, "missing", ""},
        {"empty", [&] { write(file, ""); }, tw::ReadRefusal::None, "", ""},
        {"junk", [&] { write(file, std::string("\x01\xff junk\0", 8)); }, tw::ReadRefusal::None, "",
         std::string("\x01\xff junk\0", 8)},
        {"exactly the cap", [&] { write(file, std::string(kCap, 'c')); }, tw::ReadRefusal::None, "",
         std::string(kCap, 'c')},
        {"one byte more than the cap", [&] { write(file, std::string(kCap + 1, 'c')); },
         tw::ReadRefusal::TooBig, "1001 bytes, larger than the 1000 bytes", ""},
        {"200 MB (sparse)",
         [&] {
             const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
             ASSERT_GE(fd, 0);
             // Grows the file to 200 * 1048576 = 209715200 bytes without writing data, so the row
             // costs next to no disk and still reports the full size.
             ASSERT_EQ(::ftruncate(fd, 200LL << 20), 0);
             ::close(fd);
         },
         tw::ReadRefusal::TooBig, "too large: 209715200 bytes", ""},
        {"a folder", [&] { fs::create_directories(file); }, tw::ReadRefusal::NotRegular,
         "a folder, not a regular file", ""},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, tw::ReadRefusal::NotRegular,
         "a FIFO, not a regular file", ""},
        {"a device", [&] { fs::create_symlink("/dev/zero", file); }, tw::ReadRefusal::NotRegular,
         "a device, not a regular file", ""},
        {"a link inside the folder",
         [&] {
             write(dir / "folder" / "real", "inside");
             // The target is relative, so it resolves against the folder that holds the link, not
             // against the working directory.
             fs::create_symlink("real", file);
         },
         tw::ReadRefusal::None, "", "inside"},
        {"a link outside the folder",
         [&] {
             write(dir / "outside" / "real", "outside");
             fs::create_symlink(dir / "outside" / "real", file);
         },
         tw::ReadRefusal::None, "", "outside"},
        {"a dangling link", [&] { fs::create_symlink(dir / "outside" / "gone", file); },
         tw::ReadRefusal::Missing, "missing", ""},
        {"a loop of links",
         [&] {
             fs::create_symlink("file", dir / "folder" / "other");
             // "file" leads to "other" and "other" back to "file". The names exist, which is why
             // the row expects NotRegular and not Missing.
             fs::create_symlink("other", file);
         },
         tw::ReadRefusal::NotRegular, "too many levels", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link, FIFO or folder left by the row before would make the next maker fail or write
        // through it. "outside" is not emptied, but no row creates "gone" there, so the dangling
        // link stays dangling.
        fs::remove_all(dir / "folder");
        fs::create_directories(dir / "folder");
        c.make();
        const tw::FileRead read = tw::readOwnFile(file, kCap);
        EXPECT_EQ(read.refusal, c.refusal) << read.reason;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        EXPECT_EQ(read.bytes, c.bytes);
        // Twice the cap leaves room for a string that grows by doubling, yet a buffer sized from
        // the 200 MB row would fail.
        EXPECT_LE(read.bytes.capacity(), 2 * kCap) << "never holds much more than the cap";
        EXPECT_EQ(tw::checkOwnFile(file, kCap).refusal, c.refusal) << "the check without reading agrees";
        EXPECT_TRUE(tw::checkOwnFile(file, kCap).bytes.empty());
    }
}

TEST_F(FileReaderTest, AFileWithoutReadPermissionIsRefusedAsSuch) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path file = dir / "folder" / "file";
    std::ofstream(file) << "secret";
    // The temporary stream above is closed at the end of its statement, so the content is on disk
    // before the permissions go.
    fs::permissions(file, fs::perms::none);
    const tw::FileRead read = tw::readOwnFile(file, 100);
    EXPECT_EQ(read.refusal, tw::ReadRefusal::NoPermission);
    EXPECT_NE(read.reason.find("permission denied"), std::string::npos) << read.reason;
}

TEST_F(FileReaderTest, TheHeadOfAFileIsItsFirstBytesAndTheCapStillHolds) {
    const fs::path file = dir / "folder" / "picture.svg";
    std::ofstream(file) << std::string(5000, 's');
    EXPECT_EQ(tw::readOwnFileHead(file, 10000, 64).bytes, std::string(64, 's'));
    EXPECT_EQ(tw::readOwnFileHead(file, 10000, 64).size, 5000u);
    // The cap is held against the whole file and not the 64 bytes asked for: 5000 passes under
    // 10000 and is refused under 4999.
    EXPECT_EQ(tw::readOwnFileHead(file, 4999, 64).refusal, tw::ReadRefusal::TooBig);
}

TEST_F(FileReaderTest, ARefusalIsLoggedWithTheOutsideTextEscaped) {
    const fs::path file = dir / "folder" / "bad\x1b[31mname";
    fs::create_directories(file);
    tw::LogCapture logs;
    tw::Log::resetWarnedKeys();
    for (int i = 0; i < 3; ++i)
        tw::warnRefused("Data file", file, tw::readOwnFile(file, 10), "it is not used");
    // A fatal check, because the next line calls front() on the captured lines, which needs at
    // least one.
    ASSERT_EQ(logs.count("is a folder, not a regular file; it is not used"), 3) << "the log keeps each";
    EXPECT_TRUE(logs.contains("bad\\x1b[31mname")) << logs.lines().front();
    EXPECT_FALSE(logs.contains("\x1b")) << "no escape sequence reaches a terminal";
    // Missing files are the callers' news, not a refusal.
    tw::warnRefused("Data file", dir / "gone", tw::readOwnFile(dir / "gone", 10), "");
    EXPECT_FALSE(logs.contains("gone"));
}

}  // namespace
