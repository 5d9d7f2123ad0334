#include "engine/storage/file_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/net/http.hpp"

namespace tw {
namespace fs = std::filesystem;

static_assert(filecap::kDocument == HttpOptions::kDocumentBodyCap, "a kept document is capped as a download");
static_assert(filecap::kPicture == HttpOptions::kImageBodyCap, "a kept picture is capped as a download");

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

FileRead refuse(ReadRefusal why, std::string reason) {
    FileRead r;
    r.refusal = why;
    r.reason = std::move(reason);
    return r;
}

FileRead fromErrno(int error) {
    if (error == ENOENT || error == ENOTDIR) return refuse(ReadRefusal::Missing, "missing");
    if (error == EACCES || error == EPERM)
        return refuse(ReadRefusal::NoPermission, "not readable (permission denied)");
    if (error == ELOOP) return refuse(ReadRefusal::NotRegular, "a link that leads nowhere (too many levels)");
    if (error == ENXIO) return refuse(ReadRefusal::NotRegular, "a socket or device, not a regular file");
    return refuse(ReadRefusal::ReadError, std::string("unreadable (") + std::strerror(error) + ")");
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

/** Opens and checks; reads at most `keep` bytes (0: none) of a file of at most `cap`. */
FileRead readCapped(const fs::path& file, std::size_t cap, std::size_t keep) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int raw;
    do {
        raw = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return fromErrno(errno);
    const Fd fd(raw);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return refuse(ReadRefusal::NotRegular, std::string(kindOf(st.st_mode)) + ", not a regular file");
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > cap) {
        FileRead r =
            refuse(ReadRefusal::TooBig, "too large: " + std::to_string(size) + " bytes, larger than the " +
                                            std::to_string(cap) + " bytes it may have");
        r.size = size;
        return r;
    }
    FileRead r;
    r.size = size;
    if (keep == 0) return r;
    // A regular file never blocks; the flag only mattered for the open. Read up to one byte past
    // the size fstat gave, so a file that grew past the cap meanwhile is noticed, not read on.
    r.bytes.resize(std::min<std::uintmax_t>(keep, size + 1));
    std::size_t got = 0;
    for (;;) {
        if (got == r.bytes.size()) {
            if (got >= keep) break;
            r.bytes.resize(std::min(keep, got + 65536));
        }
        const ssize_t n = ::read(fd.get(), r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return fromErrno(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    r.bytes.resize(got);
    if (got > cap) {
        FileRead big = refuse(ReadRefusal::TooBig,
                              "too large: larger than the " + std::to_string(cap) + " bytes it may have");
        big.size = got;
        return big;
    }
    return r;
}

}  // namespace

FileRead readOwnFile(const fs::path& file, std::size_t cap) {
    // One byte past the cap tells a file that grew past it from one that is exactly that long.
    return readCapped(file, cap, cap == SIZE_MAX ? cap : cap + 1);
}

FileRead checkOwnFile(const fs::path& file, std::size_t cap) {
    return readCapped(file, cap, 0);
}

FileRead readOwnFileHead(const fs::path& file, std::size_t cap, std::size_t head) {
    return readCapped(file, cap, std::min(head, cap));
}

void warnRefused(std::string_view what, const fs::path& file, const FileRead& read, std::string_view then) {
    if (read.ok() || read.refusal == ReadRefusal::Missing) return;
    std::string line = std::string(what) + " " + escapeForLog(file.string()) + " is " + read.reason;
    if (!then.empty()) line += "; " + std::string(then);
    warnOnce(file.string(), line);
}

}  // namespace tw
