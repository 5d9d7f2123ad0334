/*
 * Replaces files whole and moves unwanted ones out of the way. New contents go to a neighbouring
 * temporary file that is renamed over the target only after every step has succeeded, so a failed
 * write leaves the old file as it was.
 */
#include "engine/storage/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace tw {
namespace fs = std::filesystem;

bool writeFileAtomically(const fs::path& file, std::string_view bytes, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    std::error_code ec;
    const fs::path folder = file.parent_path();
    // A bare file name has an empty parent path and needs no folder made.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return fail(ec.message());
    }
    fs::path tmp = file;
    // Appending to the full path keeps both names in one folder, as rename cannot cross file
    // systems.
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    int error = 0;
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 go out, p moves on by 4 and the loop
        // retries the other 6.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // A full disk may only show when the file is closed.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(error));
    }
    return true;
}

std::optional<fs::path> keepAside(const fs::path& file) {
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt";
    // Looks for a free name, since rename would replace an earlier copy: .corrupt, then
    // .corrupt-1, .corrupt-2. symlink_status makes a dangling link count as taken.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    return aside;
}

}  // namespace tw
