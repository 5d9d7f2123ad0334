/*
 * Keeps one process-wide table from resource path to file, filled from index.txt and consulted for
 * lookups instead of the disk. setRoot replaces the table, the root and both problem lists
 * together; until it has succeeded the table is empty, so find returns nullopt for whatever it is
 * asked. Everything that touches this shared state holds one mutex, while isSafePath works on its
 * argument alone. locateDataDir also stands apart from the state: it only works out a folder,
 * which setRoot can then take.
 */
#include "engine/core/resources.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Distinct missing paths remembered for "log once"; past this many, further
// ones are not logged, so a stream of bad names cannot grow memory for ever.
constexpr std::size_t kMaxLoggedMisses = 4096;

// The mutex guards all the other fields. The std::less<> comparators let a string_view be looked
// up without building a std::string first.
struct State {
    std::mutex mutex;
    fs::path root;
    std::map<std::string, std::string, std::less<>> index;  // resource path -> file below root
    std::set<std::string, std::less<>> logged;
    bool loggedOverflow = false;
    std::map<std::string, std::string, std::less<>> undecodable;  // resource path -> why
};

// A function-local static is built on the first call, thread-safely, so this also works during the
// start-up of other globals.
State& state() {
    static State s;
    return s;
}

/** A path fit for one log line: control characters shown as \xNN. */
std::string printable(std::string_view path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the < 0x20 test
    // and index kHex out of range. A newline (0x0a) becomes \x0a, while UTF-8 bytes go through
    // unchanged.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

/** Logs `message` for `path` unless this path was logged before. Caller holds the mutex. */
void logOnce(State& s, std::string_view path, std::string_view message) {
    // Tested before the cap, so a path already remembered stays silent even when the set is full.
    if (s.logged.find(path) != s.logged.end()) return;
    if (s.logged.size() >= kMaxLoggedMisses) {
        if (!s.loggedOverflow)
            warn("Resource not found: (too many missing resources; no longer logging them)");
        s.loggedOverflow = true;
        return;
    }
    s.logged.emplace(path);
    warn(std::string(message) + printable(path));
}

bool hasIndex(const fs::path& dir) {
    std::error_code ec;
    // An empty `dir` is refused first, since it would otherwise test index.txt in the working
    // directory. With the error code a failed look gives false instead of throwing.
    return !dir.empty() && fs::is_regular_file(dir / "index.txt", ec);
}

}  // namespace

bool Resources::isSafePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    // Two dots are refused anywhere, so even "a..b" is not a valid name.
    if (p.find("..") != std::string_view::npos || p.find("//") != std::string_view::npos) return false;
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    // "." segments would name the same file twice.
    if (p == "." || p.starts_with("./") || p.ends_with("/.") || p.find("/./") != std::string_view::npos)
        return false;
    return true;
}

bool Resources::setRoot(const fs::path& dataDir) {
    State& s = state();
    const fs::path indexFile = dataDir / "index.txt";
    // Read before locking, so lookups on other threads do not wait for the disk.
    const FileRead read = readOwnFile(indexFile, filecap::kDocument);
    std::lock_guard lock(s.mutex);
    s.index.clear();
    s.logged.clear();
    s.loggedOverflow = false;
    s.undecodable.clear();
    if (!read) {
        s.root.clear();
        if (read.refusal == ReadRefusal::Missing)
            log("Resource index not found: " + indexFile.string());
        else
            log("Resource index " + indexFile.string() + " is " + read.reason);
        return false;
    }
    std::istringstream in(read.bytes);
    int skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Splits at the first tab. A second tab stays in the file part, where isSafePath refuses
        // it as a control character.
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            ++skipped;
            continue;
        }
        std::string key = line.substr(0, tab), file = line.substr(tab + 1);
        // The checks run before the moves empty the strings. emplace keeps the first entry for a
        // duplicate key, so the later line counts as skipped.
        if (!isSafePath(key) || !isSafePath(file) || !s.index.emplace(std::move(key), std::move(file)).second)
            ++skipped;
    }
    s.root = dataDir;
    if (skipped > 0)
        log("Resource index " + indexFile.string() + ": skipped " + std::to_string(skipped) + " bad lines");
    return true;
}

// The mutex is held through the whole walk, so other lookups wait until it ends. `missing` goes on
// counting past `keep`; a `keep` of 0 gives the counts alone.
Resources::FileCheck Resources::checkFiles(std::size_t keep) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    FileCheck out;
    out.indexed = s.index.size();
    std::error_code ec;
    for (const auto& [path, file] : s.index) {
        if (fs::is_regular_file(s.root / file, ec)) continue;
        ++out.missing;
        if (out.firstMissing.size() < keep) out.firstMissing.push_back(path);
    }
    return out;
}

std::vector<std::string> Resources::misses() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return {s.logged.begin(), s.logged.end()};
}

void Resources::noteUndecodable(std::string_view path, std::string_view why) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The first reason noted for a path stays; new paths beyond the cap are dropped silently.
    if (s.undecodable.size() < kMaxLoggedMisses) s.undecodable.emplace(std::string(path), std::string(why));
}

std::vector<std::string> Resources::undecodable() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (const auto& [path, why] : s.undecodable) out.push_back(path + " (" + why + ")");
    return out;
}

fs::path Resources::root() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
}

std::optional<fs::path> Resources::find(std::string_view path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!isSafePath(path)) {
        logOnce(s, path, "Resource path not allowed: ");
        return std::nullopt;
    }
    const auto it = s.index.find(path);
    if (it == s.index.end()) {
        logOnce(s, path, "Resource not found: ");
        return std::nullopt;
    }
    // Joined from the index alone: the file may still be absent on disk, which checkFiles tells.
    return s.root / it->second;
}

bool Resources::exists(std::string_view path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return isSafePath(path) && s.index.find(path) != s.index.end();
}

std::vector<std::string> Resources::list(std::string_view prefix) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    // Keys sharing a prefix lie side by side in the sorted map. With "art/x", "audio/a", "audio/b"
    // and "ui/c", the prefix "audio/" starts at "audio/a" and stops at "ui/c"; an empty prefix
    // lists everything.
    for (auto it = s.index.lower_bound(prefix); it != s.index.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

fs::path locateDataDir(const char* argv0, std::optional<fs::path> override, const DataDirSearch& search) {
    // Returned as given, without looking for an index in it.
    if (override) return *override;
    std::error_code ec;
    fs::path exe;
    // argv[0] names the binary only when it holds a slash; a bare name came through PATH.
    if (argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos &&
        fs::is_regular_file(argv0, ec))
        exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    // Where this link cannot be read, `exe` stays empty and only the fallback is left to try.
    if (exe.empty()) exe = fs::read_symlink("/proc/self/exe", ec);
    if (!exe.empty()) {
        const fs::path dir = exe.parent_path();
        std::vector<fs::path> candidates;
        if (!search.appName.empty()) candidates.push_back(dir / ".." / "share" / search.appName);
        // Order decides, as the first folder with an index wins. For /opt/app/bin/tool these are
        // /opt/app/data, /opt/app/bin/data, /opt/data and /data, after the share folder if there
        // is one.
        for (const fs::path& candidate : {dir / ".." / "data", dir / "data", dir / ".." / ".." / "data",
                                          dir / ".." / ".." / ".." / "data"})
            candidates.push_back(candidate);
        for (const fs::path& candidate : candidates)
            if (hasIndex(candidate)) return candidate.lexically_normal();
    }
    if (!search.fallback.empty() && hasIndex(search.fallback)) return search.fallback;
    return {};
}

}  // namespace tw
