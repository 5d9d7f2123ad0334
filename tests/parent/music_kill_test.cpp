// The real app, killed right after the music was switched off on the settings
// screen, starts silent again: the switch is stored when it is pressed, not
// only at a clean quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/prefs.hpp"

namespace fs = std::filesystem;

namespace {

/** The app as a child process whose stderr (the --verbose log) the test reads line by line. */
class App {
  public:
    explicit App(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDERR_FILENO);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~App() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && out_ >= 0; }

    /**
     * Reads the log until a line equal to `line` has come (true), or the app
     * closed its end or nothing came for `quietSeconds` (false). Every line read
     * is kept.
     */
    bool waitForLine(const std::string& line, int quietSeconds = 60) {
        for (;;) {
            for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
                lines_.push_back(pending_.substr(0, nl));
                pending_.erase(0, nl + 1);
                if (lines_.back() == line) return true;
            }
            pollfd p{out_, POLLIN, 0};
            const int ready = poll(&p, 1, quietSeconds * 1000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
    /** Kills the app at once (no quit callbacks); true when it died of that signal. */
    bool killNow() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    /** Reads the rest of the log and waits for the app's own end; its exit status (-1 when killed). */
    int finish() {
        waitForLine("\x01 never");
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] bool saw(const std::string& line) const {
        for (const auto& l : lines_)
            if (l == line) return true;
        return false;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string pending_;
    std::vector<std::string> lines_;
};

int storedMusic(const fs::path& userDir) {
    tw::Prefs::close();
    tw::Prefs::open(userDir);
    const int v = tw::Prefs::getInt("music", -1);
    tw::Prefs::close();
    return v;
}

TEST(MusicSwitchKill, OffStaysOffAfterTheAppIsKilled) {
    const fs::path app = fs::path(TAPWISE_BINARY_DIR) / "src" / "tapwise";
    if (!fs::exists(app)) GTEST_SKIP() << "the app is not built: " << app;
    const fs::path dir = fs::temp_directory_path() / ("tapwise-kill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const std::string user = (dir / "user").string();

    {
        // The title, the settings button, the music button; then an hour of simulated time in which
        // the test kills it, long before it could quit by itself.
        App first({app.string(), "--screenshot", (dir / "a.png").string(), "--after", "3600", "--tap",
                   "SettingButton", "--tap", "MusicButton", "--verbose", "--mute", "--userdir", user});
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitForLine("music 2 stored")) << "the music button stores the switch when pressed";
        ASSERT_TRUE(first.killNow()) << "killed, not quit";
        EXPECT_FALSE(fs::exists(dir / "a.png")) << "it never got to its end";
    }
    EXPECT_EQ(storedMusic(dir / "user"), 2);

    {
        App second({app.string(), "--screenshot", (dir / "b.png").string(), "--after", "1", "--verbose",
                    "--mute", "--userdir", user});
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.finish(), 0);
        EXPECT_TRUE(second.saw("2")) << "the music player read the stored switch: off";
        EXPECT_TRUE(second.saw("music 2 stored")) << "and stored it again at its quit, still off";
        EXPECT_FALSE(second.saw("music 1 stored"));
    }
    EXPECT_EQ(storedMusic(dir / "user"), 2);
    fs::remove_all(dir);
}

}  // namespace
