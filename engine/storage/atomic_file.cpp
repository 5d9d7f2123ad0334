/*
 * Replaces whole files so that a reader finds either the old content or the new, and clears up
 * what failed writes and unusable files leave behind. A write resolves links, fills a temporary
 * file beside the target, syncs it, renames it over the target and then syncs the folder. The
 * names are a contract between the functions: tidyFolder recognises the temporary names that
 * temporaryFor builds, and trimCorruptCopies the ones keepAside gives. The test hooks are shared
 * by the whole process; a mutex guards the two functions and the forced error is atomic.
 */
#include "engine/storage/atomic_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"

namespace tw {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkSteps = 8;
// Must stay even, since randomHex makes two digits from each byte. isRandomPart checks for the
// same length, so with another value tidyFolder no longer sees the random part in names left from
// before.
constexpr size_t kRandomHexDigits = 12;

std::mutex& hookLock() {
    static std::mutex m;
    return m;
}
std::function<std::string(const fs::path&)>& nameHook() {
    static std::function<std::string(const fs::path&)> hook;
    return hook;
}

std::atomic<int>& writeError() {
    static std::atomic<int> e{0};
    return e;
}
std::function<void()>& beforeRename() {
    static std::function<void()> step;
    return step;
}

std::string randomHex() {
    unsigned char raw[kRandomHexDigits / 2];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until the buffer is full or a real error occurs.
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof raw) {
        // No random source: the time and the process still make a name nobody can plant ahead.
        const auto t =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                            (static_cast<long long>(::getpid()) << 32));
        for (size_t i = 0; i < sizeof raw; ++i) raw[i] = static_cast<unsigned char>(t >> (8 * i));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

fs::path temporaryFor(const fs::path& file) {
    {
        // The hook is called with the lock held, so it must not call a setter that takes the same
        // lock.
        std::lock_guard guard(hookLock());
        if (nameHook()) return nameHook()(file);
    }
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. For save.json the name looks like save.json.3f09ac41be72.tmp.
    fs::path tmp = file;
    tmp += "." + randomHex() + ".tmp";
    return tmp;
}

/**
 * The file a write replaces: `file` itself, or where its link leads. Links
 * are followed a bounded number of steps; nullopt (with errno's reason) past that.
 */
std::optional<fs::path> writeTarget(const fs::path& file, std::string& why) {
    fs::path at = file;
    for (int step = 0; step <= kMaxLinkSteps; ++step) {
        struct stat st {};
        // A path that cannot be examined is returned as it stands: a missing file is normal on a
        // first write, and a link to a missing file gets that file created where it points. Other
        // errors show up when the temporary file is opened.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        // A relative link counts from the folder the link is in: /a/cur leading to v1/x gives
        // /a/v1/x.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    // A chain of eight links still resolves, as the ninth pass finds the file itself; a longer
    // chain or a loop ends here.
    why = std::strerror(ELOOP);
    return std::nullopt;
}

void syncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    // Some file systems cannot sync a folder; the rename itself has happened either way.
    (void)::fsync(dfd);
    ::close(dfd);
}

bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isRandomPart(std::string_view s) {
    return s.size() == kRandomHexDigits && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

namespace testhooks {
void setTemporaryNameForTests(std::function<std::string(const fs::path& file)> name) {
    std::lock_guard guard(hookLock());
    nameHook() = std::move(name);
}
void setWriteErrorForTests(int error) {
    writeError() = error;
}
void setBeforeRenameForTests(std::function<void()> step) {
    std::lock_guard guard(hookLock());
    beforeRename() = std::move(step);
}
}  // namespace testhooks

bool writeFileAtomically(const fs::path& given, std::string_view bytes, std::string* reason, unsigned mode) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    std::string why;
    // Renaming onto a link would replace the link with a plain file, so the work is done on the
    // file it leads to.
    const std::optional<fs::path> target = writeTarget(given, why);
    if (!target) return fail(why);
    const fs::path& file = *target;
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return fail(ec.message());
    }
    struct stat old {};
    // Only an existing regular file passes on its permission bits; otherwise the new file keeps
    // `mode` less the process's umask.
    const bool replacing = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const fs::path tmp = temporaryFor(file);
    // O_EXCL makes an existing name an error instead of truncating that file. The return below
    // comes before any unlink, so whatever holds the name stays.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode & 0777));
    if (fd < 0) return fail(std::strerror(errno));  // EEXIST for anything at that name, a link included
    int error = 0;
    // The old file's bits, less any that would lock its owner out: a copy that cannot be read back
    // (a cache file set to 000) would be written again at every start and never used.
    if (replacing) (void)::fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR);  // best effort
    const char* p = bytes.data();
    size_t left = bytes.size();
    // A forced error skips the writing but takes the same close, unlink and report path as a real
    // one.
    if (const int forced = writeError().load(); forced != 0) error = forced;
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        // A write may take only part of the data: if 4096 of 10000 bytes went out, the next pass
        // starts at byte 4096 with 5904 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data is on the disk before the name points at it, or a power cut could leave an empty file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A full disk may only show when the file is closed.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        std::function<void()> step;
        {
            // The step is copied under the lock and called after its release, so it may set or
            // clear hooks itself without a deadlock.
            std::lock_guard guard(hookLock());
            step = beforeRename();
        }
        if (step) step();
    }
    // Up to here the target has not been touched, so any earlier failure leaves the old file
    // whole. The error is stored in `error` because the unlink below may change errno.
    if (error == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(error));
    }
    // The new directory entry may not survive a power cut until the folder is synced too. A
    // failure here does not turn the result to false, as the new content is already in place.
    syncFolder(folder);
    return true;
}

