#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/** One setting the app knows, with the value it has when no file sets it. */
struct SettingDefault {
    std::string_view key;
    std::string_view value;
};

/**
 * The app's settings: text values by key (addresses, identifiers, names).
 * Each key is looked up in three layers, the first that has it wins:
 *
 *   1. the user's file: "settings.json" in the user's config folder (the
 *      folder of the preference store), which a packager or a parent may
 *      write to change single keys;
 *   2. the shipped file: "settings.json" in the read-only data folder;
 *   3. the defaults the app compiles in (SettingDefault table).
 *
 * A file is one JSON object of string members, e.g.
 *   { "privacyPage": "https://www.example.com/privacy", "socialPage": "" }
 * An empty string is a value like any other: it means "none" (no link, no
 * request), and it overrides a lower layer's address.
 *
 * A file that is missing is no problem. A file that cannot be read, is too
 * large, is not JSON or not an object is ignored as a whole; a member whose
 * key the app does not know, or whose value is not a string, is ignored on
 * its own. Each such problem is one readable line on stderr (and the debug
 * log), and the other layers stay in force. The files are only ever read:
 * nothing here writes, so nothing stored can be lost.
 *
 * State is process-wide and guarded, so any thread may read.
 */
class Settings {
  public:
    /** The file name in both folders. */
    static constexpr std::string_view kFileName = "settings.json";
    /** Larger files are refused unread: a settings file is a few hundred bytes. */
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    /** What a load found wrong, one readable line per problem (already written to stderr). */
    struct Report {
        std::vector<std::string> problems;
        [[nodiscard]] bool clean() const { return problems.empty(); }
    };

    /**
     * Makes `defaults` the known keys and their built-in values, and drops
     * every value read from files or set for the run. Keys outside the table
     * are unknown from then on.
     */
    static void setDefaults(std::span<const SettingDefault> defaults);

    /**
     * setDefaults, then reads the shipped file and the user's file over it.
     * An empty path skips that layer. Problems go to stderr as they are found
     * (unless `quiet`) and come back in the report.
     */
    static Report load(std::span<const SettingDefault> defaults, const std::filesystem::path& shippedFile,
                       const std::filesystem::path& userFile, bool quiet = false);

    /**
     * The value of a key (empty when no layer sets it). Asking for a key the
     * defaults table lacks logs one line per key and gives "".
     */
    [[nodiscard]] static std::string get(std::string_view key);
    /** Whether the defaults table has the key. */
    [[nodiscard]] static bool known(std::string_view key);
    /** Where the key's value comes from: "run", "user", "shipped", "default", or "" when unknown. */
    [[nodiscard]] static std::string_view origin(std::string_view key);
    /** Every known key, sorted. */
    [[nodiscard]] static std::vector<std::string> keys();

    /** A value for this run only, over every file (tests, tools); written nowhere. The key must be known. */
    static bool set(std::string_view key, std::string_view value);

    /**
     * Reads one file's text: its string members. `label` names the file in
     * the problem lines; `isKnown` says which keys are accepted. nullopt (with
     * one problem line) when the text is not a JSON object.
     */
    using Values = std::map<std::string, std::string, std::less<>>;
    [[nodiscard]] static std::optional<Values> parse(std::string_view text, std::string_view label,
                                                     const std::function<bool(std::string_view)>& isKnown,
                                                     std::vector<std::string>& problems);
};

}  // namespace tw
