#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

/**
 * How the program reads a file of its own folders (preferences, settings,
 * caches, record files, the data folder): a regular file only, never more
 * than a cap, and one answer that says why a file was not read. A FIFO, a
 * device or a folder under a stored name is refused without waiting on it,
 * and a file larger than the cap is refused before a byte is read, so a
 * hostile or broken folder costs neither time nor memory.
 */
namespace filecap {
// The caps of downloads (HttpOptions), so nothing is kept that could not have been fetched; the
// reader's source checks that the two agree, without making every reader depend on the network.
/** A document (settings, caches, record files): 1 MiB, as a downloaded document. */
inline constexpr std::size_t kDocument = std::size_t{1} << 20;
/** A picture (a cached or shipped picture): 8 MiB, as a downloaded picture. */
inline constexpr std::size_t kPicture = std::size_t{8} << 20;
/** A sound clip or a font of the data folder: larger than a picture, still far from a memory risk. */
inline constexpr std::size_t kMedia = std::size_t{64} << 20;
}  // namespace filecap

enum class ReadRefusal {
    None,          ///< read whole
    Missing,       ///< no such file (a dangling link too)
    NotRegular,    ///< a folder, FIFO, device or socket
    TooBig,        ///< larger than the cap
    NoPermission,  ///< not readable by this user
    ReadError,     ///< open or read failed otherwise
};

struct FileRead {
    ReadRefusal refusal = ReadRefusal::None;
    /** The file's bytes when it was read (never more than the cap). */
    std::string bytes;
    /** Why it was refused, short and lower case ("a FIFO, not a regular file"); empty when read. */
    std::string reason;
    /** The size fstat gave, also for a file refused as too big. */
    std::uintmax_t size = 0;

    [[nodiscard]] bool ok() const { return refusal == ReadRefusal::None; }
    explicit operator bool() const { return ok(); }
};

/** Reads `file` whole when it is a regular file of at most `cap` bytes. Logs nothing. */
[[nodiscard]] FileRead readOwnFile(const std::filesystem::path& file, std::size_t cap);

/**
 * The same checks without keeping the bytes, for a library that opens the
 * file by its path itself (a font): refusal None when it may be opened.
 */
[[nodiscard]] FileRead checkOwnFile(const std::filesystem::path& file, std::size_t cap);

/**
 * The first `head` bytes of a regular file of at most `cap` bytes (a picture's
 * size is in its first bytes): the same checks, fewer bytes read.
 */
[[nodiscard]] FileRead readOwnFileHead(const std::filesystem::path& file, std::size_t cap, std::size_t head);

/**
 * Says a refusal once per file and run on stderr ("<what> <path> is <reason>; <then>"),
 * and always in the log. Missing files are not said: callers decide whether that is news.
 */
void warnRefused(std::string_view what, const std::filesystem::path& file, const FileRead& read,
                 std::string_view then);

}  // namespace tw
