// Fuzz target for the record files' reader: any bytes must give a sticker or
// player record or a refusal with a reason, never a crash, a hang or a read
// past the input; what is accepted must write out (under the library names it
// had) and read back the same, and the bytes written for it must be what the
// writer gives again.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/storage/records.hpp"

namespace {

using namespace tw::records;

bool sameFloat(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool same(const StickerData& a, const StickerData& b) {
    if (a.stickerList.size() != b.stickerList.size()) return false;
    for (size_t i = 0; i < a.stickerList.size(); ++i) {
        const Sticker& x = a.stickerList[i];
        const Sticker& y = b.stickerList[i];
        if (x.stickerNumber != y.stickerNumber || !sameFloat(x.locationX, y.locationX) ||
            !sameFloat(x.locationY, y.locationY) || !sameFloat(x.locationZ, y.locationZ) || x.name != y.name)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);

    const auto stickers = decodeStickerData(bytes);
    if (!stickers && stickers.error.empty()) std::abort();  // a refusal always says why
    if (stickers) {
        if (stickers.value->stickerList.size() > static_cast<size_t>(kMaxArrayLength)) std::abort();
        for (const Sticker& s : stickers.value->stickerList)
            if (s.name && (s.name->size() > kMaxStringBytes || !validUtf8(*s.name))) std::abort();
        // Our own library and class names may make the file a little longer than the input, so
        // only an input near the cap may fail to be written again.
        const auto written = encode(*stickers.value, stickers.libraries);
        if (!written && size + 1024 < kMaxFileBytes) std::abort();
        if (written) {
            const auto again = decodeStickerData(*written);
            if (!again || !same(*again.value, *stickers.value)) std::abort();
            if (again.libraries != stickers.libraries || again.nullsSkipped != 0) std::abort();
            if (encode(*again.value, again.libraries) != written) std::abort();
        }
    }

    const auto player = decodePlayerData(bytes);
    if (!player && player.error.empty()) std::abort();
    if (player) {
        const auto written = encode(*player.value, player.libraries);
        if (!written) std::abort();  // a name the reader took can be written again
        const auto again = decodePlayerData(*written);
        if (!again || !sameFloat(again.value->health, player.value->health) ||
            again.value->level != player.value->level || again.libraries.records != player.libraries.records)
            std::abort();
    }
    if (stickers && player) std::abort();  // no file is both
    return 0;
}
