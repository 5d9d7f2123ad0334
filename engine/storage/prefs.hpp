#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tw {

/**
 * The key-value preference store: integers, floats and strings, one value per
 * key. Every change is written through at once (temp file and rename) to one
 * small file, so a value survives a run that ends without a clean quit.
 *
 * What goes wrong is told as a warning (see Log::warn), and nothing stored
 * is lost: a corrupt file, or one larger than kMaxFileBytes (not read at
 * all), reads as empty and is moved aside before anything new is written; a
 * file that cannot be read (its permissions) is left as it is, and the run
 * plays with the defaults and writes nothing (readOnly()); a folder or disk
 * that cannot take the file is told once, and the run plays on in memory.
 */
class Prefs {
  public:
    using Entry = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Entry, std::less<>>;

    /** Uses the file "prefs.json" in dir (created when missing); reads what is there. */
    static void open(const std::filesystem::path& dir);
    /** Forgets the open file; later reads see defaults and writes stay in memory. */
    static void close();
    [[nodiscard]] static std::filesystem::path filePath();

    [[nodiscard]] static int getInt(std::string_view key, int def = 0);
    [[nodiscard]] static float getFloat(std::string_view key, float def = 0.f);
    [[nodiscard]] static std::string getString(std::string_view key, std::string_view def = "");
    [[nodiscard]] static bool hasKey(std::string_view key);
    static void setInt(std::string_view key, int v);
    static void setFloat(std::string_view key, float v);
    static void setString(std::string_view key, std::string_view v);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    /** Writes the file now (changes are already written through; kept for callers that ask). */
    static bool save();
    /** Whether the open file could not be read and is left alone: changes stay in memory. */
    [[nodiscard]] static bool readOnly();
    /** The largest file read as preferences (a store of a few keys is a few hundred bytes). */
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    /** Parses the file format; nullopt when the text is not a valid store. */
    [[nodiscard]] static std::optional<Map> parse(std::string_view text);
    [[nodiscard]] static std::string serialize(const Map& m);

    /** The desktop's folder for an app's settings: $XDG_CONFIG_HOME/<appName>, else ~/.config/<appName>. */
    [[nodiscard]] static std::filesystem::path defaultDir(std::string_view appName);
};

}  // namespace tw
