// The preference store: typed values with defaults, durable writes, corrupt files kept aside.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"

using namespace tw;
namespace fs = std::filesystem;

namespace {

// Drives the preference store through its static calls: open on a folder, read and set values,
// close, then look at the files left behind. Since the store is shared by the whole process, the
// fixture closes it after every test and gives each test its own folder. The tests follow a value
// through a reopen, a damaged or oversized file moved to a ".corrupt" name, an unreadable file
// that makes the store read-only, and writes that fail. A last test without the fixture checks how
// the default folder is chosen.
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
        // Closed before the folder goes. A test that stops at a fatal check skips its own close,
        // and the open store would otherwise carry over into the next test.
        Prefs::close();
        fs::remove_all(dir);
    }
    // Returns the bytes as they are, without newline translation. A file that cannot be opened
    // gives an empty string.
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
    // The largest finite float: a text form rounded upwards would overflow when it is read back.
    Prefs::setFloat("odd", 3.4028235e38f);
    Prefs::setString("jsonversion", "v\"7\"\n");
    // The process "dies" here: no save, no quit.
    Prefs::close();
    Prefs::open(dir);
    EXPECT_EQ(Prefs::getInt("music"), 2);
    // 0.1 has no exact binary form, so plain equality holds only if enough digits were stored.
    EXPECT_EQ(Prefs::getFloat("savedSticker0x"), 0.1f) << "floats round-trip exactly";
    EXPECT_EQ(Prefs::getFloat("odd"), 3.4028235e38f);
    EXPECT_EQ(Prefs::getString("jsonversion"), "v\"7\"\n");
    EXPECT_EQ(Prefs::getInt("jsonversion", 5), 5) << "a value of another type reads as the default";
    Prefs::deleteKey("music");
    EXPECT_FALSE(Prefs::hasKey("music"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptFileReadsEmptyAndIsKeptAside) {
    // Five kinds of damage: broken syntax, no bytes at all, valid JSON that is not an object, the
    // right outer shape with a text where an integer belongs, and bytes that are not UTF-8.
    const char* bad[] = {"{not json", "", "[1,2,3]",
                         R"({"format":"tapwise-prefs","values":{"a":{"int":"x"}}})", "\xff\xfe garbage"};
    int n = 0;
    for (const char* text : bad) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream out(dir / "prefs.json", std::ios::binary);
            // The stream is closed by the end of this block, before the store opens the file. For
            // the empty text it still leaves a file of zero bytes, which is not the same as a
            // missing one.
            out << text;
        }
        // A new capture for each row, so a message from an earlier row cannot satisfy the check
        // below.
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
        // Opening is what moves the bad file away. On the second pass "prefs.json.corrupt" is
        // already taken, so the file has to go to the name ending in "-1".
        Prefs::open(dir);
        Prefs::close();
    }
    EXPECT_EQ(read(dir / "prefs.json.corrupt"), "first bad");
    EXPECT_EQ(read(dir / "prefs.json.corrupt-1"), "second bad");
}

