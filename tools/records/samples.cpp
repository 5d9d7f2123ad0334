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
#include <string_view>
#include <system_error>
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

constexpr const char* kUsage =
    "Usage: tapwise-records-samples DIR [PEER_FIXTURES]\n"
    "Writes the app's own record files into DIR (made when missing), and every .dat file of\n"
    "PEER_FIXTURES read and written again, for the record peer to read back. Prints one line a\n"
    "file: its name, the digest the peer must read from it and its sticker count.\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 all written, 1 a file not written or refused, 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (const std::string_view a = argv[i]; a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Folders whose names begin with "-" are given as ./-name: a mistyped flag never becomes a folder.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "tapwise-records-samples: unknown flag %s\n%s", argv[i], kUsage);
            return 2;
        }
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The peer's files are listed first, so a folder that cannot be read stops the run before it writes.
    std::error_code ec;
    std::vector<fs::path> peerFiles;
    if (argc == 3) {
        for (auto it = fs::directory_iterator(argv[2], ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->path().extension() == ".dat") peerFiles.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "tapwise-records-samples: cannot read %s: %s\n", argv[2],
                         ec.message().c_str());
            return 1;
        }
        std::sort(peerFiles.begin(), peerFiles.end());
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "tapwise-records-samples: cannot make %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }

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
            std::fprintf(stderr, "tapwise-records-samples: %s refused: %s\n", name.c_str(), s.error.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
