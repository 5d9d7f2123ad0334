#pragma once
#include <filesystem>
#include <string_view>

namespace tw {

/**
 * Replaces `file` as a whole: writes `bytes` to "<file>.tmp" beside it
 * (making the folder when it is missing) and renames that over `file`, so a
 * reader, or a run that stops half-way, sees the old content or the new and
 * never a part. Returns false when anything fails; the temporary file is then
 * removed and `file` keeps what it had. Logs nothing: callers say what failed.
 */
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tw
