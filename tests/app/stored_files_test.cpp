// Every file the app keeps or reads from its folders, in every shape a broken or hostile folder can give
// it: the piece of the app that reads it at start gets through, keeps working, says what it did, never
// loses what was there without saying so, and no read costs more memory than the file's cap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "ads/cross_promo_files.hpp"
#include "app/app_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/net/image.hpp"
#include "engine/net/json.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"
#include "engine/storage/settings.hpp"
#include "parent/key_settings.hpp"
#include "tests/parent/sticker_world.hpp"
#include "tests/support/record_bytes.hpp"

namespace {

namespace fs = std::filesystem;

// Takes the file as raw bytes, so control characters and invalid text compare exactly. A file that
// can't be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/** Resident memory now, in KiB. */
long rssNowKiB() {
    // The first two fields of statm are the total and the resident size, both counted in pages. If
    // the read fails, both stay 0 and so does the result.
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    // With 4096-byte pages the factor is 4, so 250 resident pages give 1000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

enum class Shape { Empty, Junk, Truncated, Folder, Fifo, LinkInside, LinkOutside, Huge, NoPermission };

const char* nameOf(Shape s) {
    switch (s) {
        case Shape::Empty:
            return "empty";
        case Shape::Junk:
            return "junk";
        case Shape::Truncated:
            return "truncated";
        case Shape::Folder:
            return "a folder";
        case Shape::Fifo:
            return "a FIFO";
        case Shape::LinkInside:
            return "a link inside the folder";
        case Shape::LinkOutside:
            return "a link outside the folder";
        case Shape::Huge:
            return "200 MB";
        case Shape::NoPermission:
            return "no read permission";
    }
    return "?";
}

// Fixture that lists the stored files with a sound content and a start routine for each, plants a
// shape in place of one, and collects what is left afterwards. The test joins these steps for each
// pair of file and shape.
class StoredFilesTest : public stickertest::StickerWorld {
  protected:
    // The sprite cache keeps what it read by file: a folder of its own for every case.
    int spriteCase = 0;
    // The path follows spriteCase, so the counter has to go up before storedFiles() is called: the
    // list fixes the sprite's file path then, while its start routine asks for the path again when
    // it runs.
    fs::path spriteData() const { return dir / ("spritedata-" + std::to_string(spriteCase)); }
    fs::path previousRoot;

    // The sprite case points the resource root at a folder of its own, so the root in use before
    // is remembered here and put back in TearDown.
    void SetUp() override {
        StickerWorld::SetUp();
        previousRoot = tw::Resources::root();
    }
    void TearDown() override {
        std::error_code ec;
        // NoPermission leaves files without any rights. The owner's rights are added again before
        // the base class tears down, and errors go to ec, so an entry that can't be changed
        // doesn't throw.
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        if (!previousRoot.empty()) tw::Resources::setRoot(previousRoot);
        StickerWorld::TearDown();
    }

    struct Stored {
        const char* name;
        fs::path file;
        std::string good;             // what a sound file holds
        std::function<void()> start;  // what the app does with it when it starts
        bool cache;                   // the program's own download: deleting it (said) is allowed
    };

    std::vector<Stored> storedFiles() {
        const std::string png = *tw::encodePng(tw::Image::blank(4, 4));
        const auto cacheStart = [](std::string_view name, size_t cap, bool picture) {
            // The name is copied into the closure because the routine runs after storedFiles() has
            // returned, when the local string `picture` is gone and a view of it would dangle.
            return [name = std::string(name), cap, picture] {
                // What the ad manager and the cross promotion do with their caches at start.
                if (tw::AppData::exists(name)) {
                    const auto text = tw::AppData::readText(name, cap);
                    // A read that gave no text counts as unusable, and the && keeps the empty
                    // result from being dereferenced. Otherwise a picture has to decode and a
                    // document has to parse.
                    const bool usable = text && (picture ? static_cast<bool>(tw::decodeImage(*text))
                                                         : tw::Json::parse(*text).has_value());
                    if (!usable) tw::AppData::remove(name);
                }
                // Fetched again and cached; where something is in the way the copy serves this run only.
                tw::AppData::writeText(name, picture ? *tw::encodePng(tw::Image::blank(2, 2)) : "{}");
            };
        };
        const std::string picture = *tapwise::crosspromo::cacheFileName("com.example.app", "Header", "1");
        return {
            {"prefs.json", dir / "prefs.json", tw::Prefs::serialize({{"music", 1}}),
             [this] {
                 // The test opened Prefs before the file was planted, so it is closed and opened
                 // again to meet the planted file.
                 tw::Prefs::close();
                 tw::Prefs::open(dir);
                 tw::Prefs::setInt("music", 2);
                 EXPECT_EQ(tw::Prefs::getInt("music"), 2) << "plays on";
             },
             false},
            {"settings.json", dir / "settings.json", R"({"appName": "User"})",
             [this] { tapwise::loadSettings(dir, true); }, false},
            {"JsonFile.json", data("JsonFile.json"), R"({"lastNetworkUpdate": "1"})",
             cacheStart(tapwise::AdManager::kCacheFile, tw::filecap::kDocument, false), true},
            {"crosspromo.json", data("crosspromo.json"), R"({"lastNetworkUpdate": "1"})",
             cacheStart(tapwise::crosspromo::kDocumentFile, tw::filecap::kDocument, false), true},
            {"a cached picture", data(picture), png, cacheStart(picture, tw::filecap::kPicture, true), true},
            {"sticker.dat", data("sticker.dat"),
             [] {
                 const auto b = recordtest::parseHex(recordtest::goldenText("two_stickers.hex"));
                 return std::string(b.begin(), b.end());
             }(),
             [this] {
                 auto* c = visit();
                 ASSERT_NE(c, nullptr);
                 // Loading and then saving at once is the sequence that could overwrite a damaged
                 // record, which is why the test looks for the planted bytes afterwards.
                 c->load();
                 c->save();
             },
             false},
            {"playerInfo.dat", data("playerInfo.dat"),
             [] {
                 const auto b = recordtest::parseHex(recordtest::goldenText("player.hex"));
                 return std::string(b.begin(), b.end());
             }(),
             [this] {
                 // The old runner is destroyed first. Assigning the new one directly would
                 // construct it while the old one was still alive.
                 run.reset();
                 run = std::make_unique<tw::HeadlessRunner>();
                 run->engine().registerScene("Keys", [](tw::Engine& e) {
                     e.createObject("KeySettings")->addComponent<tapwise::KeySettings>();
                 });
                 run->load("Keys");
                 run->frames(1);
                 auto* keys = tapwise::KeySettings::Instance();
                 ASSERT_NE(keys, nullptr);
                 keys->load();
                 // The level is changed after the load, whatever the load found, and the save has
                 // to succeed even with a broken file in its place.
                 keys->level = 3;
                 EXPECT_TRUE(keys->save()) << "a new record is begun";
             },
             false},
            {"a sprite", spriteData() / "sprites" / "ui" / "play.svg",
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"></svg>)",
             [this] {
                 // The index line is the sprite's name, a tab and its path. It is written before
                 // the root is set to this folder, which exists by now because plant() made the
                 // parents of play.svg.
                 std::ofstream(spriteData() / "index.txt") << "sprites/ui/play\tsprites/ui/play.svg\n";
                 ASSERT_TRUE(tw::Resources::setRoot(spriteData()));
                 (void)tw::Sprite::load("sprites/ui/play");
             },
             false},
        };
    }

    /** Puts `shape` at `file`, `good` being a sound content. */
    void plant(const Stored& s, Shape shape) {
        // The test empties the folders before each planting, so the parents of nested files such
        // as the sprite have to be made again.
        fs::create_directories(s.file.parent_path());
        const auto write = [](const fs::path& p, const std::string& text) {
            std::ofstream(p, std::ios::binary) << text;
        };
        switch (shape) {
            case Shape::Empty:
                write(s.file, "");
                break;
            case Shape::Junk:
                // Holds an escape sequence that clears a terminal and two bytes that are not valid
                // UTF-8. The test later checks that no escape character reaches the log.
                write(s.file, "\x1b[2J junk \xff\xfe\n");
                break;
            case Shape::Truncated:
                // For JsonFile.json the 26 bytes are cut to 13, leaving {"lastNetwork with its
                // string still open, which no longer parses.
                write(s.file, s.good.substr(0, s.good.size() / 2));
                break;
            case Shape::Folder:
                // The inner folder makes this one non-empty, so removing the path without
                // recursion fails.
                fs::create_directories(s.file / "inside");
                break;
            case Shape::Fifo:
                // Nothing ever writes to this FIFO, so a plain blocking open for reading would
                // wait forever.
                ASSERT_EQ(::mkfifo(s.file.c_str(), 0644), 0);
                break;
            case Shape::LinkInside:
                write(s.file.parent_path() / "real-copy", s.good);
                // The target is relative and resolves from the link's own folder, where real-copy
                // was just written.
                fs::create_symlink("real-copy", s.file);
                break;
            case Shape::LinkOutside:
                fs::create_directories(dir / "outside");
                write(dir / "outside" / "real", s.good);
                fs::create_symlink(dir / "outside" / "real", s.file);
                break;
            case Shape::Huge: {
                const int fd = ::open(s.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::ftruncate(fd, 200LL << 20), 0);  // sparse: costs no disk
                ::close(fd);
                break;
            }
            case Shape::NoPermission:
                write(s.file, s.good);
                // The rights are taken away only after the content is written, since the write
                // needs them.
                fs::permissions(s.file, fs::perms::none);
                break;
        }
    }

    /** Everything at `file` or set aside beside it: (name, bytes or a kind). */
    static std::vector<std::string> keptCopies(const fs::path& file) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
            const std::string name = e.path().filename().string();
            // Accepts the exact name and names that continue it with .corrupt, so prefs.json and
            // prefs.json.corrupt both count, with or without a further ending.
            if (name != file.filename().string() && !name.starts_with(file.filename().string() + ".corrupt"))
                continue;
            // Looks at the entry itself without following a link or opening it, so a FIFO can't
            // block here. A link falls through to "file".
            const auto st = fs::symlink_status(e.path());
            if (fs::is_fifo(st))
                out.push_back("fifo");
            else if (fs::is_directory(st))
                out.push_back("folder");
            else if (fs::is_regular_file(st) && fs::file_size(e.path()) == (200u << 20))
                out.push_back("huge");
            else
                out.push_back("file");
        }
        return out;
    }
};

