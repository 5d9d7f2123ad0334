#include "engine/backend/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/audio.hpp"
#include "engine/backend/sdl/sdl_audio.hpp"
#include "engine/backend/sdl/sdl_painter.hpp"
#include "engine/backend/sdl/x11_watch.hpp"
#include "engine/backend/sdl/x11_window.hpp"
#include "engine/core/log.hpp"
#include "engine/input/pointer.hpp"
#include "engine/net/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"

#if defined(__SANITIZE_ADDRESS__)
/**
 * The leak checker of a sanitizer build reads this at exit. SDL connects to
 * D-Bus (the screen saver, input methods) when it opens a window on a real
 * display, and leaves the D-Bus library's own global state for the process's
 * end on purpose (shutting that library down belongs to whoever else may use
 * it); the checker would report those bytes and fail every normal quit. Only
 * allocations made inside the D-Bus library are excused.
 */
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
/** And the list of excuses used is not printed at every quit (LSAN_OPTIONS still decides over this). */
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace tw {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onSignal(int sig) {
    caughtSignal = sig;
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

void SdlBackend::installSignalHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);  // the terminal it was started from closed
}

bool SdlBackend::signalPending() {
    return caughtSignal != 0;
}

SdlBackend::SdlBackend(Engine& engine) : engine_(engine), start_(Clock::now()) {}

SdlBackend::~SdlBackend() {
    if (audio_) {
        // The output lives in the engine's AudioSystem; take it out before the mixer closes.
        engine_.system<AudioSystem>().setOutput(nullptr);
        audio_ = nullptr;
    }
    if (textInput_) SDL_StopTextInput();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    X11Watch::settle();
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
    }
}

