/*
 * Keeps the app's text settings in four maps behind one mutex and answers each lookup from the
 * highest map that holds the key. A load first resets everything to the compiled-in table, then
 * reads and filters both files without holding the lock, and finally moves the results in under
 * it. Until that last step, other threads see the defaults alone. Keys are filtered against the
 * table on the way in, so the file and run maps hold only keys that the defaults have too.
 */
#include "engine/storage/settings.hpp"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace fs = std::filesystem;

namespace {

struct Layers {
    Settings::Values defaults, shipped, user, run;
    // Unknown keys already logged by get, so that a repeated lookup does not fill the log.
    std::set<std::string, std::less<>> warnedUnknown;
    std::mutex lock;
};

Layers& layers() {
    // Built on the first call, which C++ makes thread-safe, so other static initialisers can use
    // it too.
    static Layers l;
    return l;
}

void report(std::vector<std::string>& problems, std::string line) {
    problems.push_back(std::move(line));
}

/**
 * Reads one settings file into `into`. A missing file is fine (nothing read);
 * anything else that keeps it from being used is one problem line.
 */
void readFile(const fs::path& file, const std::function<bool(std::string_view)>& isKnown,
              Settings::Values& into, std::vector<std::string>& problems) {
    if (file.empty()) return;
    const FileRead read = readOwnFile(file, Settings::kMaxFileBytes);
    // Tested ahead of the general refusal below, so an absent file adds no problem line.
    if (read.refusal == ReadRefusal::Missing) return;
    const std::string name = file.string();
    if (!read) {
        report(problems, "settings file " + name + " is " + read.reason + "; it is ignored");
        return;
    }
    const std::string& text = read.bytes;
    // On nullopt `into` stays as it was, and parse has already added the reason.
    if (auto values = Settings::parse(text, name, isKnown, problems)) into = std::move(*values);
}

}  // namespace

std::optional<Settings::Values> Settings::parse(std::string_view text, std::string_view label,
                                                const std::function<bool(std::string_view)>& isKnown,
                                                std::vector<std::string>& problems) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1; the library's own text names the fault.
        std::string why = e.what();
        // The library puts a bracketed exception id before "parse error"; this cuts it off, and
        // keeps the whole text if the phrase is not found.
        if (auto at = why.find("parse error"); at != std::string::npos) why = why.substr(at);
        report(problems, "settings file " + std::string(label) + " is not valid JSON (" + escapeForLog(why) +
                             "); it is ignored");
        return std::nullopt;
    }
    if (!j.is_object()) {
        report(problems, "settings file " + std::string(label) +
                             " does not hold one JSON object of text values; it is ignored");
        return std::nullopt;
    }
    Values out;
    // Members are judged singly: with a and b known, {"a":"x","b":3,"c":"y"} gives a = "x" and two
    // problem lines, one for b and one for c.
    for (const auto& [key, value] : j.items()) {
        if (!isKnown(key)) {
            report(problems, "settings file " + std::string(label) + ": unknown key \"" +
                                 escapeForLog(key, 64) + "\" is ignored");
            continue;
        }
        if (!value.is_string()) {
            report(problems, "settings file " + std::string(label) + ": the value of \"" +
                                 escapeForLog(key, 64) +
                                 "\" is not a text in double quotes; that key is ignored");
            continue;
        }
        out[key] = value.get<std::string>();
    }
    return out;
}

void Settings::setDefaults(std::span<const SettingDefault> defaults) {
    Values d;
    // The map is filled before the lock is taken; if the table repeats a key, the last entry wins.
    for (const auto& entry : defaults) d[std::string(entry.key)] = std::string(entry.value);
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    l.defaults = std::move(d);
    l.shipped.clear();
    l.user.clear();
    l.run.clear();
    l.warnedUnknown.clear();
}

Settings::Report Settings::load(std::span<const SettingDefault> defaults, const fs::path& shippedFile,
                                const fs::path& userFile, bool quiet) {
    setDefaults(defaults);
    Values known;
    // A local copy lets isKnown run during the file reads without the lock.
    for (const auto& entry : defaults) known[std::string(entry.key)] = std::string(entry.value);
    auto isKnown = [&](std::string_view key) { return known.find(key) != known.end(); };

    Report r;
    Values shipped, user;
    // The order of the two reads only sets the order of the problem lines; precedence is decided
    // in get.
    readFile(shippedFile, isKnown, shipped, r.problems);
    readFile(userFile, isKnown, user, r.problems);
    for (const std::string& line : r.problems) {
        log("Settings: " + line);
        if (!quiet) std::fprintf(stderr, "tapwise: %s\n", line.c_str());
    }
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    l.shipped = std::move(shipped);
    l.user = std::move(user);
    return r;
}

std::string Settings::get(std::string_view key) {
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    // Presence decides, not content: with "a" shipped and "" in the user's file, the result is "".
    // The value is returned as a copy, so it stays valid after the lock is released.
    for (const Values* layer : {&l.run, &l.user, &l.shipped, &l.defaults})
        if (auto it = layer->find(key); it != layer->end()) return it->second;
    // insert reports true only for a new key. The mutex is held and not recursive, so nothing
    // called from here may come back into Settings.
    if (l.warnedUnknown.insert(std::string(key)).second)
        log("Settings: no setting named \"" + std::string(key) + "\"; it reads as empty");
    return {};
}

bool Settings::known(std::string_view key) {
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    return l.defaults.find(key) != l.defaults.end();
}

std::string_view Settings::origin(std::string_view key) {
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    if (l.defaults.find(key) == l.defaults.end()) return "";
    // Must keep the same order as get, or the layer named would not be the one that supplies the
    // value. The results are literals, so the view never dangles.
    if (l.run.find(key) != l.run.end()) return "run";
    if (l.user.find(key) != l.user.end()) return "user";
    if (l.shipped.find(key) != l.shipped.end()) return "shipped";
    return "default";
}

std::vector<std::string> Settings::keys() {
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    std::vector<std::string> out;
    for (const auto& [key, value] : l.defaults) out.push_back(key);
    return out;
}

bool Settings::set(std::string_view key, std::string_view value) {
    Layers& l = layers();
    std::lock_guard guard(l.lock);
    if (l.defaults.find(key) == l.defaults.end()) {
        log("Settings: no setting named \"" + std::string(key) + "\"; not set");
        return false;
    }
    // Replaces an earlier run value and lasts until the next setDefaults or load clears this
    // layer.
    l.run[std::string(key)] = std::string(value);
    return true;
}

}  // namespace tw
