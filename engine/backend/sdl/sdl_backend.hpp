#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/x11_window.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/screen.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tw {

class SdlPainter;
class SdlMixerOutput;

/** How the window is opened. */
struct WindowSettings {
    /** The window's title, also the name the desktop and the sound server show for the app. */
    std::string title;
    /** The app's short lower-case name; the sound thread is called "<appName>-audio". */
    std::string appName;
    int width = 1024, height = 768;
    bool fullscreen = false;
    /** No display needed: a hidden window on SDL's offscreen driver (screenshots, tests). */
    bool offscreen = false;
    /** Open the sound device (when false, or when it fails, clips are still timed by the engine). */
    bool audio = true;
};

/**
 * The window back end: an SDL window and renderer that paint the engine's
 * draw list, SDL_mixer sound, and mouse, touch and window events fed into
 * the engine.
 *
 * The loop steps the engine at its target frame rate with the real elapsed
 * time (at most kMaxDelta per frame, so a stall does not turn into a jump),
 * paints only when the draw list's version changed or the window needs it,
 * and sleeps in the event wait between frames, so an idle screen costs
 * almost nothing. With the software renderer (the default) a paint redraws
 * and sends to the window system only the rectangles that changed (see
 * SdlPainter), so a waiting question with one pulsing button costs little.
 *
 * Desktop keys: Escape leaves full screen (it never quits, whoever presses
 * it), F11 switches full screen on and off, Ctrl+Q quits the way the window
 * close does; Alt+F4 is the window manager's, which closes the window.
 * Without a window manager (a kiosk's bare X server) F11 and Escape say once
 * that full screen cannot be switched there, and the window stays as it is.
 * The board is laid out for the size the window really has, as the window
 * system tells it after every window event, never for the size SDL asked for.
 *
 * Window close, Ctrl+Q, SIGINT, SIGTERM and SIGHUP end the loop after Engine::quit()
 * (the quit callbacks) has run; so does the window being destroyed from
 * outside or the connection to the X server going away (see X11Watch). Losing focus, being minimised or sent
 * to the background runs Engine::pause(true); coming back runs pause(false).
 */
class SdlBackend {
  public:
    static constexpr double kMaxDelta = 0.1;
    /** Allocations from this size up get pages of their own (given back when freed). */
    static constexpr int kMmapThreshold = 128 * 1024;
    /** Texture memory freed since the last trim before the heap's free pages are given back. */
    static constexpr int64_t kTrimAfterBytes = 1 << 20;
    static constexpr int kDefaultFrameRate = 30;

    explicit SdlBackend(Engine& engine);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /** Starts SDL, the window, the renderer, SDL_ttf and (when asked) sound; false with error() set. */
    bool open(const WindowSettings& settings);
    [[nodiscard]] const std::string& error() const { return error_; }

    /** Runs frames until the window closes, a signal arrives or the engine asks to quit. */
    void run();
    /**
     * One frame of dt seconds (clamped to kMaxDelta): pending events, the
     * engine step, a paint when needed. False once the app is quitting (the
     * quit callbacks have run then). No waiting: tests drive it directly.
     */
    bool frame(double dt);
    /** Handles one event (tests push their own through SDL_PushEvent or call this). */
    void handleEvent(const SDL_Event& event);
    /** Paints and presents what changed when the draw list changed or the window needs it; true when it
     * painted. */
    bool paintIfNeeded();

    /**
     * Taps the named objects in order, each after kTapPause of simulated
     * time (an interface object through the canvas, a world object through
     * its collider), then steps `seconds` more, all at 30 frames a second;
     * paints that frame and writes it as a PNG, then quits. False (error()
     * set) when an object is missing or the file cannot be written.
     */
    bool screenshot(const std::filesystem::path& file, double seconds,
                    const std::vector<std::string>& taps = {});
    /** Simulated time before each tap of a screenshot: the screen before it has settled. */
    static constexpr double kTapPause = 1.0;