bool SdlBackend::open(const WindowSettings& s) {
    offscreen_ = s.offscreen;
    // Our own SIGINT/SIGTERM handlers run the quit callbacks; SDL's would only post a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // One pointer: touches are handled as touches, never doubled as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Do not switch off the desktop's compositor for a children's app.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!s.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, s.title.c_str());
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverAsked = askedDriver && *askedDriver;
    const char* x11Display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11Display && *x11Display, hasWayland = waylandDisplay && *waylandDisplay;
    if (offscreen_) {
        if (!driverAsked) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!driverAsked && !hasWayland) {
        // No Wayland offered: trying it would only add the Wayland library's own complaint. Without X
        // either, what is left is the console's own screen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, hasX11 ? "x11" : "kmsdrm");
    }
    // SDL's software renderer by default: the pictures are rasterised once at their shown size and a
    // frame is painted only when it changed, so it is quick enough, and it keeps the app at one thread
    // and a fraction of the memory a GL driver brings (llvmpipe alone is 90 MB and 30 threads).
    // SDL_RENDER_DRIVER=opengl (or any SDL renderer name) in the environment picks another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Nor a GPU renderer behind the window's own pixels (it would load EGL/GL and LLVM all the same).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!offscreen_) X11Watch::prepare();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (offscreen_ || driverAsked)
            error_ = std::string("could not start the video system: ") + SDL_GetError();
        else if (!hasX11 && !hasWayland)
            error_ =
                "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "--screenshot FILE draws without one";
        else if (hasX11 && !hasWayland)
            error_ = std::string("cannot open the display \"") + x11Display +
                     "\" (is its X server running, and may this user use it?)";
        else
            error_ = std::string("cannot open a window on the display (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
    if (!offscreen_) {
        // SDL falls back to a driver without a screen when it finds no display; a window there helps nobody.
        const char* chosen = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        bool headless = chosen && (std::strcmp(chosen, "offscreen") == 0 ||
                                   std::strcmp(chosen, "dummy") == 0 || std::strcmp(chosen, "evdev") == 0);
        if (headless && !(asked && *asked)) {
            error_ = "cannot open a window: no display answered";
            return false;
        }
    }
    if (TTF_Init() != 0) {
        error_ = std::string("could not start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    ttfStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = std::max(1, s.width), h = std::max(1, s.height);
    SDL_Rect screen;
    if (s.fullscreen && !offscreen_ && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Made borderless over the whole screen before full screen is asked for: a window manager makes
        // it full screen, and with none (a kiosk X server) it already covers the screen, at the size SDL
        // believes it has, instead of staying a smaller window SDL paints as if it were full screen.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = screen.x;
        y = screen.y;
        w = screen.w;
        h = screen.h;
    } else if (s.fullscreen && !offscreen_) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(s.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        error_ = std::string("could not open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!offscreen_) X11Watch::watch(window_, [this] { finishQuit(); });
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("could not make a renderer: ") + SDL_GetError();
        return false;
    }
    if (s.audio) {
        // Opens on its own thread while the first frame is made (see SdlMixerOutput).
        auto out =
            std::make_unique<SdlMixerOutput>(engine_.system<AudioSystem>(), true,
                                             (s.appName.empty() ? std::string("app") : s.appName) + "-audio");
        audio_ = out.get();
        engine_.system<AudioSystem>().setOutput(std::move(out));
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        log(std::string("Video: ") + SDL_GetCurrentVideoDriver() + ", renderer " + info.name);
        // The software renderer paints into the window's own surface, which keeps its pixels between
        // frames: only what changed is painted and sent to the window system. Other renderers swap
        // buffers whose contents are gone after a present, so they paint everything.
        partialPresent_ = std::strcmp(info.name, "software") == 0 && SDL_GetWindowSurface(window_) != nullptr;
    }
    painter_ = std::make_unique<SdlPainter>(renderer_);
    painter_->setKeepsPicture(partialPresent_);
#if defined(__GLIBC__)
    // Textures are large blocks that come and go with the screens: keep them out of the heap, so that
    // freeing one gives its memory back instead of leaving a hole (glibc would raise this threshold
    // after the first large free, and serve later pictures from the heap).
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
    // X11 and Wayland wait for events without polling; other drivers are slept on.
    const char* driver = SDL_GetCurrentVideoDriver();
    canWait_ = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    updateScreenSize();
    engine_.system<RenderSystem>();  // the draw list is built from the first frame on

    return true;
}

void SdlBackend::updateScreenSize() {
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    // SDL's figures are what it asked the window system for; the X server says what the window got. A
    // full-screen switch nobody carried out leaves SDL painting a display-sized picture into a smaller
    // window, cut at its right and bottom edges: the board goes where the window really is.
    realSize_ = offscreen_ ? std::nullopt : X11Window::size(window_);
    shownW_ = outW_;
    shownH_ = outH_;
    if (realSize_ && winW_ > 0 && winH_ > 0) {
        // In output pixels, which a window of high pixel density has more of than window units.
        const double kx = static_cast<double>(outW_) / winW_, ky = static_cast<double>(outH_) / winH_;
        shownW_ = std::min(outW_, static_cast<int>(std::lround(realSize_->width * kx)));
        shownH_ = std::min(outH_, static_cast<int>(std::lround(realSize_->height * ky)));
    }
    Screen::setSize(shownW_, shownH_);
    dirty_ = true;
    if (painter_) {
        painter_->setShownSize(shownW_, shownH_);
        painter_->invalidate();
    }
    if (fullscreenAwaited_ && (!fullscreen() || coversDisplay())) {
        fullscreenAwaited_ = false;
        if (fullscreen()) log("Window: full screen on");
    }
}

void SdlBackend::checkScreenSize() {
    // Some window systems resize without telling: SDL's own figures are cheap to compare every frame.
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w != outW_ || h != outH_ || ww != winW_ || wh != winH_) updateScreenSize();
}

void SdlBackend::checkRealSize() {
    // One request to the server, so only when the window may have changed. SDL reports no size change
    // when the window grows to the size SDL wrongly believed it had, but the X server then shows the
    // window more of itself (an exposure), so some window event comes.
    if (offscreen_ || !window_) return;
    if (X11Window::size(window_) != realSize_) updateScreenSize();
}

float SdlBackend::toPixelsX(float x) const {
    return winW_ > 0 ? x * static_cast<float>(outW_) / static_cast<float>(winW_) : x;
}
float SdlBackend::toPixelsY(float y) const {
    return winH_ > 0 ? y * static_cast<float>(outH_) / static_cast<float>(winH_) : y;
}

void SdlBackend::releasePointer() {
    if (!mouseHeld_ && !finger_) return;
    mouseHeld_ = false;
    finger_.reset();
    engine_.system<PointerSystem>().release({lastX_, lastY_});
}

void SdlBackend::handleEvent(const SDL_Event& ev) {
    PointerSystem& pointer = engine_.system<PointerSystem>();
    switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quitAsked_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            updatePause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            updatePause();
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) checkRealSize();
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quitAsked_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    dirty_ = true;
                    if (painter_) painter_->invalidate();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    releasePointer();  // the button-up may go to another window
                    updatePause();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    updatePause();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    if (offscreen_) break;  // an offscreen window is hidden from the start
                    [[fallthrough]];
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    updatePause();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    dirty_ = true;
                    updatePause();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (mouseHeld_ || finger_) break;
            mouseHeld_ = true;
            lastX_ = toPixelsX(static_cast<float>(ev.button.x));
            lastY_ = toPixelsY(static_cast<float>(ev.button.y));
            pointer.press({lastX_, lastY_});
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
            lastX_ = toPixelsX(static_cast<float>(ev.motion.x));
            lastY_ = toPixelsY(static_cast<float>(ev.motion.y));
            pointer.move({lastX_, lastY_});
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseHeld_)
                break;
            mouseHeld_ = false;
            lastX_ = toPixelsX(static_cast<float>(ev.button.x));
            lastY_ = toPixelsY(static_cast<float>(ev.button.y));
            pointer.release({lastX_, lastY_});
            break;
        case SDL_FINGERDOWN:
            // Only the first finger is the pointer; others are ignored until it lifts.
            if (finger_ || mouseHeld_) break;
            finger_ = static_cast<int64_t>(ev.tfinger.fingerId);
            lastX_ = ev.tfinger.x * static_cast<float>(outW_);
            lastY_ = ev.tfinger.y * static_cast<float>(outH_);
            pointer.press({lastX_, lastY_});
            break;
        case SDL_FINGERMOTION:
            if (!finger_ || *finger_ != static_cast<int64_t>(ev.tfinger.fingerId)) break;
            lastX_ = ev.tfinger.x * static_cast<float>(outW_);
            lastY_ = ev.tfinger.y * static_cast<float>(outH_);
            pointer.move({lastX_, lastY_});
            break;
        case SDL_FINGERUP:
            if (!finger_ || *finger_ != static_cast<int64_t>(ev.tfinger.fingerId)) break;
            finger_.reset();
            lastX_ = ev.tfinger.x * static_cast<float>(outW_);
            lastY_ = ev.tfinger.y * static_cast<float>(outH_);
            pointer.release({lastX_, lastY_});
            break;
        case SDL_TEXTINPUT:
            if (UISystem* ui = engine_.findSystem<UISystem>())
                if (UIInputField* field = ui->focusedField()) field->type(ev.text.text);
            break;
        case SDL_KEYDOWN:
            if (desktopKey(ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0)) break;
            if (UISystem* ui = engine_.findSystem<UISystem>()) {
                if (UIInputField* field = ui->focusedField()) {
                    SDL_Keycode key = ev.key.keysym.sym;
                    if (key == SDLK_BACKSPACE)
                        field->backspace();
                    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                        field->submit();  // Enter confirms, as the field's own button would
                    else if (key == SDLK_ESCAPE && !field->keepFocus)
                        ui->focus(nullptr);  // a field that keeps its focus (the gate's) keeps it
                }
            }
            break;
        default:
            break;
    }
}

