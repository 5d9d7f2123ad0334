#pragma once
// The real program and the X server it runs under, started as child processes by the whole-program tests:
// a child with its stderr on a pipe, and (where Xlib is linked) Xvfb on a free display, the app's window
// found by its process, keys typed into it, and (where XTest is linked) clicks of a real mouse in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/spawn_args.hpp"

#ifdef TAPWISE_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif
#ifdef TAPWISE_TEST_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace twtest {

namespace fs = std::filesystem;

/** A running child with its stderr on a pipe. */
struct Child {
    pid_t pid = -1;
    int err = -1;              // read end of the child's stderr
    mutable long peakKiB = 0;  // the child's peak resident memory, once it has ended

    /**
     * Reads stderr until `text` has come at or after `from` in `seen` (true) or the child closed it
     * (false); everything read is kept.
     */
    bool readUntil(const std::string& text, std::string& seen, size_t from = 0) const {
        char buf[4096];
        while (seen.find(text, from) == std::string::npos) {
            const ssize_t n = ::read(err, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    /**
     * As readUntil, but gives up (false) once `seconds` of wall time have gone by without `text`: a program
     * that hangs fails the test instead of holding it up.
     */
    bool readUntilWithin(const std::string& text, std::string& seen, size_t from, double seconds) const {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() +
                         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        char buf[4096];
        while (seen.find(text, from) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            pollfd ready{err, POLLIN, 0};
            const int r = ::poll(&ready, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            const ssize_t n = ::read(err, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    /** Waits for the end; the exit status, or 128 + the signal. Reads the rest of stderr into `seen`. */
    int wait(std::string& seen) const {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(err, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
        }
        ::close(err);
        int status = 0;
        rusage use{};
        while (::wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
        }
        peakKiB = use.ru_maxrss;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

/** Starts `program args...` with the environment changed by `env` (an empty value removes the name). */
inline Child start(const fs::path& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const fs::path& cwd = {}) {
    const SpawnArgs spawnArgs(program, args, env);

    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    Child c;
    EXPECT_EQ(::posix_spawn(&c.pid, program.c_str(), &actions, nullptr, spawnArgs.argv(), spawnArgs.envp()),
              0)
        << program;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    c.err = fds[0];
    return c;
}

#ifdef TAPWISE_TEST_X11
/** The top-level window whose _NET_WM_PID is `pid`, or 0. */
inline Window windowOf(Display* d, pid_t pid) {
    const Atom wmPid = XInternAtom(d, "_NET_WM_PID", True);
    if (wmPid == None) return 0;
    Window rootWin, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &rootWin, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(d, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &value) == Success &&
            value && count == 1 &&
            *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid))
            found = children[i];
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return found;
}

/**
 * Starts Xvfb on a free display with one screen of `screen` (width x height x depth); its name (":N") in
 * `display`, empty when it did not start.
 */
inline Child startXvfb(std::string& display, const std::string& screen = "800x600x24") {
    // Xvfb picks a free display and writes its number on the pipe once it takes connections.
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const Child server =
        start("/usr/bin/Xvfb",
              {"-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen", "0", screen}, {});
    ::close(ready[1]);
    std::string number;
    char ch;
    while (::read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(ready[0]);
    display = number.empty() ? std::string() : ":" + number;
    return server;
}

/** Presses and lets go of `sym` in the window, with the keys of `held` down around it, as a keyboard would.
 */
inline void typeKeys(const std::string& display, Window w, const std::vector<KeySym>& held, KeySym sym) {
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    const auto send = [&](int type, KeySym k) {
        XKeyEvent ev{};
        ev.type = type;
        ev.display = d;
        ev.window = w;
        ev.root = DefaultRootWindow(d);
        ev.subwindow = None;
        ev.time = CurrentTime;
        ev.same_screen = True;
        ev.keycode = XKeysymToKeycode(d, k);
        ev.state = 0;
        for (KeySym h : held)
            if (h != k) ev.state |= (h == XK_Control_L ? ControlMask : 0);
        XEvent event{};
        event.xkey = ev;
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    };
    for (KeySym h : held) send(KeyPress, h);
    send(KeyPress, sym);
    send(KeyRelease, sym);
    for (auto it = held.rbegin(); it != held.rend(); ++it) send(KeyRelease, *it);
    XSync(d, False);
    XCloseDisplay(d);
}
#endif

#if defined(TAPWISE_TEST_X11) && defined(TAPWISE_TEST_XTEST)
/**
 * A real mouse in one window, through the XTest extension: a click moves the pointer to a point of the
 * window (its pixels, origin top-left) and presses and lets go of the first button there, so the program
 * gets the events a hand on a mouse would give it.
 */
class XTestMouse {
  public:
    XTestMouse(const std::string& display, Window w) : d_(XOpenDisplay(display.c_str())), w_(w) {}
    ~XTestMouse() {
        if (d_) XCloseDisplay(d_);
    }
    XTestMouse(const XTestMouse&) = delete;
    XTestMouse& operator=(const XTestMouse&) = delete;

    /** Whether the display is open and offers XTest. */
    [[nodiscard]] bool ok() const {
        int event = 0, error = 0, major = 0, minor = 0;
        return d_ && XTestQueryExtension(d_, &event, &error, &major, &minor);
    }
    void click(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(d_, w_, DefaultRootWindow(d_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(d_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(d_, 1, True, CurrentTime);
        XTestFakeButtonEvent(d_, 1, False, CurrentTime);
        XSync(d_, False);
    }

  private:
    Display* d_;
    Window w_;
};
#endif

}  // namespace twtest