// Each case runs twice from the same planted content: in a forked child to measure memory and
// catch a crash, then in this process to examine the log and the folder.
TEST_F(StoredFilesTest, EveryStoredFileInEveryShapeLeavesTheAppWorkingAndSaysWhatItDid) {
    const bool root = ::geteuid() == 0;
    const Shape shapes[] = {Shape::Empty,       Shape::Junk, Shape::Truncated,
                            Shape::Folder,      Shape::Fifo, Shape::LinkInside,
                            Shape::LinkOutside, Shape::Huge, Shape::NoPermission};
    // Eight files in nine shapes make 72 cases, or 64 as root, where NoPermission is left out. The
    // loop goes by index because the list is built anew for each case.
    const size_t count = storedFiles().size();
    for (size_t i = 0; i < count; ++i) {
        for (Shape shape : shapes) {
            if (shape == Shape::NoPermission && root) continue;  // root reads everything: nothing to show
            // Each case from an empty folder pair.
            run.reset();
            tw::Prefs::close();
            fs::remove_all(dir);
            fs::create_directories(dataDir);
            tw::Prefs::open(dir);
            // Forgets which warnings were already given, so that one from an earlier case can't
            // silence the same message in this one.
            tw::Log::resetWarnedKeys();
            ++spriteCase;
            const Stored s = storedFiles()[i];
            SCOPED_TRACE(std::string(s.name) + ", " + nameOf(shape));
            plant(s, shape);
            // A folder or FIFO is not opened and leaves this empty. So does NoPermission, where
            // the open fails.
            const std::string before = fs::is_regular_file(s.file) ? readAll(s.file) : std::string();

            // The memory the start costs, in a child process that ends after it.
            const long rssBefore = rssNowKiB();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Failed expectations in the child don't change its exit code of 0. They show up
                // when the same start runs in the parent, while a crash shows in the wait status.
                s.start();  // what it finds is looked at below, in this process
                ::_exit(0);
            }
            int status = 0;
            rusage use{};
            ASSERT_EQ(::wait4(child, &status, 0, &use), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start ended by " << status;
            // On Linux ru_maxrss is in KiB, so the limit is 64 MiB. Holding the whole Huge file
            // would add 204800 KiB against the 65536 allowed.
            EXPECT_LT(use.ru_maxrss - rssBefore, 64 * 1024) << "KiB more than before the start";

            // Again in this process, from the same planted file, to look at what it said and left.
            fs::remove_all(dir);
            // The child shared the disk but not the memory, so whatever it changed in the folders
            // is cleared and the file planted afresh.
            fs::create_directories(dataDir);
            tw::Prefs::close();
            tw::Prefs::open(dir);
            ++spriteCase;
            const Stored again = storedFiles()[i];
            plant(again, shape);
            // Capturing begins after the planting, so the lines looked at below come from the
            // start alone.
            tw::LogCapture logs;
            tw::Log::resetWarnedKeys();
            again.start();
            // A failed ASSERT inside a start routine only leaves that routine, so the test itself
            // has to stop here.
            if (::testing::Test::HasFatalFailure()) return;

            const std::vector<std::string> kept = keptCopies(again.file);
            const bool link = shape == Shape::LinkInside || shape == Shape::LinkOutside;
            if (link) {
                EXPECT_TRUE(fs::is_symlink(again.file)) << "a linked file keeps its link";
                continue;
            }
            bool said = false;
            // The message has to name the file, for example sticker.dat, or play.svg for the
            // sprite.
            for (const auto& line : logs.lines())
                said = said || line.find(again.file.filename().string()) != std::string::npos;
            EXPECT_TRUE(said) << "nothing said about it";
            for (const auto& line : logs.lines()) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
            if (again.cache) continue;  // a broken download is deleted (said) and fetched again
            // The user's file is where it was, or set aside, never replaced unseen.
            const char* kind = shape == Shape::Fifo     ? "fifo"
                               : shape == Shape::Folder ? "folder"
                               : shape == Shape::Huge   ? "huge"
                                                        : "file";
            EXPECT_NE(std::find(kept.begin(), kept.end(), kind), kept.end())
                << "the planted " << kind << " is gone";
            // For the other shapes a file of the right name is not enough: one of the copies has
            // to hold the planted bytes unchanged.
            if (shape != Shape::Fifo && shape != Shape::Folder && shape != Shape::Huge) {
                bool found = false;
                for (const auto& e : fs::directory_iterator(again.file.parent_path())) {
                    const std::string n = e.path().filename().string();
                    if ((n == again.file.filename().string() ||
                         n.starts_with(again.file.filename().string() + ".corrupt")) &&
                        fs::is_regular_file(e.status())) {
                        // A file planted without rights needs the owner's read right back before
                        // its bytes can be read.
                        fs::permissions(e.path(), fs::perms::owner_read, fs::perm_options::add);
                        found = found || readAll(e.path()) == before;
                    }
                }
                // With NoPermission the planted bytes could not be read beforehand, so there is
                // nothing to compare. The check above that a file remains still covers it.
                if (shape != Shape::NoPermission) {
                    EXPECT_TRUE(found) << "the planted bytes are kept";
                }
            }
        }
    }
}

}  // namespace
