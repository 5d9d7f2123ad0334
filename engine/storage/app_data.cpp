/*
 * Turns plain file names into paths below one process-wide folder and passes the reading and
 * writing on to the file helpers. Every call that takes a name goes through pathOf first, so a
 * refused name or an unset folder ends it before the disk is touched. The folder starts out empty,
 * so setFolder has to come before the first use.
 */
#include "engine/storage/app_data.hpp"

#include <cstdint>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"

namespace tw {
namespace fs = std::filesystem;

namespace {
fs::path& current() {
    static fs::path dir;
    return dir;
}

bool safeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from comparing as
    // negative where char is signed and being refused as control characters.
    for (char ch : name)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}
}  // namespace

void AppData::setFolder(const fs::path& dir) {
    current() = dir;
}
fs::path AppData::folder() {
    return current();
}

std::optional<fs::path> AppData::pathOf(std::string_view name) {
    if (!safeName(name)) {
        log("App data name refused: " + std::string(name));
        return std::nullopt;
    }
    // Joining a name to an empty folder would give a relative path, and the file would land in the
    // working directory.
    if (current().empty()) return std::nullopt;
    return current() / std::string(name);
}

bool AppData::exists(std::string_view name) {
    auto p = pathOf(name);
    if (!p) return false;
    // Something else under the name (a FIFO, a folder) is said, not waited on.
    const FileRead check = checkOwnFile(*p, SIZE_MAX);
    warnRefused("Data file", *p, check, "it is not used");
    return check.ok();
}

FileRead AppData::read(std::string_view name, std::size_t cap) {
    auto p = pathOf(name);
    if (!p) {
        FileRead r;
        r.refusal = ReadRefusal::Missing;
        r.reason = "missing";
        return r;
    }
    FileRead r = readOwnFile(*p, cap);
    warnRefused("Data file", *p, r, "it is not used");
    return r;
}

std::optional<std::string> AppData::readText(std::string_view name, std::size_t cap) {
    FileRead r = read(name, cap);
    if (!r) return std::nullopt;
    return std::move(r.bytes);
}

std::optional<std::vector<unsigned char>> AppData::readBytes(std::string_view name, std::size_t cap) {
    FileRead r = read(name, cap);
    if (!r) return std::nullopt;
    return std::vector<unsigned char>(r.bytes.begin(), r.bytes.end());
}

bool AppData::writeText(std::string_view name, std::string_view text) {
    auto p = pathOf(name);
    if (!p) return false;
    std::string why;
    if (writeFileAtomically(*p, text, &why)) return true;
    warnOnce("write:" + p->string(),
             "Data file " + escapeForLog(p->string()) + " could not be written (" + why + ")");
    return false;
}

bool AppData::writeBytes(std::string_view name, const std::vector<unsigned char>& bytes) {
    return writeText(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool AppData::remove(std::string_view name) {
    auto p = pathOf(name);
    std::error_code ec;
    // fs::remove also returns false for a file that was not there, so only a real deletion is
    // logged.
    if (!p || !fs::remove(*p, ec)) return false;
    warnOnce("deleted:" + p->string(), "Deleted " + escapeForLog(p->string()) + ", which could not be used");
    return true;
}

}  // namespace tw
