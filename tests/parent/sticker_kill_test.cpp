// A sticker screen killed at any moment between its writes leaves stores
// that read back: the sticker file holds every record it had reported
// written, and the preference count never points at an entry that is not
// there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/storage/records.hpp"
#include "tests/parent/sticker_world.hpp"

namespace {

class StickerKill : public stickertest::StickerWorld {
  protected:
    /**
     * In a child process: a visit of the screen that stores placement after
     * placement, numbered on from what the stores hold, and writes a byte to
     * `report` after each. With `toFile` a placement is a Sticker record of
     * the sticker file (saveSticker); without, an entry of the preference list
     * (newSaveSticker), so nearly all of the child's time goes to that one
     * store's writes and a kill lands among them. Never returns.
     */
    [[noreturn]] void storeForever(int report, bool toFile) {
        auto* c = visit();
        c->load();  // reads the file's records into the list, so they are numbered on
        auto* sticker = c->choices()[0].get();
        for (;;) {
            bool stored = false;
            if (toFile) {
                const auto next = static_cast<float>(c->masterStickerList.size() + 1);
                stored = c->saveSticker({next, 2, 0}, c->masterStickerList.size() % 2 ? "cat" : "star");
                run->frames(1);
            } else {
                const int n = tw::Prefs::getInt("numberOfStickers") + 1;
                sticker->getComponent<tapwise::DragScript>()->spriteNumber = 1 + n % 4;
                sticker->transform().setPosition({static_cast<float>(n), 1, 0});
                stored = c->newSaveSticker(sticker);
            }
            const char done = 'x';
            if (!stored || write(report, &done, 1) != 1) _exit(3);
        }
    }
};

TEST_F(StickerKill, AKillBetweenWritesLeavesFilesThatReadBack) {
    int records = 0;  // what each store held after the last kill
    int entries = 0;
    for (const int more : {1, 2, 5, 9, 14, 20}) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(toFile ? "sticker file" : "preference list") + ", killed after " +
                         std::to_string(more) + " more");
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(fds[0]);
                storeForever(fds[1], toFile);
            }
            close(fds[1]);
            for (int got = 0; got < more;) {
                char buf[64];
                const ssize_t n =
                    read(fds[0], buf, std::min<size_t>(sizeof buf, static_cast<size_t>(more - got)));
                ASSERT_GT(n, 0) << "the child ended by itself";
                got += static_cast<int>(n);
            }
            kill(child, SIGKILL);  // somewhere in the next placement's writes
            int status = 0;
            waitpid(child, &status, 0);
            close(fds[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

            // Each store holds every placement reported (and those done before the kill landed), readable.
            const auto file = tw::records::readStickerFile(data("sticker.dat"));
            if (toFile || records > 0) {
                ASSERT_EQ(file.status, tw::records::FileStatus::Ok) << file.error;
            }
            const int nowRecords = static_cast<int>(file.value.stickerList.size());
            for (int k = 0; k < nowRecords; ++k)
                EXPECT_EQ(file.value.stickerList[static_cast<size_t>(k)].locationX, static_cast<float>(k + 1))
                    << k;
            tw::Prefs::close();
            tw::Prefs::open(dir);
            EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.corrupt"));
            const int count = tw::Prefs::getInt("numberOfStickers");
            for (int i = 1; i <= count; ++i) {
                EXPECT_EQ(tw::Prefs::getInt("savedStickerListNumber" + std::to_string(i), -1), 1 + i % 4)
                    << i;
                EXPECT_EQ(tw::Prefs::getFloat("savedSticker" + std::to_string(i) + "x", -1.f),
                          static_cast<float>(i))
                    << i;
                EXPECT_TRUE(tw::Prefs::hasKey("savedSticker" + std::to_string(i) + "z")) << i;
            }
            const int grown = toFile ? nowRecords - records : count - entries;
            EXPECT_GE(grown, more) << "every placement reported done is there";
            EXPECT_EQ(toFile ? count : nowRecords, toFile ? entries : records)
                << "the other store is untouched";
            records = nowRecords;
            entries = count;

            // The next start shows every stored placement.
            auto* c = visit();
            EXPECT_EQ(live(c->restored()).size(), static_cast<size_t>(count));
            run.reset();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(data("sticker.dat.corrupt")));
}

}  // namespace
