#pragma once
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
 * A corrupt or unreadable file reads as empty; it is logged and moved aside
 * (never overwritten) before anything new is written.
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

    /** Parses the file format; nullopt when the text is not a valid store. */
    [[nodiscard]] static std::optional<Map> parse(std::string_view text);
    [[nodiscard]] static std::string serialize(const Map& m);

    /** The desktop's folder for an app's settings: $XDG_CONFIG_HOME/<appName>, else ~/.config/<appName>. */
    [[nodiscard]] static std::filesystem::path defaultDir(std::string_view appName);
};

}  // namespace tw
