#include "engine/backend/sdl/sdl_url_launcher.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.hpp"

extern char** environ;

namespace tw {
namespace {

/** PATH as the exec family reads it: the system's default when it is not set. */
std::string searchPath() {
    if (const char* path = std::getenv("PATH")) return path;
    const size_t n = ::confstr(_CS_PATH, nullptr, 0);
    if (n == 0) return "/bin:/usr/bin";
    std::string path(n, '\0');
    ::confstr(_CS_PATH, path.data(), n);
    path.resize(n - 1);
    return path;
}

/** A short copy of an address for log lines (outside text, escaped). */
std::string shown(std::string_view url) {
    return escapeForLog(url, 160);
}

}  // namespace

SdlUrlLauncher::~SdlUrlLauncher() {
    poll();
}

std::string SdlUrlLauncher::findProgram(std::string_view program, std::string_view path) {
    if (program.empty() || program.find('/') != std::string_view::npos) return {};
    while (true) {
        const size_t colon = path.find(':');
        const std::string_view folder = path.substr(0, colon);
        std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
        candidate += '/';
        candidate += program;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return {};
        path.remove_prefix(colon + 1);
    }
}

bool SdlUrlLauncher::launch(const std::string& url) {
    failure_.clear();
    poll();  // the ones that ended since the last frame
    const std::string program = findProgram(kProgram, searchPath());
    if (program.empty()) {
        failure_ = "no program to open links: " + std::string(kProgram) +
                   " is not on PATH; install the Debian package " + std::string(kPackage);
        return false;
    }

    // Only the address's one argument; the child gets the signal state a fresh program expects (nothing
    // blocked or ignored that the app blocks or ignores) and none of the app's files past stderr.
    const std::string name(kProgram);
    char* argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>(url.c_str()), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    // glibc's posix_spawn returns only once the program runs, with exec's error when it could not.
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        failure_ = program + " could not be started (" + std::strerror(error) + ")";
        return false;
    }
    children_.push_back({pid, url});
    return true;
}

void SdlUrlLauncher::poll() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t got = ::waitpid(children_[i].pid, &status, WNOHANG);
        if (got == 0 || (got < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // Ended (or, with got < 0, already collected by someone else: nothing more to learn).
        const Started done = children_[i];
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        if (got < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) continue;
        const std::string how = WIFEXITED(status)
                                    ? "it ended with code " + std::to_string(WEXITSTATUS(status))
                                    : "it was stopped by signal " + std::to_string(WTERMSIG(status));
        warnOnce("link opener failed: " + done.url,
                 std::string(kProgram) + " could not open " + shown(done.url) + " (" + how + ")");
    }
}

}  // namespace tw
