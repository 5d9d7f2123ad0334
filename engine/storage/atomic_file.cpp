#include "engine/storage/atomic_file.hpp"

#include <fstream>
#include <string>
#include <system_error>

namespace tw {
namespace fs = std::filesystem;

bool writeFileAtomically(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    bool written = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // A full disk may only show when the buffer goes out: check after flushing and closing.
            out.flush();
            out.close();
            written = static_cast<bool>(out);
        }
    }
    if (written) fs::rename(tmp, file, ec);
    if (!written || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<fs::path> keepAside(const fs::path& file) {
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    return aside;
}

}  // namespace tw
