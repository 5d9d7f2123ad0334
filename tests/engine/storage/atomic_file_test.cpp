// Whole-file replacement through a temporary file: the old content or the new, never a part, and no
// temporary file left behind whatever fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"

namespace fs = std::filesystem;

namespace {

// Drives the file-replacement functions from outside and judges them by what is left on disk: each
// test reads contents back and lists whole folders, so a stray temporary file shows up as an extra
// name. Every test works in its own folder, which is removed before and after it. The hooks in
// tw::testhooks stay in force between calls, so a test sets one, makes its calls and then puts the
// empty value back. The later tests go on to killed processes, the tidying at start and the
// trimming of set-aside copies.
class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep runs that go on at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("tapwise-atomic-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same id may have left. The folder is not created here:
        // writeFileAtomically has to make it, and tests that put files down with ofstream first
        // create it themselves.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted to let tests compare
        // them with a literal list, which must be in sorted order too.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that is missing or cannot be opened reads as an empty string, so an empty result
    // alone does not prove that the file exists.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(AtomicFileTest, MakesTheFolderAndReplacesTheWholeFile) {
    const fs::path file = dir / "deeper" / "data.bin";
    // The length is given because the constructor would otherwise stop at the zero byte: 5 + 1 +
    // 16 = 22 characters instead of 5.
    const std::string first("first\0with a zero byte", 22);
    ASSERT_TRUE(tw::writeFileAtomically(file, first));
    EXPECT_EQ(read(file), first);
    // One byte after 22: writing over the old bytes without cutting the file would leave a tail
    // behind.
    ASSERT_TRUE(tw::writeFileAtomically(file, "2"));
    EXPECT_EQ(read(file), "2");
    // Empty content is a valid write that leaves a file of size 0; it neither removes the file nor
    // fails.
    ASSERT_TRUE(tw::writeFileAtomically(file, ""));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(namesIn(dir / "deeper"), std::vector<std::string>{"data.bin"}) << "no temporary file stays";
}

TEST_F(AtomicFileTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    // A folder with something in it cannot be replaced by a file.
    const fs::path target = dir / "taken";
    fs::create_directories(target);
    std::ofstream(target / "inside.txt") << "kept";
    EXPECT_FALSE(tw::writeFileAtomically(target, "new"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read(target / "inside.txt"), "kept");
    // The temporary file would sit beside the target, so it is the parent folder that is listed.
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"taken"});
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
    const fs::path file = dir / "prefs.json";
    ASSERT_TRUE(tw::writeFileAtomically(file, "old"));
    tw::testhooks::setWriteErrorForTests(ENOSPC);
    std::string why;
    // EXPECT rather than ASSERT, so a failure here still reaches the line that switches the forced
    // error off.
    EXPECT_FALSE(tw::writeFileAtomically(file, "new", &why));
    tw::testhooks::setWriteErrorForTests(0);
    EXPECT_EQ(why, std::strerror(ENOSPC));
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(AtomicFileTest, TheTemporaryNameIsFreshEachTimeAndNeverLeftBehind) {
    const fs::path file = dir / "crosspromo.json";
    std::vector<std::string> names;
    // The hook runs when the temporary file is complete but not yet renamed, the moment at which
    // its name can be seen. From the second write on the target is there as well, hence the
    // filter.
    tw::testhooks::setBeforeRenameForTests([&] {
        for (const auto& n : namesIn(dir))
            if (n != "crosspromo.json") names.push_back(n);
    });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tw::writeFileAtomically(file, std::to_string(i)));
    // The lambda refers to locals of this test, so it must be gone before they are.
    tw::testhooks::setBeforeRenameForTests({});
    ASSERT_EQ(names.size(), 3u);
    for (const auto& n : names) {
        EXPECT_TRUE(n.starts_with("crosspromo.json.") && n.ends_with(".tmp")) << n;
        // 16 characters of prefix, 12 that change with each write and 4 for ".tmp" make 32.
        EXPECT_EQ(n.size(), std::string("crosspromo.json.").size() + 12 + 4) << n;
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"crosspromo.json"});
}

