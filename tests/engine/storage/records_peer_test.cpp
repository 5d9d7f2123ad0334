// The record files as the peer's serializer writes them: every file under
// fixtures/peer/ was written by the peer (tools/record_peer) and is read here
// with the values the peer itself read back from it (values.jsonl), then
// written again and read back unchanged, library names included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/storage/records.hpp"
#include "tests/support/record_bytes.hpp"
#include "tools/records/records_tool.hpp"

namespace fs = std::filesystem;
using namespace tw::records;
using nlohmann::json;

namespace {

const fs::path kPeer = fs::path(TAPWISE_SOURCE_DIR) / "tests/engine/storage/fixtures/peer";

/** What the peer read from each of its files, by file name. */
std::map<std::string, json> peerValues() {
    std::map<std::string, json> out;
    std::ifstream in(kPeer / "values.jsonl");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) {
            auto j = json::parse(line);
            const auto file = j.at("file").get<std::string>();
            out[file] = std::move(j);
        }
    return out;
}

std::string hex(uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

float fromBits(const json& j) {
    return std::bit_cast<float>(j.get<uint32_t>());
}

bool sameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/** The peer's list with its nulls left out, as the app reads it. */
std::vector<Sticker> peerStickers(const json& list) {
    std::vector<Sticker> out;
    for (const auto& s : list) {
        if (s.is_null()) continue;
        Sticker st;
        st.stickerNumber = s.at("stickerNumber").get<int32_t>();
        st.locationX = fromBits(s.at("locationX"));
        st.locationY = fromBits(s.at("locationY"));
        st.locationZ = fromBits(s.at("locationZ"));
        if (!s.at("name").is_null()) st.name = s.at("name").get<std::string>();
        out.push_back(std::move(st));
    }
    return out;
}

void expectSameStickers(const std::vector<Sticker>& got, const std::vector<Sticker>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("sticker " + std::to_string(i));
        EXPECT_EQ(got[i].stickerNumber, want[i].stickerNumber);
        EXPECT_TRUE(sameBits(got[i].locationX, want[i].locationX)) << got[i].locationX;
        EXPECT_TRUE(sameBits(got[i].locationY, want[i].locationY)) << got[i].locationY;
        EXPECT_TRUE(sameBits(got[i].locationZ, want[i].locationZ)) << got[i].locationZ;
        EXPECT_EQ(got[i].name, want[i].name);
    }
}

TEST(PeerRecordFiles, EveryFileThePeerWroteIsReadWithThePeersValues) {
    const auto values = peerValues();
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(kPeer))
        if (entry.path().extension() == ".dat") ++files;
    ASSERT_EQ(values.size(), files) << "every fixture has the peer's values";
    ASSERT_GE(files, 25u);

    for (const auto& [name, want] : values) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(want.contains("error")) << want.dump();
        const auto bytes = recordtest::readRaw(kPeer / name);
        ASSERT_LT(bytes.size(), kMaxFileBytes);
        const Libraries libraries{want.at("library").get<std::string>(),
                                  want.value("stickerLibrary", std::string(kLibraryName))};

        if (want.at("kind") == "player") {
            const auto read = decodePlayerData(bytes);
            ASSERT_TRUE(read) << read.error;
            EXPECT_TRUE(sameBits(read.value->health, fromBits(want.at("health"))));
            EXPECT_EQ(read.value->level, want.at("level").get<int32_t>());
            EXPECT_EQ(hex(digest(*read.value)), want.at("digest"));
            EXPECT_EQ(read.libraries.records, libraries.records);
            EXPECT_FALSE(decodeStickerData(bytes));
            // Written again under the file's library name: the same bytes the peer wrote.
            EXPECT_EQ(encode(*read.value, read.libraries), bytes);
            continue;
        }

        const auto read = decodeStickerData(bytes);
        ASSERT_TRUE(read) << read.error;
        EXPECT_FALSE(decodePlayerData(bytes));
        const auto& list = read.value->stickerList;
        EXPECT_EQ(list.size(), want.at("count").get<size_t>());
        EXPECT_EQ(read.nullsSkipped, want.at("nullElements").get<int32_t>());
        EXPECT_EQ(hex(digest(*read.value)), want.at("digest"));
        EXPECT_EQ(read.libraries, libraries);
        if (want.contains("stickerList") && !want.at("stickerList").is_null())
            expectSameStickers(list, peerStickers(want.at("stickerList")));

        // Written again (with the file's library names) it reads back as the same records.
        std::string why;
        const auto again = encode(*read.value, read.libraries, &why);
        ASSERT_TRUE(again) << why;
        const auto back = decodeStickerData(*again);
        ASSERT_TRUE(back) << back.error;
        expectSameStickers(back.value->stickerList, list);
        EXPECT_EQ(back.libraries, libraries);
        EXPECT_EQ(back.nullsSkipped, 0);
    }
}

