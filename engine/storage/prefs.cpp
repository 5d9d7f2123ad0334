/*
 * Keeps one process-wide map of typed preferences in memory and mirrors it to a JSON file. Opening
 * fills the map from disk or leaves it empty; getters then read memory alone, while a change goes
 * into the map first and then rewrites the whole file. That rewrite happens only while the shared
 * state is open and not read-only. Opening clears the map, so values set before it are dropped.
 */
#include "engine/storage/prefs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace fs = std::filesystem;

namespace {
struct Store {
    Prefs::Map values;
    fs::path file;
    bool open = false;
    bool readOnly = false;  // the file could not be read: it is left alone and nothing is written
    bool saveWarned = false;
};
// Built on first use, so a getter called before open() finds an empty map and returns its default.
Store& store() {
    static Store s;
    return s;
}

constexpr const char* kFormat = "tapwise-prefs";

/** Says once per open store that the preferences are not being kept. */
void warnNotSaved(Store& s, const std::string& why) {
    if (s.saveWarned) return;
    s.saveWarned = true;
    warn("Preferences cannot be saved in " + s.file.parent_path().string() + " (" + why +
         "); playing on, but changes are not kept");
}

// A closed or read-only store returns false without a word, as open() has already warned about the
// read-only case. A failed write warns once, and the next change tries again.
bool persist() {
    auto& s = store();
    if (!s.open || s.readOnly) return false;
    std::string why;
    if (writeFileAtomically(s.file, Prefs::serialize(s.values), &why)) return true;
    warnNotSaved(s, why);
    return false;
}

}  // namespace

// All or nothing: one bad entry rejects the whole text, so open() sets the file aside complete
// instead of loading a part that the next save would write over the rest. An entry looks like
// "lives": {"int": 3}.
std::optional<Prefs::Map> Prefs::parse(std::string_view text) {
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto fmt = j.find("format");
    if (fmt == j.end() || !fmt->is_string() || fmt->get<std::string>() != kFormat) return std::nullopt;
    auto vals = j.find("values");
    if (vals == j.end() || !vals->is_object()) return std::nullopt;
    Map m;
    for (auto& [key, v] : vals->items()) {
        if (!v.is_object() || v.size() != 1) return std::nullopt;
        auto it = v.begin();
        const std::string& type = it.key();
        const auto& raw = it.value();
        if (type == "int" && raw.is_number_integer()) {
            // Read as 64 bits first, so 2147483648 is refused here instead of wrapping to a
            // negative int.
            auto n = raw.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
            m[key] = static_cast<int>(n);
        } else if (type == "float" && raw.is_number()) {
            double d = raw.get<double>();
            if (!std::isfinite(d)) return std::nullopt;
            m[key] = static_cast<float>(d);
        } else if (type == "float" && raw.is_string()) {
            // Non-finite floats are stored as text.
            auto t = raw.get<std::string>();
            if (t == "nan")
                m[key] = NAN;
            else if (t == "inf")
                m[key] = INFINITY;
            else if (t == "-inf")
                m[key] = -INFINITY;
            else
                return std::nullopt;
        } else if (type == "string" && raw.is_string()) {
            m[key] = raw.get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    return m;
}

// The type tag keeps 3 and 3.0f apart when parse() reads them back.
std::string Prefs::serialize(const Map& m) {
    nlohmann::json vals = nlohmann::json::object();
    for (auto& [k, v] : m) {
        if (auto i = std::get_if<int>(&v))
            vals[k] = {{"int", *i}};
        else if (auto f = std::get_if<float>(&v)) {
            // JSON has no NaN or infinity; the library would write null, and parse() would then
            // reject the whole file.
            if (std::isnan(*f))
                vals[k] = {{"float", "nan"}};
            else if (std::isinf(*f))
                vals[k] = {{"float", *f > 0 ? "inf" : "-inf"}};
            else
                vals[k] = {{"float", static_cast<double>(*f)}};  // a float is exact as a double
        } else
            vals[k] = {{"string", std::get<std::string>(v)}};
    }
    nlohmann::json j = {{"format", kFormat}, {"values", vals}};
    // Replace invalid UTF-8 rather than throw.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void Prefs::open(const fs::path& dir) {
    auto& s = store();
    s.values.clear();
    s.file = dir / "prefs.json";
    s.open = true;
    s.readOnly = false;
    s.saveWarned = false;
    std::error_code ec;

    // A folder that cannot take the file is told at once, not at the first change.
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) {
            warnNotSaved(s, ec ? ec.message() : std::string("not a folder"));
            // The store stays open: changes live in memory, and each still tries to write,
            // silently now that the warning is spent.
            return;
        }
    } else if (::access(dir.c_str(), W_OK) != 0) {
        // No return here: a folder that cannot be written may still hold a readable file, so its
        // values are loaded.
        warnNotSaved(s, std::strerror(errno));
    }

    // What a run that stopped mid-save left, and set-aside copies beyond the newest few.
    static constexpr std::string_view kOwn[] = {"prefs.json"};
    tidyFolder(dir, kOwn, [](std::string_view name) { return name == kOwn[0]; });

    const FileRead read = readOwnFile(s.file, kMaxFileBytes);
    if (read.refusal == ReadRefusal::Missing) return;
    // Moving the file frees its name, so the next save cannot replace it. The false leaves the
    // report of the move to the warning below.
    const auto setAside = [&](const std::string& what) {
        const std::optional<fs::path> aside = keepAside(s.file, false);
        if (!aside) {
            warn("Preferences file " + s.file.string() + " " + what +
                 " and could not be moved aside; playing with the defaults and saving nothing");
            s.readOnly = true;  // never overwrite what we could not read
            return;
        }
        warn("Preferences file " + s.file.string() + " " + what + "; kept as " + aside->string() +
             ", playing with the defaults");
    };
    // Tested before the general refusal below, which would also match and make the store
    // read-only.
    if (read.refusal == ReadRefusal::TooBig) {
        // Far more than any store holds: not read at all, so it costs no memory.
        setAside("is " + read.reason);
        return;
    }
    if (!read) {
        // Not a file, or a permission problem: not a broken file, and not ours to move or replace.
        warn("Preferences file " + s.file.string() + " cannot be read (" + read.reason +
             "); playing with the defaults, leaving it as it is and saving nothing");
        // A rename needs rights on the folder, not on the file, so without this flag a save could
        // replace a file that nobody could read.
        s.readOnly = true;
        return;
    }
    if (auto parsed = parse(read.bytes)) {
        s.values = std::move(*parsed);
        return;
    }
    setAside("is unreadable");
}