TEST_F(AtomicFileTest, SomethingPlantedAtTheTemporaryNameIsNeverFollowedNorReplaced) {
    // The random name makes planting ahead impossible; forced to a known name, the create still refuses.
    const fs::path file = dir / "prefs.json";
    const fs::path victim = dir / "elsewhere" / "victim.txt";
    fs::create_directories(victim.parent_path());
    std::ofstream(victim) << "must stay";
    ASSERT_TRUE(tw::writeFileAtomically(file, "old"));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    // Each case would do different harm if the create went through: overwrite the victim, bring
    // new.txt into being, or truncate the planted file. /dev/full opens without trouble and fails
    // only on writing, with ENOSPC, so the EEXIST check below shows that the refusal came at the
    // create.
    const Case cases[] = {
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link",
         [&](const fs::path& at) { fs::create_symlink(dir / "elsewhere" / "new.txt", at); }},
        {"a link to /dev/full", [&](const fs::path& at) { fs::create_symlink("/dev/full", at); }},
        {"a plain file", [&](const fs::path& at) { std::ofstream(at) << "planted"; }},
    };
    const fs::path planted = dir / "prefs.json.planted.tmp";
    // The hook returns the whole path of the temporary file, not just a name, and ignores the path
    // it is given.
    tw::testhooks::setTemporaryNameForTests([&](const fs::path&) { return planted.string(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself, not what it points to, and does nothing in the first round.
        // Without it create_symlink would throw on the entry left from the round before.
        fs::remove(planted);
        c.plant(planted);
        std::string why;
        EXPECT_FALSE(tw::writeFileAtomically(file, "new", &why));
        EXPECT_EQ(why, std::strerror(EEXIST));
        EXPECT_EQ(read(file), "old");
        EXPECT_EQ(read(victim), "must stay");
        EXPECT_FALSE(fs::exists(dir / "elsewhere" / "new.txt"));
    }
    tw::testhooks::setTemporaryNameForTests({});
    fs::remove(planted);
}

TEST_F(AtomicFileTest, ALinkedFileKeepsItsLinkAndItsTargetIsReplacedInItsOwnFolder) {
    const fs::path real = dir / "dotfiles" / "prefs.json";
    fs::create_directories(real.parent_path());
    fs::create_directories(dir / "config");
    std::ofstream(real) << "old";
    // Owner-only bits differ from what a newly created file usually gets, so the check below
    // notices if they are not carried over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* what;
        fs::path link;
    };
    fs::create_symlink(real, dir / "config" / "absolute.json");
    // A relative link counts from the folder that holds it, not from the working directory:
    // config/../dotfiles/prefs.json.
    fs::create_symlink("../dotfiles/prefs.json", dir / "config" / "relative.json");
    fs::create_symlink("relative.json", dir / "config" / "chain.json");  // a link to a link
    for (const Case& c : {Case{"an absolute link", dir / "config" / "absolute.json"},
                          Case{"a relative link", dir / "config" / "relative.json"},
                          Case{"a link to a link", dir / "config" / "chain.json"}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> tmpIn;
        // Lists the target's folder just before the rename: prefs.json and the temporary file make
        // 2. A rename works only within one file system, which a place beside the link could not
        // promise.
        tw::testhooks::setBeforeRenameForTests([&] { tmpIn = namesIn(real.parent_path()); });
        ASSERT_TRUE(tw::writeFileAtomically(c.link, c.what));
        tw::testhooks::setBeforeRenameForTests({});
        // Renaming onto the link's own path would have put a plain file in its place and left the
        // real file old.
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(read(real), c.what);
        EXPECT_EQ(tmpIn.size(), 2u) << "the temporary file sits beside the target";
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << "the replaced file keeps its permission bits";
    }
    // Just the three links: nothing was left beside them either.
    EXPECT_EQ(namesIn(dir / "config").size(), 3u);
    EXPECT_EQ(namesIn(real.parent_path()), std::vector<std::string>{"prefs.json"});

    // A loop of links ends in a refusal, not in a hang.
    fs::create_symlink("loop-b", dir / "config" / "loop-a");
    fs::create_symlink("loop-a", dir / "config" / "loop-b");
    std::string why;
    EXPECT_FALSE(tw::writeFileAtomically(dir / "config" / "loop-a", "x", &why));
    EXPECT_EQ(why, std::strerror(ELOOP));
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "loop-a"));
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsBitsButNeverLocksItsOwnerOut) {
    using P = fs::perms;
    // The expected result is the old bits plus read and write for the owner, so 0444 becomes 0644
    // while 0750 stays as it is.
    struct Case {
        P before, after;
    };
    const Case cases[] = {
        {P::none, P::owner_read | P::owner_write},  // chmod 000: else downloaded again at every start
        {P::owner_write, P::owner_read | P::owner_write},
        {P::owner_read, P::owner_read | P::owner_write},
        {P::owner_read | P::group_read | P::others_read,
         P::owner_read | P::owner_write | P::group_read | P::others_read},
        {P::owner_read | P::owner_write, P::owner_read | P::owner_write},
        {P::owner_read | P::owner_write | P::group_read, P::owner_read | P::owner_write | P::group_read},
        {P::owner_all | P::group_read | P::group_exec, P::owner_all | P::group_read | P::group_exec},
    };
    const fs::path file = dir / "cache.json";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        // The trace prints the bits in decimal, so 0400 shows up as 256.
        SCOPED_TRACE(static_cast<int>(c.before));
        std::ofstream(file) << "old";
        fs::permissions(file, c.before);
        // This works even on a file with no permissions at all, since a rename needs write access
        // to the folder, not to the file it replaces.
        ASSERT_TRUE(tw::writeFileAtomically(file, "new"));
        // Asserted on the bits: a test run as root reads a file of mode 000 all the same.
        EXPECT_EQ(fs::status(file).permissions() & P::all, c.after);
        EXPECT_EQ(read(file), "new");
        // Opens the bits up again so that the ofstream of the next round can write to the file.
        fs::permissions(file, P::owner_all);
    }
}

