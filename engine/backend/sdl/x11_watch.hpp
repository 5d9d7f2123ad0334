#pragma once
#include <functional>

struct SDL_Window;

namespace tw {

/**
 * Keeps an X server's bad news from ending the process. Xlib's own handlers
 * print and exit at once, with status 1 and no quit callbacks, when another
 * program destroys our window (the next request about it fails) or the
 * connection to the server goes away. Once watching, an error about the
 * window is remembered instead (other errors are logged and survived), and
 * the back end's loop quits as a window close would, through the quit
 * callbacks. A lost connection cannot be survived (Xlib ends the process
 * after its handler): `onConnectionLost` runs the quit callbacks there, and
 * the process ends with status 0.
 */
class X11Watch {
  public:
    /** Puts the handlers in place; call before SDL starts its video, so SDL falls back on them. */
    static void prepare();
    /**
     * Starts watching the X connection of `window`; false (and nothing done)
     * when it is no X11 window. `onConnectionLost` runs once if the
     * connection goes away, just before the process ends.
     */
    static bool watch(SDL_Window* window, std::function<void()> onConnectionLost = {});
    /**
     * After the window is destroyed and before SDL closes the display: takes
     * the last answers from the server, so an error about a window that was
     * already gone still reaches our handler rather than Xlib's.
     */
    static void settle();
    /** Whether the window was taken away or the connection lost since watch(); cleared by take(). */
    [[nodiscard]] static bool lost();
    /** What happened, for the log; clears lost(). Empty when nothing did. */
    [[nodiscard]] static const char* take();
    /** Whether the connection to the server is gone: the window system can no longer be asked anything. */
    [[nodiscard]] static bool connectionLost();
};

}  // namespace tw
