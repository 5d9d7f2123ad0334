// Files the peer wrote under its own library names, taken over by the
// sticker screen and the player record: what the app writes back keeps the
// peer's names (so the peer reads its file again) and the peer's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/records.hpp"
#include "parent/key_settings.hpp"
#include "tests/parent/sticker_world.hpp"
#include "tests/support/record_bytes.hpp"

namespace {

const std::filesystem::path kPeer =
    std::filesystem::path(TAPWISE_SOURCE_DIR) / "tests/engine/storage/fixtures/peer";

class PeerStickerFile : public stickertest::StickerWorld {};

TEST_F(PeerStickerFile, AppendingToAPeersFileKeepsItsLibraryNames) {
    const struct {
        const char* file;
        tw::records::Libraries libraries;
    } cases[] = {
        {"other_library.dat",
         {"RecordPeer, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null",
          "RecordPeer, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null"}},
        {"two_libraries.dat",
         {"PeerData, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null",
          "PeerStickers, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null"}},
        {"spare_1000_holding_2.dat", {}},  // the app's own names: still the app's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::create_directories(dataDir);
        std::filesystem::copy_file(kPeer / c.file, data("sticker.dat"),
                                   std::filesystem::copy_options::overwrite_existing);
        auto* controller = visit();
        ASSERT_TRUE(controller->saveSticker({0.5f, 1.f, 0.f}, "cat"));
        ASSERT_TRUE(controller->saveSticker({2.f, -1.f, 0.f}, "star"));

        const auto read = tw::records::readStickerFile(data("sticker.dat"));
        ASSERT_EQ(read.status, tw::records::FileStatus::Ok) << read.error;
        EXPECT_EQ(read.libraries, c.libraries);
        ASSERT_EQ(read.value.stickerList.size(), 4u) << "the peer's two and the two appended";
        EXPECT_EQ(read.value.stickerList[0], (tw::records::Sticker{0, 1.5f, -2.f, 0.f, "cat"}));
        EXPECT_EQ(read.value.stickerList[1], (tw::records::Sticker{0, -3.25f, 1.f, 0.f, "star"}));
        EXPECT_EQ(read.value.stickerList[3], (tw::records::Sticker{0, 2.f, -1.f, 0.f, "star"}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir),
                                std::filesystem::directory_iterator{}),
                  1)
            << "nothing kept aside: the file was read";
        std::filesystem::remove(data("sticker.dat"));
    }

    // A new file gets the app's own names.
    auto* controller = visit();
    ASSERT_TRUE(controller->saveSticker({0.5f, 1.f, 0.f}, "cat"));
    EXPECT_EQ(tw::records::readStickerFile(data("sticker.dat")).libraries, tw::records::Libraries{});
}

TEST_F(PeerStickerFile, SavingOverAPeersPlayerFileKeepsItsLibraryName) {
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy_file(kPeer / "other_library_player.dat", data("playerInfo.dat"));
    run = std::make_unique<tw::HeadlessRunner>();
    run->engine().registerScene(
        "Keys", [](tw::Engine& e) { e.createObject("KeySettings")->addComponent<tapwise::KeySettings>(); });
    run->load("Keys");
    run->frames(1);
    auto* keys = tapwise::KeySettings::Instance();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->load());
    EXPECT_EQ(keys->health, 0.75f);
    EXPECT_EQ(keys->level, 12);
    keys->level = 13;
    ASSERT_TRUE(keys->save());
    const auto read = tw::records::readPlayerFile(data("playerInfo.dat"));
    ASSERT_EQ(read.status, tw::records::FileStatus::Ok) << read.error;
    EXPECT_EQ(read.libraries.records, "RecordPeer, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(read.value, (tw::records::PlayerData{0.75f, 13}));
}

}  // namespace