TEST_F(AtomicFileTest, AKilledWriteLeavesTheOldOrTheNewContentAndTheStartTidiesUp) {
    const fs::path file = dir / "sticker.dat";
    // Both contents have the same length and a single repeated letter, so a cut or mixed file
    // equals neither of them.
    const std::string oldBytes(300000, 'o'), newBytes(300000, 'n');
    ASSERT_TRUE(tw::writeFileAtomically(file, oldBytes));

    // Killed after the data is written, just before the rename: the old content, and a temporary file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child. SIGKILL cannot be caught, so
        // no cleanup code gets to run.
        tw::testhooks::setBeforeRenameForTests([] { ::raise(SIGKILL); });
        tw::writeFileAtomically(file, newBytes);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the hook never ran, the child would reach _exit and this would fail.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(file), oldBytes);
    EXPECT_EQ(namesIn(dir).size(), 2u) << "the killed run's temporary file is there";

    // Killed at whatever point a stream of writes has reached: always one whole content.
    for (int round = 0; round < 8; ++round) {
        // The pipe tells the parent that the child has got through enough writes, which no fixed
        // sleep could promise.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                tw::writeFileAtomically(file, i % 2 ? oldBytes : newBytes);
                // In round 3 the byte goes out after the fourth write, and the child keeps
                // writing, so the kill lands at an arbitrary point of a later one.
                if (i == round) (void)!::write(ready[1], "x", 1);
            }
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the byte comes. As the parent has closed its own write end, a child that
        // dies early gives 0 here instead of a hang.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(writer, SIGKILL);
        // The writer must be gone before the file is read, or the content could still change.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ::close(ready[0]);
        const std::string now = read(file);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "a part: " << now.size() << " bytes";
    }

    // What the next start finds: temporary files of the program's names go, the rest stays.
    std::ofstream(dir / "sticker.dat.tmp") << "older name";
    std::ofstream(dir / "notes.txt.0123456789ab.tmp") << "not ours";
    std::ofstream(dir / "sticker.dat.notrandom.tmp") << "not our pattern";
    // A folder whose name fits the pattern in full; it has to survive the tidying.
    fs::create_directories(dir / "playerInfo.dat.0123456789ab.tmp");
    static constexpr std::string_view kOwn[] = {"sticker.dat", "playerInfo.dat"};
    tw::LogCapture logs;
    tw::Log::resetWarnedKeys();
    tw::tidyFolder(dir, kOwn, [](std::string_view n) { return n == kOwn[0] || n == kOwn[1]; });
    // sticker.dat.tmp and the killed runs' files are gone. What stays has a foreign name, a middle
    // part of the wrong form, or is a folder.
    std::vector<std::string> expect{"notes.txt.0123456789ab.tmp", "playerInfo.dat.0123456789ab.tmp",
                                    "sticker.dat", "sticker.dat.notrandom.tmp"};
    EXPECT_EQ(namesIn(dir), expect);
    const std::string now = read(file);
    EXPECT_TRUE(now == oldBytes || now == newBytes);
    EXPECT_TRUE(logs.contains("a temporary file an earlier run left")) << "each deletion is said";
}

