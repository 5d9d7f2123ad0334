/*
 * Turns decoded sticker and player records into JSON text or a 64-bit digest, and prints a record
 * file for the command line. showRecordFile tries the sticker reader first and the player reader
 * only if that one refuses, then passes the value to toJson, which relies on jsonFloat and
 * jsonString. When both refuse, the offsets in their messages decide which reason is shown. The
 * digests are separate from printing and feed the fields to Fnv in a fixed order. Nothing is kept
 * between calls.
 */
#include "tools/records/records_tool.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"

namespace tw::records {

namespace {

/** The offset a reason names ("offset 17: ..."), or -1 for a reason about the file as a whole. */
long long offsetIn(const std::string& reason) {
    constexpr std::string_view kPrefix = "offset ";
    if (!reason.starts_with(kPrefix)) return -1;
    // Stays -1 if no number follows the prefix, which ranks below any real offset. Parsing stops
    // at the colon.
    long long at = -1;
    const char* first = reason.data() + kPrefix.size();
    std::from_chars(first, reason.data() + reason.size(), at);
    return at;
}

class Fnv {
  public:
    void byte(uint8_t b) { h_ = (h_ ^ b) * 1099511628211ull; }
    void u32(uint32_t v) {
        // Feeds the low byte first whatever the host's byte order: 0x01020304 goes in as 04, 03,
        // 02, 01.
        for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Hashes the bits, so 0.0 and -0.0 give different digests though they compare equal.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    [[nodiscard]] uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

}  // namespace

std::string jsonFloat(float value) {
    if (std::isnan(value)) return "\"NaN\"";
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char buf[32];
    // to_chars writes no terminating null, so the string is built up to `end`.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : std::string("\"NaN\"");
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes of 0x80 and above would be negative and pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;  // names are valid UTF-8: the reader refuses any other
        }
    }
    return out + "\"";
}

std::string toJson(const StickerData& data) {
    std::string out = "{\"stickerList\": [";
    bool first = true;
    for (const Sticker& s : data.stickerList) {
        if (!first) out += ", ";
        first = false;
        out += "{\"stickerNumber\": " + std::to_string(s.stickerNumber) +
               ", \"locationX\": " + jsonFloat(s.locationX) + ", \"locationY\": " + jsonFloat(s.locationY) +
               ", \"locationZ\": " + jsonFloat(s.locationZ) +
               ", \"name\": " + (s.name ? jsonString(*s.name) : std::string("null")) + "}";
    }
    return out + "]}";
}

std::string toJson(const PlayerData& data) {
    return "{\"health\": " + jsonFloat(data.health) + ", \"level\": " + std::to_string(data.level) + "}";
}

int showRecordFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const std::string shown = "tapwise-records: " + escapeForLog(file.string()) + ": ";
    const auto stickers = readStickerFile(file);
    if (stickers.status == FileStatus::Missing) {
        err << shown << "no such file\n";
        return 1;
    }
    if (stickers.status == FileStatus::Ok) {
        out << toJson(stickers.value) << '\n';
        // The note goes to `err`, so `out` holds only the JSON, and the file still counts as read.
        if (stickers.nullsSkipped > 0)
            err << shown << stickers.nullsSkipped << " null element(s) of stickerList skipped\n";
        return 0;
    }
    const auto player = readPlayerFile(file);
    if (player.status == FileStatus::Ok) {
        out << toJson(player.value) << '\n';
        return 0;
    }
    // Refused both ways: the reading that came further tells what is wrong with the file.
    const std::string& why =
        player.status == FileStatus::Broken && offsetIn(player.error) > offsetIn(stickers.error)
            ? player.error
            : stickers.error;
    // The player's reason wins only with a strictly larger offset: 40 against 17 shows the
    // player's, while a tie keeps the sticker reader's.
    err << shown << "refused: " << why << '\n';
    return 1;
}

uint64_t digest(const StickerData& data) {
    Fnv h;
    for (const Sticker& s : data.stickerList) {
        h.u32(static_cast<uint32_t>(s.stickerNumber));
        h.f32(s.locationX);
        h.f32(s.locationY);
        h.f32(s.locationZ);
        if (!s.name) {
            // One marker byte keeps a null name apart from an empty one, which adds four zero
            // bytes for its length.
            h.byte(0xff);
            continue;
        }
        h.u32(static_cast<uint32_t>(s.name->size()));
        for (const char c : *s.name) h.byte(static_cast<uint8_t>(c));
    }
    return h.value();
}

uint64_t digest(const PlayerData& data) {
    Fnv h;
    h.f32(data.health);
    h.u32(static_cast<uint32_t>(data.level));
    return h.value();
}

}  // namespace tw::records