bool SdlBackend::desktopKey(int key, int mod, bool repeat) {
    const bool ctrl = (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_GUI)) == 0;
    if (ctrl && key == SDLK_q) {
        if (!repeat) {
            log("Ctrl+Q: quitting");
            quitAsked_ = true;  // the same way out as the window's close button
        }
        return true;
    }
    if (key == SDLK_F11 && (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
        if (!repeat) setFullscreen(!fullscreen());
        return true;
    }
    // Escape only ever leaves full screen: a child presses it, and nothing is lost by it. A field
    // with the focus still hears it (below).
    if (key == SDLK_ESCAPE && !repeat && fullscreen()) setFullscreen(false);
    return false;
}

bool SdlBackend::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::setFullscreen(bool on) {
    if (!window_ || offscreen_ || on == fullscreen()) return;
    if (X11Window::fullscreenManaged(window_) == false) {
        // A bare X server (a kiosk): SDL would take the window as switched while nothing changes it,
        // and paint for a size it does not have. Made full screen at the start it covers the screen
        // already (see open) and stays so; a window stays a window.
        warnOnce("full screen",
                 "Window: full screen cannot be switched here: no window manager on this display makes "
                 "windows full screen; the window stays as it is");
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log(std::string("Window: full screen could not be switched ") + (on ? "on" : "off") + ": " +
            SDL_GetError());
        return;
    }
    // Made full screen at the start it was borderless too (see open); a window gets its frame back.
    if (!on) SDL_SetWindowBordered(window_, SDL_TRUE);
    updateScreenSize();
    fullscreenAwaited_ = on && !coversDisplay();
    if (fullscreenAwaited_) {
        // SDL waited a little for the window manager; a slow one does it later, and it is said then
        // (see updateScreenSize). Until then the board fits the window as it is.
        log("Window: full screen asked for; the window manager has not made the window full screen yet");
        return;
    }
    log(std::string("Window: full screen ") + (on ? "on" : "off"));
}

