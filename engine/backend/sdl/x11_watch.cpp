#include "engine/backend/sdl/x11_watch.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef TAPWISE_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/log.hpp"

namespace tw {
namespace {

std::atomic<bool> windowGone{false}, connectionGone{false}, reported{false};
const char* what = "";

#ifdef TAPWISE_HAVE_X11
::Window watched = 0;
::Display* display = nullptr;
std::function<void()>& lastWords() {
    static std::function<void()> f;
    return f;
}

extern "C" int onXError(::Display* d, XErrorEvent* e) {
    // Any of SDL's connections may be the one that finds the window gone.
    if (watched != 0 && e->resourceid == watched &&
        (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        if (!windowGone.exchange(true)) what = "the window was destroyed from outside";
        return 0;
    }
    // Anything else is told and survived: ending the app over one failed request helps nobody.
    char text[160];
    XGetErrorText(d, e->error_code, text, sizeof text);
    log(std::string("X error: ") + text + " (request " + std::to_string(static_cast<int>(e->request_code)) +
        "." + std::to_string(static_cast<int>(e->minor_code)) + ")");
    return 0;
}

[[noreturn]] void goodbye() {
    // Xlib ends the process once its handlers return: say goodbye properly first.
    connectionGone = true;
    if (!windowGone.exchange(true)) what = "the connection to the X server was lost";
    log("Window: the connection to the X server was lost; quitting");
    if (auto f = std::exchange(lastWords(), {})) f();
    std::fflush(nullptr);
    std::_Exit(0);
}

extern "C" int onIOError(::Display*) {
    goodbye();
}

extern "C" void onConnectionLost(::Display*, void*) {
    goodbye();
}
#endif

}  // namespace

void X11Watch::prepare() {
#ifdef TAPWISE_HAVE_X11
    // Before SDL opens its connections, so SDL keeps these as the handlers it falls back on.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onIOError);
#endif
}

bool X11Watch::watch(SDL_Window* window, std::function<void()> onLost) {
#ifdef TAPWISE_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    watched = info.info.x11.window;
    windowGone = false;
    connectionGone = false;
    reported = false;
    lastWords() = std::move(onLost);
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onIOError);
    XSetIOErrorExitHandler(display, onConnectionLost, nullptr);
    return true;
#else
    (void)window;
    (void)onLost;
    return false;
#endif
}

void X11Watch::settle() {
#ifdef TAPWISE_HAVE_X11
    if (!display || connectionGone) return;
    XSync(display, False);
    lastWords() = {};
    display = nullptr;
#endif
}

bool X11Watch::lost() {
    return windowGone && !reported;
}

const char* X11Watch::take() {
    if (!windowGone || reported.exchange(true)) return "";
    return what;
}

bool X11Watch::connectionLost() {
    return connectionGone;
}

}  // namespace tw
