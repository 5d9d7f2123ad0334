// The player record: saved and read back across instances, a missing file
// that changes nothing, a broken file that is refused whole and never
// written over.
#include "parent/key_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/records.hpp"
#include "tests/parent/sticker_world.hpp"
#include "tests/support/record_bytes.hpp"

namespace {

class KeySettingsTest : public stickertest::StickerWorld {
  protected:
    /** A new scene with one KeySettings object; returns its component. */
    tapwise::KeySettings* fresh() {
        run.reset();
        run = std::make_unique<tw::HeadlessRunner>();
        run->engine().registerScene("Keys", [](tw::Engine& e) {
            e.createObject("KeySettings")->addComponent<tapwise::KeySettings>();
        });
        run->load("Keys");
        run->frames(1);
        return tapwise::KeySettings::Instance();
    }
};

TEST_F(KeySettingsTest, SaveThenLoadGivesBackHealthAndLevel) {
    auto* keys = fresh();
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(keys->load()) << "no file yet";
    EXPECT_EQ(keys->health, 0.f);
    keys->health = 2.5f;
    keys->level = 4;
    ASSERT_TRUE(keys->save());
    EXPECT_EQ(recordtest::readRaw(data("playerInfo.dat")),
              recordtest::parseHex(recordtest::goldenText("player.hex")));

    auto* again = fresh();
    EXPECT_EQ(again->health, 0.f);
    ASSERT_TRUE(again->load());
    EXPECT_EQ(again->health, 2.5f);
    EXPECT_EQ(again->level, 4);

    // One per scene: a second one destroys its own object.
    auto* second = engine().createObject("More")->addComponent<tapwise::KeySettings>();
    EXPECT_TRUE(second->gameObject().destroyed());
    EXPECT_EQ(tapwise::KeySettings::Instance(), again);
}

TEST_F(KeySettingsTest, ABrokenPlayerFileIsRefusedWholeAndKeptAsideBeforeASave) {
    const auto good = recordtest::parseHex(recordtest::goldenText("player.hex"));
    std::vector<recordtest::Bytes> broken;
    for (size_t n = 0; n < good.size(); ++n)
        broken.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
    auto junk = good;
    junk.push_back(0);
    broken.push_back(junk);  // trailing junk
    broken.push_back(recordtest::parseHex(recordtest::goldenText("two_stickers.hex")));

    auto* keys = fresh();
    keys->health = 9.f;
    keys->level = 7;
    for (const auto& bytes : broken) {
        SCOPED_TRACE("a file of " + std::to_string(bytes.size()) + " bytes");
        recordtest::writeRaw(data("playerInfo.dat"), bytes);
        run->logs().clear();
        EXPECT_FALSE(keys->load());
        EXPECT_EQ(keys->health, 9.f);
        EXPECT_EQ(keys->level, 7);
        ASSERT_EQ(run->logs().lines().size(), 1u);
        EXPECT_EQ(run->logs().lines()[0].rfind("playerInfo.dat could not be read (", 0), 0u);
    }

    // Saving over a broken file keeps it under a new name first.
    ASSERT_TRUE(keys->save());
    EXPECT_EQ(recordtest::readRaw(data("playerInfo.dat.corrupt")), broken.back());
    const auto read = tw::records::readPlayerFile(data("playerInfo.dat"));
    ASSERT_EQ(read.status, tw::records::FileStatus::Ok);
    EXPECT_EQ(read.value.health, 9.f);
}

}  // namespace