TEST_F(AtomicFileTest, OnlyTheThreeNewestSetAsideCopiesOfAFileAreKept) {
    fs::create_directories(dir);
    const fs::path file = dir / "playerInfo.dat";
    tw::LogCapture logs;
    const auto now = fs::file_time_type::clock::now();
    // Five copies from earlier runs, the oldest first.
    const char* earlier[] = {"playerInfo.dat.corrupt", "playerInfo.dat.corrupt-1", "playerInfo.dat.corrupt-2",
                             "playerInfo.dat.corrupt-3", "playerInfo.dat.corrupt-4"};
    for (int i = 0; i < 5; ++i) {
        std::ofstream(dir / earlier[i]) << i;
        // Times are set by hand because files made in quick succession could share one: the first
        // copy is 10 hours old, the last 6.
        fs::last_write_time(dir / earlier[i], now - std::chrono::hours(10 - i));
    }
    std::ofstream(dir / "other.dat.corrupt") << "not this file's";
    std::ofstream(file) << "broken";
    const auto aside = tw::keepAside(file);
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->filename(), "playerInfo.dat.corrupt-5");
    EXPECT_EQ(read(*aside), "broken");
    // Five copies and the new one make six; the three oldest go. other.dat.corrupt belongs to
    // another file and is neither counted nor removed.
    const std::vector<std::string> expect{"other.dat.corrupt", "playerInfo.dat.corrupt-3",
                                          "playerInfo.dat.corrupt-4", "playerInfo.dat.corrupt-5"};
    EXPECT_EQ(namesIn(dir), expect);
    EXPECT_TRUE(logs.contains("only the 3 newest set-aside copies of playerInfo.dat are kept"));
    EXPECT_TRUE(logs.contains("kept as")) << "the set-aside itself is said";
}

TEST_F(AtomicFileTest, AFileWrittenLongAgoIsKeptWhenSetAsideNow) {
    fs::create_directories(dir);
    const fs::path file = dir / "playerInfo.dat";
    const auto now = fs::file_time_type::clock::now();
    const char* earlier[] = {"playerInfo.dat.corrupt", "playerInfo.dat.corrupt-1",
                             "playerInfo.dat.corrupt-2"};
    for (const char* name : earlier) {
        std::ofstream(dir / name) << name;
        // All three get the same time, so age cannot choose between them; the list at the end
        // expects the one without a number to go.
        fs::last_write_time(dir / name, now - std::chrono::hours(1));
    }
    // Written months ago and broken today: the copy made now is the newest, whatever the file's own time.
    std::ofstream(file) << "broken";
    // 90 days back. Judged by this time, the new copy would be the oldest of the four and the
    // first to be trimmed.
    fs::last_write_time(file, now - std::chrono::hours(24 * 90));
    const auto aside = tw::keepAside(file);
    ASSERT_TRUE(aside);
    ASSERT_TRUE(fs::exists(*aside)) << "the copy just made is not trimmed away";
    EXPECT_EQ(read(*aside), "broken");
    const std::vector<std::string> expect{"playerInfo.dat.corrupt-1", "playerInfo.dat.corrupt-2",
                                          "playerInfo.dat.corrupt-3"};
    EXPECT_EQ(namesIn(dir), expect);
}

}  // namespace
