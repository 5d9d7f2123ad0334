#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/file_reader.hpp"

namespace tw {

/**
 * The app's own data folder (cached downloads, record files). The app sets
 * it (to SDL's per-user folder for its name, or below --userdir); tests
 * point it elsewhere. Names are plain file names inside the folder: anything with
 * a separator, "..", or a control character is refused.
 */
class AppData {
  public:
    static void setFolder(const std::filesystem::path& dir);
    [[nodiscard]] static std::filesystem::path folder();

    [[nodiscard]] static bool exists(std::string_view name);
    /**
     * A file of the folder, read through readOwnFile: a regular file of at
     * most `cap` bytes (a document by default; filecap::kPicture for a
     * picture). nullopt when it is missing or refused; a refusal is said once
     * per file and run ("... is a FIFO, not a regular file; it is not used").
     */
    [[nodiscard]] static std::optional<std::string> readText(std::string_view name,
                                                             std::size_t cap = filecap::kDocument);
    [[nodiscard]] static std::optional<std::vector<unsigned char>> readBytes(
        std::string_view name, std::size_t cap = filecap::kDocument);
    /** The same, with the reason of a refusal for the caller to act on. */
    [[nodiscard]] static FileRead read(std::string_view name, std::size_t cap = filecap::kDocument);
    /** Whole-file writes through a temporary file and a rename; false (and a log line) on failure. */
    static bool writeText(std::string_view name, std::string_view text);
    static bool writeBytes(std::string_view name, const std::vector<unsigned char>& bytes);
    /** Deletes a file that could not be used (a broken cache); says so once per file and run. */
    static bool remove(std::string_view name);

    /** The full path of a file in the folder, or nullopt for an unsafe name or no folder. */
    [[nodiscard]] static std::optional<std::filesystem::path> pathOf(std::string_view name);
};

}  // namespace tw