    /** Asks the loop to end as a window close would; the quit callbacks run once. */
    void requestQuit() { quitAsked_ = true; }
    [[nodiscard]] bool quitting() const { return quitAsked_ || engine_.quitRequested(); }
    /** Whether the app is paused (no focus, minimised or in the background). */
    [[nodiscard]] bool paused() const { return paused_; }
    /** Whether the window is full screen now. */
    [[nodiscard]] bool fullscreen() const;
    /**
     * Switches full screen on or off (nothing for an offscreen window); logs
     * the change, "on" once the window really covers its display. Where no
     * window manager would carry it out (a bare X server), says so once on
     * stderr and leaves the window as it is.
     */
    void setFullscreen(bool on);
    /** The sound output (nullptr when sound was not asked for); its device may still be opening. */
    [[nodiscard]] SdlMixerOutput* audio() const { return audio_; }
    [[nodiscard]] SdlPainter* painter() const { return painter_.get(); }
    [[nodiscard]] SDL_Window* window() const { return window_; }
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
    [[nodiscard]] int paintCount() const { return paints_; }

    /** Where "first frame after N ms" is measured from (default: when the back end was made). */
    void setStartTime(std::chrono::steady_clock::time_point t) { start_ = t; }
    /** Milliseconds from the start time to the first presented frame; empty before it. */
    [[nodiscard]] std::optional<double> firstFrameMs() const { return firstFrameMs_; }

    /** Catches SIGINT, SIGTERM and SIGHUP so they end the loop like a window close. */
    static void installSignalHandlers();
    /** SDL's per-user data folder for an app name (created when missing); empty when SDL cannot tell. */
    [[nodiscard]] static std::filesystem::path prefPath(const char* app);
    /** Whether a caught signal is waiting (cleared when the loop handles it). */
    [[nodiscard]] static bool signalPending();

  private:
    /** Escape, F11 and Ctrl+Q; true when the key was the window's own (no field hears it then). */
    bool desktopKey(int key, int mod, bool repeat);
    void pollEvents();
    void pollAudio();
    void waitUntil(std::chrono::steady_clock::time_point deadline);
    void finishQuit();
    void updateScreenSize();
    void updatePause();
    void updateTextInput();
    void checkScreenSize();
    /** Asks the window system for the window's real size; lays the board out again when it changed. */
    void checkRealSize();
    /** Whether the window, as the X server last gave its size, covers its display (true elsewhere). */
    [[nodiscard]] bool coversDisplay() const;
    void present(const std::vector<PixelRect>& rects);
    void releasePointer();
    [[nodiscard]] float toPixelsX(float windowX) const;
    [[nodiscard]] float toPixelsY(float windowY) const;

    Engine& engine_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    SdlMixerOutput* audio_ = nullptr;  // owned by the engine's AudioSystem
    bool audioSaid_ = false;           // whether the device's opening has been reported
    bool sdlStarted_ = false, ttfStarted_ = false;
    bool offscreen_ = false;
    bool canWait_ = false;
    bool partialPresent_ = false;

    int outW_ = 0, outH_ = 0, winW_ = 0, winH_ = 0;
    int shownW_ = 0, shownH_ = 0;              // the part of the output the window really shows
    std::optional<X11Window::Size> realSize_;  // what the X server last said; empty elsewhere
    bool fullscreenAwaited_ = false;           // switched on, and the window manager has not made it so yet
    std::optional<uint64_t> paintedVersion_;
    bool dirty_ = true;
    int paints_ = 0;

    bool quitAsked_ = false, quitDone_ = false;
    bool focused_ = true, minimized_ = false, background_ = false, paused_ = false;
    bool mouseHeld_ = false;
    std::optional<int64_t> finger_;
    float lastX_ = 0, lastY_ = 0;
    bool textInput_ = false;

    std::chrono::steady_clock::time_point start_;
    std::optional<double> firstFrameMs_;
};

}  // namespace tw
