// tapwise-records-samples DIR [PEER_FIXTURES]: the app's own record files for
// the record peer to read back (tools/record_peer/peer.sh read-back). Writes
// into DIR the app's encodings of a set of records, and every peer file of
// PEER_FIXTURES read and written again (as "rewritten_" + its name) and, for
// the ones under other library names, with one sticker appended ("appended_").
// Prints one line a file: its name, the digest the peer must read from it and
// its sticker count ("-" for a player file).
#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tools/records/records_tool.hpp"

namespace fs = std::filesystem;
using namespace tw::records;

namespace {

bool failed = false;

void wrote(const std::string& name, uint64_t sum, const std::string& count) {
    std::printf("%s %016" PRIx64 " %s\n", name.c_str(), sum, count.c_str());
}

void stickers(const fs::path& dir, const std::string& name, const StickerData& data,
              const Libraries& libraries = {}) {
    std::string why;
    if (!writeStickerFile(dir / name, data, libraries, &why)) {
        std::fprintf(stderr, "tapwise-records-samples: %s not written: %s\n", name.c_str(), why.c_str());
        failed = true;
        return;
    }
    wrote(name, digest(data), std::to_string(data.stickerList.size()));
}

void player(const fs::path& dir, const std::string& name, const PlayerData& data,
            const Libraries& libraries = {}) {
    std::string why;
    if (!writePlayerFile(dir / name, data, libraries, &why)) {
        std::fprintf(stderr, "tapwise-records-samples: %s not written: %s\n", name.c_str(), why.c_str());
        failed = true;
        return;
    }
    wrote(name, digest(data), "-");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Usage: tapwise-records-samples DIR [PEER_FIXTURES]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    stickers(dir, "app_empty.dat", {});
    stickers(dir, "app_two_stickers.dat", {{{0, 1.5f, -2.f, 0.f, "cat"}, {0, -3.25f, 1.f, 0.f, "star"}}});
    stickers(dir, "app_names.dat",
             {{{0, 1, 0, 0, "cat"},
               {0, 2, 0, 0, std::nullopt},
               {0, 3, 0, 0, "cat"},
               {0, 4, 0, 0, ""},
               {0, 5, 0, 0, "\xc3\xa9toile \xe2\x98\x85 \xf0\x9f\x90\xb1"}}});
    stickers(dir, "app_floats.dat",
             {{{-7, nan, inf, -inf, "nan"}, {INT32_MAX, -0.f, FLT_TRUE_MIN, FLT_MAX, "edges"}}});
    StickerData most;
    for (int i = 0; i < kMaxArrayLength; ++i)
        most.stickerList.push_back({0, static_cast<float>(i) * 0.25f, -1.f, 0.f, i % 2 ? "owl" : "frog"});
    stickers(dir, "app_10000.dat", most);
    stickers(dir, "app_other_library.dat", {{{0, 1, 2, 3, "cat"}}},
             Libraries{"RecordPeer, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null",
                       "RecordPeer, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null"});
    stickers(dir, "app_two_libraries.dat", {{{0, 1, 2, 3, "cat"}}},
             Libraries{"PeerData, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null",
                       "PeerStickers, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null"});
    player(dir, "app_player.dat", {2.5f, 4});
    player(dir, "app_player_nan.dat", {nan, INT32_MIN});

    if (argc == 3) {
        std::vector<fs::path> peerFiles;
        for (const auto& entry : fs::directory_iterator(argv[2]))
            if (entry.path().extension() == ".dat") peerFiles.push_back(entry.path());
        std::sort(peerFiles.begin(), peerFiles.end());
        for (const auto& file : peerFiles) {
            const std::string name = file.filename().string();
            if (auto s = readStickerFile(file); s.status == FileStatus::Ok) {
                stickers(dir, "rewritten_" + name, s.value, s.libraries);
                if (s.libraries != Libraries{}) {
                    s.value.stickerList.push_back({0, 9.5f, -9.5f, 0.f, "appended"});
                    stickers(dir, "appended_" + name, s.value, s.libraries);
                }
            } else if (auto p = readPlayerFile(file); p.status == FileStatus::Ok) {
                player(dir, "rewritten_" + name, p.value, p.libraries);
            } else {
                std::fprintf(stderr, "tapwise-records-samples: %s refused: %s\n", name.c_str(),
                             s.error.c_str());
                failed = true;
            }
        }
    }
    return failed ? 1 : 0;
}
