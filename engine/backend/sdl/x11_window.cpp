#include "engine/backend/sdl/x11_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef TAPWISE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tw {
namespace {

#ifdef TAPWISE_HAVE_X11
/** The X connection and window behind an SDL window; false when it is no X11 window. */
bool x11Of(SDL_Window* window, ::Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr && xwindow != 0;
}
#endif

}  // namespace

std::optional<X11Window::Size> X11Window::size(SDL_Window* window) {
#ifdef TAPWISE_HAVE_X11
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return std::nullopt;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // A window destroyed from outside fails here; the error reaches X11Watch, which ends the app.
    if (!XGetGeometry(display, xwindow, &root, &x, &y, &w, &h, &border, &depth)) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
#else
    (void)window;
    return std::nullopt;
#endif
}

std::optional<bool> X11Window::fullscreenManaged(SDL_Window* window) {
#ifdef TAPWISE_HAVE_X11
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return std::nullopt;
    const ::Window root = attributes.root;
    // A window manager is the one client that redirects the root's children; without one, a property a
    // window manager left on the root when it ended says nothing.
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(display, root, &rootAttributes)) return std::nullopt;
    if ((rootAttributes.all_event_masks & SubstructureRedirectMask) == 0) return false;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    bool listed = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &value) == Success &&
        value && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(value);
        for (unsigned long i = 0; i < count && !listed; ++i) listed = atoms[i] == fullscreen;
    }
    if (value) XFree(value);
    return listed;
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace tw
