#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw::records {

/**
 * The binary record files of the app: a sticker file holding one
 * StickerData (a list of Sticker placements) and a player file holding one
 * PlayerData, each an object graph in the binary object-stream record
 * format (header, library, class records with their member types, strings,
 * arrays, end record; little-endian).
 *
 * This is not a general reader of that format. It reads and writes exactly
 * these three shapes and nothing else: a file whose records, class names,
 * member names, member types or references differ from them in any way is
 * refused as a whole, with the offset and the reason, and no partial result.
 * Every read is bounds-checked, so no input can read past its end, allocate
 * more than the input justifies or loop without consuming bytes.
 *
 * Within the shapes it takes every form the platform's serializer gives
 * them: a list's backing array with spare capacity (its unused tail written
 * as runs of nulls), a null list (read as an empty one), null elements in
 * the used part of the list (skipped), and Sticker in another library than
 * StickerData.
 */

/** One placement of the sticker file. */
struct Sticker {
    /** Never set by the app: always 0 in the files it writes. */
    int32_t stickerNumber = 0;
    /** World position of the sticker. */
    float locationX = 0, locationY = 0, locationZ = 0;
    /** Name of the sticker's template; nullopt for a null string in the file. */
    std::optional<std::string> name;
    bool operator==(const Sticker&) const = default;
};

/** The sticker file's one record: every placement, in list order. */
struct StickerData {
    std::vector<Sticker> stickerList;
    bool operator==(const StickerData&) const = default;
};

/** The player file's one record. */
struct PlayerData {
    float health = 0;
    int32_t level = 0;
    bool operator==(const PlayerData&) const = default;
};

/** Larger files are refused unread. */
inline constexpr size_t kMaxFileBytes = 1024 * 1024;
/** Longest string (in UTF-8 bytes) a file may hold: names, library name, values. */
inline constexpr size_t kMaxStringBytes = 4096;
/** Most placements a sticker file may hold: the list's _size, and the elements of its array that are not
 * null. */
inline constexpr int32_t kMaxArrayLength = 10000;
/**
 * Longest backing array of the list (its capacity): a list grown one
 * element at a time to kMaxArrayLength has doubled its capacity to this.
 */
inline constexpr int32_t kMaxArrayCapacity = 16384;
/** The library (assembly) name the writer gives the three classes of a new file. */
inline constexpr std::string_view kLibraryName =
    "Tapwise, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/**
 * The library names a file gives its classes. Any names are accepted on
 * reading; a file that is read and written again keeps them, so the program
 * that wrote it can still read it.
 */
struct Libraries {
    /** StickerData's or PlayerData's. */
    std::string records{kLibraryName};
    /** Sticker's, which the list's class name repeats (sticker files only). */
    std::string sticker{kLibraryName};
    bool operator==(const Libraries&) const = default;
};

using Bytes = std::vector<unsigned char>;

/** A decoded record, or why the bytes were refused ("offset 17: ..."). */
template <class T>
struct Decoded {
    std::optional<T> value;
    std::string error;
    /** The library names the file gave (when decoded). */
    Libraries libraries;
    /** Null elements inside the list's _size, left out of stickerList. */
    int32_t nullsSkipped = 0;
    [[nodiscard]] explicit operator bool() const { return value.has_value(); }
};

/**
 * The sticker file's bytes for `data`. Equal names are written once and
 * referred to after. nullopt (and the reason in `why`) when the result would
 * not read back: more than kMaxArrayLength placements, a name longer than
 * kMaxStringBytes or not valid UTF-8, a library name that is not valid
 * UTF-8 or makes the list's class name longer than kMaxStringBytes, or more
 * than kMaxFileBytes in all.
 */
[[nodiscard]] std::optional<Bytes> encode(const StickerData& data, const Libraries& libraries,
                                          std::string* why = nullptr);
/** As above, with the library names of a new file. */
[[nodiscard]] std::optional<Bytes> encode(const StickerData& data, std::string* why = nullptr);
/**
 * The player file's bytes for `data` under `libraries.records`; nullopt when
 * that name is longer than kMaxStringBytes or not valid UTF-8.
 */
[[nodiscard]] std::optional<Bytes> encode(const PlayerData& data, const Libraries& libraries);
/** The player file's bytes for `data`, with the library name of a new file (always representable). */
[[nodiscard]] Bytes encode(const PlayerData& data);

/** Reads a whole sticker file from memory; refuses anything but the exact shape. */
[[nodiscard]] Decoded<StickerData> decodeStickerData(std::span<const unsigned char> bytes);
/** Reads a whole player file from memory; refuses anything but the exact shape. */
[[nodiscard]] Decoded<PlayerData> decodePlayerData(std::span<const unsigned char> bytes);

/** What reading a file found. */
enum class FileStatus {
    Missing,  ///< no such file: nothing stored yet
    Ok,       ///< read and decoded
    Broken,   ///< there, but unreadable, too large or not a valid record (see `error`)
};

template <class T>
struct FileRead {
    FileStatus status = FileStatus::Missing;
    T value{};
    std::string error;
    /** The file's library names when Ok; a new file's otherwise. */
    Libraries libraries;
    /** Null elements inside the list's _size, left out of stickerList (one log line says so). */
    int32_t nullsSkipped = 0;
};

/** Reads and decodes a sticker file; never more than kMaxFileBytes are read. */
[[nodiscard]] FileRead<StickerData> readStickerFile(const std::filesystem::path& file);
/** Reads and decodes a player file; never more than kMaxFileBytes are read. */
[[nodiscard]] FileRead<PlayerData> readPlayerFile(const std::filesystem::path& file);

/**
 * Encodes and replaces the file as a whole (temporary file beside it,
 * flushed, renamed), so a run that stops half-way leaves the old file or the
 * new one. False, with the reason in `why`, when nothing was written. A file
 * that was read before is written with the `libraries` its read gave.
 */
bool writeStickerFile(const std::filesystem::path& file, const StickerData& data, const Libraries& libraries,
                      std::string* why = nullptr);
bool writeStickerFile(const std::filesystem::path& file, const StickerData& data, std::string* why = nullptr);
bool writePlayerFile(const std::filesystem::path& file, const PlayerData& data, const Libraries& libraries,
                     std::string* why = nullptr);
bool writePlayerFile(const std::filesystem::path& file, const PlayerData& data, std::string* why = nullptr);

/** Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF). */
[[nodiscard]] bool validUtf8(std::string_view text);

}  // namespace tw::records