int trimCorruptCopies(const fs::path& file, int keep) {
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string base = file.filename().string() + ".corrupt";
    struct Copy {
        fs::path path;
        fs::file_time_type time;
        long long number;
    };
    std::vector<Copy> copies;
    // The error_code forms end the loop on a failure instead of throwing; the copies listed by
    // then are still trimmed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long long number = 0;
        if (name == base) {
            number = 0;
        } else if (name.starts_with(base + "-") && isDigits(std::string_view(name).substr(base.size() + 1)) &&
                   name.size() - base.size() - 1 <= 9) {
            // At most nine digits get this far, so stoll cannot overflow. The plain .corrupt name
            // counts as 0, before .corrupt-1.
            number = std::stoll(name.substr(base.size() + 1));
        } else {
            continue;
        }
        std::error_code tec;
        const auto status = it->symlink_status(tec);
        if (tec || fs::is_directory(status)) continue;
        const fs::file_time_type time = it->last_write_time(tec);
        // A copy whose time cannot be read, such as a dangling link, counts as the oldest and goes
        // first.
        copies.push_back({it->path(), tec ? fs::file_time_type::min() : time, number});
    }
    if (static_cast<int>(copies.size()) <= keep) return 0;
    // Newest first; copies of the same moment by their number, the higher being the later one.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.number > b.number;
    });
    int removed = 0;
    // With keep at 3 and five copies, indexes 3 and 4 are deleted. A negative keep counts as 0 and
    // deletes them all.
    for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < copies.size(); ++i) {
        std::error_code rec;
        if (!fs::remove(copies[i].path, rec)) continue;
        ++removed;
        warnOnce(copies[i].path.string(), "Deleted " + escapeForLog(copies[i].path.string()) + ": only the " +
                                              std::to_string(keep) + " newest set-aside copies of " +
                                              escapeForLog(file.filename().string()) + " are kept");
    }
    return removed;
}

std::optional<fs::path> keepAside(const fs::path& file, bool say) {
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt";
    // symlink_status sees a dangling link as a taken name; following it would report the name
    // free, and the rename would replace the link. The names tried are .corrupt, .corrupt-1,
    // .corrupt-2 and so on.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        if (say)
            warnOnce("aside:" + file.string(), escapeForLog(file.string()) +
                                                   " cannot be used nor moved aside (" + ec.message() +
                                                   "); it is left as it is");
        return std::nullopt;
    }
    // A rename keeps the file's old time; the copy is stamped now so the trim below counts it newest.
    fs::last_write_time(aside, fs::file_time_type::clock::now(), ec);
    if (say)
        warnOnce("aside:" + file.string(), escapeForLog(file.string()) + " cannot be used; kept as " +
                                               escapeForLog(aside.string()) + " and begun anew");
    trimCorruptCopies(file);
    return aside;
}

// Run this while no write to the folder is under way: the temporary file of a running write
// matches too, and deleting it makes that write's rename fail.
int tidyFolder(const fs::path& folder, std::span<const std::string_view> ownNames,
               const std::function<bool(std::string_view name)>& isOwn) {
    // An empty folder would make trimCorruptCopies search the working directory.
    if (folder.empty()) return 0;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".tmp")) continue;
        std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
        // "<name>.<random>.tmp" or the older fixed "<name>.tmp".
        if (const auto dot = stem.rfind('.'); dot != std::string_view::npos &&
                                              isRandomPart(stem.substr(dot + 1)) &&
                                              isOwn(stem.substr(0, dot))) {
            // ours
        } else if (!isOwn(stem)) {
            continue;
        }
        std::error_code sec;
        if (fs::is_directory(it->symlink_status(sec))) continue;
        // Paths are gathered first and deleted afterwards, because removing entries during a
        // directory walk leaves it unspecified what the iterator still shows.
        stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& p : stale) {
        std::error_code rec;
        if (!fs::remove(p, rec)) continue;  // a link is removed, never what it leads to
        ++removed;
        warnOnce(p.string(),
                 "Deleted " + escapeForLog(p.string()) + ", a temporary file an earlier run left");
    }
    for (std::string_view name : ownNames) removed += trimCorruptCopies(folder / std::string(name));
    return removed;
}

}  // namespace tw