bool SdlBackend::coversDisplay() const {
    if (!realSize_) return true;  // no X server to ask: SDL's word is taken
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return true;
    return realSize_->width >= bounds.w && realSize_->height >= bounds.h;
}

void SdlBackend::updatePause() {
    bool want = !focused_ || minimized_ || background_;
    if (want == paused_) return;
    paused_ = want;
    engine_.pause(want);
}

void SdlBackend::updateTextInput() {
    UISystem* ui = engine_.findSystem<UISystem>();
    bool want = ui && ui->focusedField() != nullptr;
    if (want == textInput_) return;
    textInput_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlBackend::pollAudio() {
    // A play may have settled the output already (it polls too): report on the state, once.
    if (!audio_ || audioSaid_) return;
    audio_->poll();
    if (audio_->state() == SdlMixerOutput::State::Opening) return;
    audioSaid_ = true;
    if (audio_->state() == SdlMixerOutput::State::Ready)
        log("Audio: " + audio_->detail());
    else
        warnOnce("audio device", "No sound: the audio device cannot be opened (" + audio_->detail() +
                                     "); the app plays on without it");
}

void SdlBackend::pollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(ev);
    if (caughtSignal != 0) {
        log("Signal " + std::to_string(static_cast<int>(caughtSignal)) + ": quitting");
        caughtSignal = 0;
        quitAsked_ = true;
    }
    if (X11Watch::lost()) {
        log(std::string("Window: ") + X11Watch::take() + "; quitting");
        quitAsked_ = true;
    }
}

void SdlBackend::finishQuit() {
    if (quitDone_) return;
    quitDone_ = true;
    releasePointer();
    log("Quitting after " + std::to_string(engine_.frameCount()) + " frames, " + std::to_string(paints_) +
        " painted");
    // A quit the app asked for itself has run its callbacks already.
    if (!engine_.quitRequested()) engine_.quit();
}