void Prefs::close() {
    auto& s = store();
    s.values.clear();
    s.file.clear();
    s.open = false;
}

fs::path Prefs::filePath() {
    return store().file;
}

// Types are never converted: a key stored as float 2 yields def here, just like a missing key.
// getFloat() and getString() keep the same rule.
int Prefs::getInt(std::string_view key, int def) {
    auto& m = store().values;
    auto it = m.find(key);
    if (it == m.end()) return def;
    if (auto i = std::get_if<int>(&it->second)) return *i;
    return def;
}

float Prefs::getFloat(std::string_view key, float def) {
    auto& m = store().values;
    auto it = m.find(key);
    if (it == m.end()) return def;
    if (auto f = std::get_if<float>(&it->second)) return *f;
    return def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    auto& m = store().values;
    auto it = m.find(key);
    if (it == m.end()) return std::string(def);
    if (auto t = std::get_if<std::string>(&it->second)) return *t;
    return std::string(def);
}

bool Prefs::hasKey(std::string_view key) {
    return store().values.find(key) != store().values.end();
}

// The map keeps the new value even when the write fails. A value of another type under the key is
// replaced, as in the other setters.
void Prefs::setInt(std::string_view key, int v) {
    store().values[std::string(key)] = v;
    persist();
}
void Prefs::setFloat(std::string_view key, float v) {
    store().values[std::string(key)] = v;
    persist();
}
void Prefs::setString(std::string_view key, std::string_view v) {
    store().values[std::string(key)] = std::string(v);
    persist();
}
void Prefs::deleteKey(std::string_view key) {
    auto& m = store().values;
    auto it = m.find(key);
    // Nothing changed, so the file is not rewritten.
    if (it == m.end()) return;
    m.erase(it);
    persist();
}
void Prefs::deleteAll() {
    store().values.clear();
    persist();
}

// True only when the file was written; a closed or read-only store gives false.
bool Prefs::save() {
    return persist();
}

bool Prefs::readOnly() {
    return store().readOnly;
}

// An empty variable counts as unset. For "app", HOME=/home/u gives /home/u/.config/app; with
// neither variable the result is ".app", relative to the working directory.
fs::path Prefs::defaultDir(std::string_view appName) {
    const fs::path name{std::string(appName)};
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return fs::path(x) / name;
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".config" / name;
    return fs::path("." + std::string(appName));
}

}  // namespace tw