TEST(PeerRecordFiles, TheShapesTheAppRefusedBeforeAreRead) {
    // The peer's lists as its list type keeps them, each once refused as a whole.
    const struct {
        const char* file;
        size_t count;
        int32_t nulls;
    } cases[] = {
        {"spare_1000_holding_2.dat", 2, 0},    // capacity 1000
        {"capacity_128_holding_1.dat", 1, 0},  // a run of 127 nulls
        {"capacity_300_holding_1.dat", 1, 0},  // a run with a 32-bit count
        {"cleared_after_200.dat", 0, 0},       // 256 nulls and _size 0
        {"grown_8193.dat", 8193, 0},           // array of 16,384
        {"stickers_10000.dat", 10000, 0},      // the most, in an array of 16,384
        {"null_list.dat", 0, 0},
        {"null_element.dat", 2, 1},
        {"null_elements_runs.dat", 2, 4},
        {"only_null_elements.dat", 0, 2},
        {"two_libraries.dat", 2, 0},
        {"two_libraries_grown.dat", 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto read = decodeStickerData(recordtest::readRaw(kPeer / c.file));
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.value->stickerList.size(), c.count);
        EXPECT_EQ(read.nullsSkipped, c.nulls);
    }
}

TEST(PeerRecordFiles, ThePeersFilesOfTheAppsOwnShapeMatchTheGoldenBytes) {
    // The peer gives the list spare capacity; past the array the bytes are the hand-written file's.
    EXPECT_EQ(recordtest::readRaw(kPeer / "player.dat"),
              recordtest::parseHex(recordtest::goldenText("player.hex")));
    const auto peer = recordtest::readRaw(kPeer / "stickers_2.dat");
    const auto read = decodeStickerData(peer);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(encode(*read.value), recordtest::parseHex(recordtest::goldenText("two_stickers.hex")));
    // A list without spare capacity is written by the peer exactly as the app writes it.
    for (const char* name : {"stickers_0.dat", "non_ascii.dat", "two_libraries_empty.dat"}) {
        SCOPED_TRACE(name);
        const auto bytes = recordtest::readRaw(kPeer / name);
        const auto again = decodeStickerData(bytes);
        ASSERT_TRUE(again) << again.error;
        EXPECT_EQ(encode(*again.value, again.libraries), bytes);
    }
}

TEST(PeerRecordFiles, NullElementsAreSkippedWithOneLogLine) {
    const fs::path dir = fs::temp_directory_path() / ("tapwise-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(kPeer / "null_elements_runs.dat", dir / "sticker.dat",
                  fs::copy_options::overwrite_existing);
    tw::LogCapture logs;
    const auto read = readStickerFile(dir / "sticker.dat");
    fs::remove_all(dir);
    ASSERT_EQ(read.status, FileStatus::Ok) << read.error;
    EXPECT_EQ(read.value.stickerList.size(), 2u);
    EXPECT_EQ(read.nullsSkipped, 4);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("sticker.dat: 4 null element(s) of stickerList skipped"),
              std::string::npos)
        << logs.lines()[0];
}

}  // namespace
