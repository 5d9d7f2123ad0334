#include "engine/storage/prefs.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"

namespace tw {
namespace fs = std::filesystem;

namespace {
struct Store {
    Prefs::Map values;
    fs::path file;
    bool open = false;
    bool asideDone = false;
};
Store& store() {
    static Store s;
    return s;
}

constexpr const char* kFormat = "tapwise-prefs";

void persist() {
    auto& s = store();
    if (!s.open) return;
    if (!writeFileAtomically(s.file, Prefs::serialize(s.values)))
        log("Preferences could not be written to " + s.file.string());
}
}  // namespace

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

std::string Prefs::serialize(const Map& m) {
    nlohmann::json vals = nlohmann::json::object();
    for (auto& [k, v] : m) {
        if (auto i = std::get_if<int>(&v))
            vals[k] = {{"int", *i}};
        else if (auto f = std::get_if<float>(&v)) {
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
    std::error_code ec;
    if (!fs::exists(s.file, ec)) return;
    std::ifstream in(s.file, std::ios::binary);
    std::stringstream buf;
    if (in) buf << in.rdbuf();
    auto parsed = in ? parse(buf.str()) : std::nullopt;
    if (parsed) {
        s.values = std::move(*parsed);
        return;
    }
    // Keep the unreadable file aside under a name nothing overwrites.
    const auto aside = keepAside(s.file);
    if (!aside) {
        log("Preferences file " + s.file.string() +
            " is unreadable and could not be moved aside; using defaults");
        s.open = false;  // never overwrite what we could not read
        return;
    }
    log("Preferences file " + s.file.string() + " is unreadable; kept as " + aside->string() +
        ", using defaults");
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
    if (it == m.end()) return;
    m.erase(it);
    persist();
}
void Prefs::deleteAll() {
    store().values.clear();
    persist();
}

bool Prefs::save() {
    auto& s = store();
    if (!s.open) return false;
    return writeFileAtomically(s.file, serialize(s.values));
}

fs::path Prefs::defaultDir(std::string_view appName) {
    const fs::path name{std::string(appName)};
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return fs::path(x) / name;
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".config" / name;
    return fs::path("." + std::string(appName));
}

}  // namespace tw