void SdlBackend::present(const std::vector<PixelRect>& rects) {
    if (partialPresent_) {
        // Only the painted pieces go to the window system.
        SDL_RenderFlush(renderer_);
        std::vector<SDL_Rect> pieces;
        pieces.reserve(rects.size());
        for (const PixelRect& r : rects)
            pieces.push_back(
                {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)});
        if (pieces.empty() ||
            SDL_UpdateWindowSurfaceRects(window_, pieces.data(), static_cast<int>(pieces.size())) != 0)
            SDL_UpdateWindowSurface(window_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    ++paints_;
    if (!firstFrameMs_) {
        firstFrameMs_ = msSince(start_);
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame after %.0f ms", *firstFrameMs_);
        log(buf);
    }
}

bool SdlBackend::paintIfNeeded() {
    if (!renderer_ || minimized_) return false;
    const DrawList& list = engine_.system<RenderSystem>().drawList();
    if (!dirty_ && paintedVersion_ && *paintedVersion_ == list.version) return false;
    const std::vector<PixelRect>& rects = painter_->paint(list);
    if (rects.empty()) {
        // The list changed in nothing that shows (a fade at zero, a move off the board).
        paintedVersion_ = list.version;
        dirty_ = false;
        return false;
    }
    present(rects);
    paintedVersion_ = list.version;
    dirty_ = false;
#if defined(__GLIBC__)
    // Pictures of a screen left behind are freed a few seconds later, a few megabytes at once; the
    // allocator keeps such holes in its heap unless asked to hand them back.
    if (painter_->takeFreedBytes() >= kTrimAfterBytes) malloc_trim(0);
#endif
    return true;
}

bool SdlBackend::frame(double dt) {
    if (quitDone_) return false;
    pollEvents();
    if (quitAsked_) {
        finishQuit();
        return false;
    }
    engine_.step(std::clamp(dt, 0.0, kMaxDelta));
    pollAudio();
    checkScreenSize();
    if (engine_.quitRequested()) {
        finishQuit();
        return false;
    }
    updateTextInput();
    paintIfNeeded();
    return true;
}

void SdlBackend::waitUntil(Clock::time_point deadline) {
    for (;;) {
        if (quitAsked_ || caughtSignal != 0 || X11Watch::lost()) return;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
        if (left <= 1) return;
        int ms = static_cast<int>(std::min<long long>(left, 1000));
        if (canWait_) {
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, ms)) handleEvent(ev);
        } else {
            SDL_Delay(static_cast<Uint32>(ms));
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) handleEvent(ev);
        }
    }
}

void SdlBackend::run() {
    auto last = Clock::now();
    auto next = last;
    for (;;) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!frame(dt)) break;
        int fps = engine_.targetFrameRate();
        if (fps <= 0) fps = kDefaultFrameRate;
        fps = std::clamp(fps, 1, 240);
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        next += period;
        // After a stall, start counting again instead of running frames back to back.
        if (next + period < Clock::now()) next = Clock::now() + period;
        waitUntil(next);
    }
    finishQuit();
}

namespace {

/**
 * Writes `bytes` to `file` (made or emptied first; a device or pipe taken as
 * it is), every write and the close checked: "" when all of it went out,
 * else the system's reason. A full disk can show only at the close.
 */
std::string writeWhole(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

}  // namespace

bool SdlBackend::screenshot(const std::filesystem::path& file, double seconds,
                            const std::vector<std::string>& taps) {
    if (!renderer_) {
        error_ = "no renderer";
        return false;
    }
    constexpr double kFrame = 1.0 / 30.0;
    auto simulate = [&](double span) {
        long frames = span > 0 ? static_cast<long>(std::ceil(span / kFrame - 1e-6)) : 0;
        if (frames == 0) engine_.step(0);
        for (long i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.step(kFrame);
    };
    for (const std::string& name : taps) {
        simulate(kTapPause);
        GameObject* target = engine_.find(name);
        if (!target) {
            error_ = "no object named \"" + name + "\" to tap in " + engine_.sceneName();
            finishQuit();
            return false;
        }
        if (target->getComponent<RectTransform>())
            engine_.system<UISystem>().tap(target);
        else
            engine_.system<PointerSystem>().tapObject(target);
    }
    simulate(seconds);

    painter_->invalidate();  // the picture in the file is painted whole
    const std::vector<PixelRect> painted = painter_->paint(engine_.system<RenderSystem>().rebuild());
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                           shot->pitch) == 0;
    if (!ok) error_ = std::string("could not read the picture back: ") + SDL_GetError();
    if (ok) {
        Image picture = Image::blank(outW_, outH_);
        const auto row = static_cast<size_t>(outW_) * 4;
        for (int y = 0; y < outH_; ++y)
            std::memcpy(picture.pixel(0, y), static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch,
                        row);
        const std::optional<std::string> png = encodePng(picture);
        std::string why = png ? writeWhole(file, *png) : std::string("the picture could not be encoded");
        if (!why.empty()) {
            ok = false;
            error_ = "could not write " + file.string() + ": " + why;
        }
    }
    if (shot) SDL_FreeSurface(shot);
    present(painted);
    finishQuit();
    return ok;
}

std::filesystem::path SdlBackend::prefPath(const char* app) {
    char* p = SDL_GetPrefPath("", app);
    if (!p) return {};
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

}  // namespace tw