TEST_F(PrefsTest, AFileTooLargeToBePreferencesIsSetAsideUnread) {
    {
        std::ofstream out(dir / "prefs.json", std::ios::binary);
        out << R"({"format":"tapwise-prefs","values":{"music":{"int":2}}})";
        // The padding alone is as long as the cap, so together with the JSON in front the file is
        // over it.
        out << std::string(Prefs::kMaxFileBytes, ' ');  // valid JSON, but no store is this large
    }
    // Taken before the open, which moves the file away from this name.
    const auto size = fs::file_size(dir / "prefs.json");
    LogCapture logs;
    Prefs::open(dir);
    EXPECT_EQ(Prefs::getInt("music"), 0) << "not read: the defaults";
    EXPECT_TRUE(logs.contains("too large")) << "said why";
    ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    EXPECT_EQ(fs::file_size(dir / "prefs.json.corrupt"), size) << "kept whole";
    Prefs::setInt("music", 1);
    EXPECT_EQ(fs::file_size(dir / "prefs.json.corrupt"), size);
    // A file set aside leaves its name free, so the store may write again, unlike after a file
    // that cannot be read.
    EXPECT_FALSE(Prefs::readOnly());
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsLeftAloneAndNothingIsWritten) {
    const std::string valid = R"({"format":"tapwise-prefs","values":{"music":{"int":2}}})";
    struct Case {
        const char* what;
        bool asRootToo;  // whether root, who reads every file, meets the case at all
    };
    for (const Case c : {Case{"no read permission", false}, Case{"a folder named like the file", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (std::string(c.what) == "no read permission") {
            if (!c.asRootToo && ::geteuid() == 0) continue;  // root reads it anyway: nothing to see
            std::ofstream(dir / "prefs.json", std::ios::binary) << valid;
            fs::permissions(dir / "prefs.json", fs::perms::none);
        } else {
            fs::create_directories(dir / "prefs.json");
        }
        LogCapture logs;
        Prefs::open(dir);
        EXPECT_TRUE(logs.contains("cannot be read")) << "a permission problem is not corruption";
        EXPECT_TRUE(Prefs::readOnly());
        EXPECT_EQ(Prefs::getInt("music", 1), 1) << "played with the defaults";
        Prefs::setInt("music", 2);
        EXPECT_EQ(Prefs::getInt("music"), 2) << "changes still hold for this run";
        EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt")) << "not moved aside";
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        // Without this the comparison below could not open the file. In the folder row it merely
        // sets the folder's own permissions.
        fs::permissions(dir / "prefs.json", fs::perms::owner_all);
        if (fs::is_regular_file(dir / "prefs.json")) {
            EXPECT_EQ(read(dir / "prefs.json"), valid) << "untouched";
        }
        Prefs::close();
    }
}

TEST_F(PrefsTest, PreferencesThatCannotBeSavedAreToldOnceWithTheReason) {
    struct Case {
        const char* what;
        const char* reason;
    };
    // The first row puts a plain file where the folder should be, so any path below it fails with
    // the system's "Not a directory". The second leaves the folder usable and makes the writes
    // fail through the test hook.
    for (const Case c : {Case{"a file given as the folder", "Not a directory"},
                         Case{"a full disk", "No space left on device"}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path folder = dir;
        const bool full = std::string(c.what) == "a full disk";
        // A disk that takes nothing: every write of the store fails as a full one does.
        tw::testhooks::setWriteErrorForTests(full ? ENOSPC : 0);
        if (!full) {
            std::ofstream(dir / "plain-file") << "x";
            folder = dir / "plain-file";
        }
        LogCapture logs;
        Prefs::open(folder);
        Prefs::setInt("music", 2);
        Prefs::setInt("music", 1);
        Prefs::setString("jsonversion", "7");
        EXPECT_EQ(logs.count("Preferences cannot be saved"), 1) << "once, not at every change";
        EXPECT_TRUE(logs.contains(c.reason));
        EXPECT_EQ(Prefs::getInt("music"), 1) << "the run plays on with what it was given";
        // An explicit save reports the failure to its caller, while the log count below stays at
        // one.
        EXPECT_FALSE(Prefs::save());
        EXPECT_EQ(logs.count("Preferences cannot be saved"), 1);
        // A path below a plain file counts as not existing here, so the check also works in the
        // first row and does not throw.
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
        // The hook's setting outlasts the row, so it is cleared before the store closes and before
        // other tests write files. No fatal check stands above it in the loop, so this line is
        // reached.
        tw::testhooks::setWriteErrorForTests(0);
        Prefs::close();
    }
}

TEST(PrefsDefaultDir, FollowsTheEnvironmentAndTheAppName) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string keptXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Prefs::defaultDir("tapwise"), fs::path("/tmp/xdg/tapwise"));
    EXPECT_EQ(Prefs::defaultDir("other"), fs::path("/tmp/xdg/other"));
    ::unsetenv("XDG_CONFIG_HOME");
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(Prefs::defaultDir("other"), fs::path(home) / ".config" / "other");
    }
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1);
}

}  // namespace
