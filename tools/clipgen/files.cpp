/*
 * Checks resource paths by their text alone, and reads and writes whole files as raw bytes. The
 * writer first compares through the reader, so a file that already matches keeps its modification
 * time.
 */
#include "tools/clipgen/files.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace clipgen {

bool safePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a".
    if (p.find("..") != std::string::npos || p.find("//") != std::string::npos) return false;
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return p != "." && p.rfind("./", 0) != 0 && p.find("/./") == std::string::npos &&
           !(p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFileIfChanged(const fs::path& file, const std::string& content) {
    std::error_code ec;
    if (fs::exists(file, ec) && readFile(file) == content) return true;
    fs::create_directories(file.parent_path(), ec);
    const fs::path tmp = file.string() + ".part";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

}  // namespace clipgen
