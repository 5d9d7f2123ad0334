#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tw {

/**
 * Replaces `file` as a whole: writes `bytes` to a fresh temporary file beside
 * it ("<name>.<12 random hex digits>.tmp", created with O_EXCL and O_NOFOLLOW
 * so nothing planted at that name is ever followed or reused), flushes it to
 * the disk, renames it over `file` and flushes the folder, so a reader, or a
 * run that stops half-way or loses power, sees the old content or the new and
 * never a part. A `file` that is a symbolic link keeps its link: the file it
 * leads to is replaced, in that file's folder (links to links are followed a
 * few steps, never without end). The folder is made when it is missing. A
 * file replaced keeps its permission bits, with read and write for its owner
 * added when they were missing (the program must be able to read back what
 * it wrote, and write it again); a new one gets `mode` (less the umask). Returns false when anything fails;
 * the temporary file is then removed and `file` keeps what it had, and `reason` (when given) says what went
 * wrong ("No space left on device"). Logs nothing: callers say what failed.
 */
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* reason = nullptr, unsigned mode = 0644);

/**
 * Moves a file that could not be read out of the way, to "<file>.corrupt" or
 * the first free "<file>.corrupt-N", so that nothing written later replaces
 * it, then keeps only the kKeptCorruptCopies newest copies of that file.
 * Returns the new path, or nullopt when it could not be moved; the caller
 * must then leave `file` alone. Says each copy it deletes, and (with `say`)
 * the move itself, once per file and run; a caller that says more passes false.
 */
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, bool say = true);

/** How many set-aside copies of one file are kept. */
inline constexpr int kKeptCorruptCopies = 3;

/**
 * Deletes all but the `keep` newest "<file>.corrupt" and "<file>.corrupt-N"
 * copies beside `file`; says each one deleted. Returns how many went.
 */
int trimCorruptCopies(const std::filesystem::path& file, int keep = kKeptCorruptCopies);

/**
 * The start-up tidy of one of the program's folders: removes the temporary
 * files an earlier run left when it stopped between writing and renaming
 * ("<name>.<random>.tmp" and the older "<name>.tmp"), for the names `isOwn`
 * accepts (the program's own file names, never anything else in the folder),
 * and trims the set-aside copies of `ownNames` to the newest three. Says each
 * file it deletes. Returns how many files went.
 */
int tidyFolder(const std::filesystem::path& folder, std::span<const std::string_view> ownNames,
               const std::function<bool(std::string_view name)>& isOwn);

namespace testhooks {
/**
 * Replaces the random part of the temporary name (tests: to show that a
 * name someone planted is refused, not followed). Empty function: random again.
 */
void setTemporaryNameForTests(std::function<std::string(const std::filesystem::path& file)> name);
/** Makes every write fail with `error` (an errno value, ENOSPC for a full disk); 0 turns it off. */
void setWriteErrorForTests(int error);
/** Runs `step` after the data is written and flushed, before the rename (tests: a run killed there). */
void setBeforeRenameForTests(std::function<void()> step);
}  // namespace testhooks

}  // namespace tw
