#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

/**
 * Replaces `file` as a whole: writes `bytes` to "<file>.tmp" beside it
 * (making the folder when it is missing) and renames that over `file`, so a
 * reader, or a run that stops half-way, sees the old content or the new and
 * never a part. Returns false when anything fails; the temporary file is then
 * removed and `file` keeps what it had, and `reason` (when given) says what
 * went wrong ("No space left on device"). Logs nothing: callers say what failed.
 */
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* reason = nullptr);

/**
 * Moves a file that could not be read out of the way, to "<file>.corrupt" or
 * the first free "<file>.corrupt-N", so that nothing written later replaces
 * it. Returns the new path, or nullopt when it could not be moved; the caller
 * must then leave `file` alone. Logs nothing.
 */
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);

}  // namespace tw
