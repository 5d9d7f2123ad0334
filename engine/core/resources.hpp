#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/**
 * Finds the files behind resource paths such as "audio/questions/plus" or
 * "sprites/ui/play": extension-less, '/'-separated, case-sensitive names.
 *
 * Look-ups go through the data folder's index.txt (one "path TAB file" line per
 * resource, written by the build), never through the file system's own rules,
 * so "Audio/x" and "audio/x" stay different on every platform and a name
 * outside the index cannot reach a file. State is process-wide; every member
 * is safe to call from any thread.
 */
class Resources {
  public:
    /**
     * Reads `dataDir`/index.txt and makes `dataDir` the root. On failure
     * (no index) logs one line, forgets the previous index and returns false.
     * Malformed index lines are skipped and counted in one log line.
     */
    static bool setRoot(const std::filesystem::path& dataDir);

    /** The folder given to the last successful setRoot; empty before. */
    static std::filesystem::path root();

    /**
     * The file of resource `path`, or nullopt when the index has no entry with
     * exactly these letters, or the path is unsafe (absolute, "..", backslash,
     * empty segment, control character). Each distinct missing or unsafe path
     * is warned about once ("Resource not found: <path>", see Log::warn).
     */
    static std::optional<std::filesystem::path> find(std::string_view path);

    /** Whether find would succeed; never logs. */
    static bool exists(std::string_view path);

    /** Every indexed resource path that starts with `prefix`, sorted. */
    static std::vector<std::string> list(std::string_view prefix);

    /** Whether `path` is a well-formed resource path (the rules of find). */
    static bool isSafePath(std::string_view path);

    /** What checkFiles found: how many the index names, how many of their files are not there, the first few.
     */
    struct FileCheck {
        std::size_t indexed = 0;
        std::size_t missing = 0;
        std::vector<std::string> firstMissing;  // resource paths, in index order
    };
    /**
     * Looks for the file of every indexed resource (a data folder copied in
     * part, or files deleted after the build), keeping the first `keep`
     * missing paths. One look at the file system per resource.
     */
    static FileCheck checkFiles(std::size_t keep = 5);
    /** The distinct paths asked for so far that the index did not have (or that were unsafe), sorted. */
    static std::vector<std::string> misses();

    /**
     * Notes that the file of resource `path` is there but does not decode
     * (junk in a picture, a clip that is not a WAV), with why; the caller
     * warns. The start-up treats these like missing files. Forgotten at
     * setRoot.
     */
    static void noteUndecodable(std::string_view path, std::string_view why);
    /** The paths noted by noteUndecodable, sorted, each as "path (why)". */
    static std::vector<std::string> undecodable();
};

/** What the app calls its data folder, for locateDataDir. */
struct DataDirSearch {
    /** The folder's name below share/ when installed (<exe>/../share/<appName>); empty: not looked for. */
    std::string appName;
    /** Tried last, when it holds an index (the installed folder compiled into the app); empty: none. */
    std::filesystem::path fallback;
};

/**
 * Where the data folder is: `override` when given (the --datadir flag), else
 * the first of <exe>/../share/<appName> (installed), <exe>/../data,
 * <exe>/data, <exe>/../../data and <exe>/../../../data (build tree: the app
 * lives in build/src, tools in build/tools/<name>) that holds an index.txt,
 * else the search's fallback when it holds one. The executable is `argv0`
 * when that names an existing file, else the running process's own image.
 * Returns an empty path when nothing fits.
 */
std::filesystem::path locateDataDir(const char* argv0, std::optional<std::filesystem::path> override,
                                    const DataDirSearch& search);

}  // namespace tw
