#pragma once
#include <optional>

struct SDL_Window;

namespace tw {

/**
 * What the X server itself says about a window, where SDL's own figures may
 * be what it asked for rather than what it got: SDL takes a window switched
 * to full screen as having the display's size at once, although without a
 * window manager nobody makes it so and the window keeps its size.
 *
 * Each answer is one request to the server, so it is asked when something
 * may have changed (a window event, a full-screen switch), not every frame.
 * Every function answers "empty" for a window that is not an X11 window
 * (Wayland, the console, offscreen): its window system keeps SDL's figures
 * true itself.
 */
class X11Window {
  public:
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    /** The size the server gives the window now; empty when it cannot tell (no X11 window, no answer). */
    [[nodiscard]] static std::optional<Size> size(SDL_Window* window);
    /**
     * Whether a window manager runs on the window's screen that makes windows
     * full screen when asked (one that redirects the screen's windows and
     * lists the full-screen state among those it supports). False on a bare X
     * server (a kiosk, Xvfb): there nothing would act on the request.
     */
    [[nodiscard]] static std::optional<bool> fullscreenManaged(SDL_Window* window);
};

}  // namespace tw
