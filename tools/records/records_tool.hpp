#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/storage/records.hpp"

namespace tw::records {

/**
 * A float as JSON: its shortest form that reads back to the same value, or
 * "NaN", "Infinity" or "-Infinity" as a string (JSON has no such numbers).
 */
[[nodiscard]] std::string jsonFloat(float value);
/** A string as JSON, quotes included; UTF-8 stays as it is, control characters become \\u escapes. */
[[nodiscard]] std::string jsonString(std::string_view text);

/** {"stickerList": [{"stickerNumber": N, "locationX": X, ..., "name": "..." or null}, ...]} */
[[nodiscard]] std::string toJson(const StickerData& data);
/** {"health": H, "level": N} */
[[nodiscard]] std::string toJson(const PlayerData& data);

/**
 * What `tapwise-records FILE` does: reads FILE as a sticker file and as a
 * player file and prints the one it is as a JSON line on `out`; returns 0.
 * A file that is neither, or cannot be read, prints nothing on `out` and one
 * line on `err` (the reason the reader gives, with its offset: of the two
 * readings, the one that came further); returns 1. Never writes the file.
 */
int showRecordFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

/**
 * A digest of what a file holds, the same the record peer (tools/record_peer)
 * prints: FNV-1a, 64 bit, over each sticker's stickerNumber and the bits of
 * its three locations (32-bit little-endian each), then 0xff for a null name
 * or the name's byte count (32-bit little-endian) and its bytes; for a
 * player, over the bits of health and the level.
 */
[[nodiscard]] uint64_t digest(const StickerData& data);
[[nodiscard]] uint64_t digest(const PlayerData& data);

}  // namespace tw::records
