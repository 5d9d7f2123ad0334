#pragma once
// The app's command line: what a flag means, and the folders it picks.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapwise {

/**
 * What the command line asked for. Every setting is optional: an absent
 * field means "use the default" (or, for the window, what the caller
 * decides), so the flags can be merged over other settings later.
 */
struct LaunchOptions {
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };

    bool help = false;
    bool version = false;
    /** -f: true, -w: false; the last of them wins. */
    std::optional<bool> fullscreen;
    std::optional<Size> geometry;
    /** -m: no sound for this run only (nothing is stored). */
    bool mute = false;
    std::optional<std::filesystem::path> userDir;
    std::optional<std::filesystem::path> dataDir;
    bool verbose = false;
    /** --screenshot FILE: render offscreen, write a PNG, exit. */
    std::optional<std::filesystem::path> screenshot;
    /** --after SECONDS: simulated time before the screenshot (0 when absent). */
    std::optional<double> after;
    /** --tap NAME (repeatable, with --screenshot): objects tapped first, in order, 1 s apart. */
    std::vector<std::string> taps;
    /** --type TEXT (with --screenshot): typed into the first text field that takes the focus. */
    std::optional<std::string> typed;
};

/** The outcome of parsing: the options, or an error naming the flag and the reason. */
struct LaunchParse {
    LaunchOptions options;
    std::string error;
    /** True when the error is an unknown flag or a stray argument (the usage is worth showing). */
    bool unknownFlag = false;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/** The largest window side accepted by --geometry: a larger window's pixels alone would take gigabytes. */
inline constexpr int kMaxWindowSide = 8192;
/** The longest simulated wait accepted by --after, in seconds. */
inline constexpr double kMaxScreenshotDelay = 3600.0;

/**
 * Parses the flags after the program name. Values come as the next argument
 * or after '=' for long flags ("--geometry=800x600"). Never throws; a bad
 * value or an unknown flag comes back as an error.
 */
[[nodiscard]] LaunchParse parseLaunchOptions(std::span<const std::string_view> args);
/** Same, from main's argc/argv (argv[0] is skipped). */
[[nodiscard]] LaunchParse parseLaunchOptions(int argc, const char* const* argv);

/** Parses "WxH" (positive sides up to kMaxWindowSide); nullopt when malformed. */
[[nodiscard]] std::optional<LaunchOptions::Size> parseGeometry(std::string_view text);

/** The --help text for a program name. */
[[nodiscard]] std::string launchUsage(std::string_view program);

/**
 * The folder that holds the preferences: --userdir when given, else
 * $TAPWISE_USER_DIR when set and not empty, else the desktop's config folder
 * for `appName` (see tw::Prefs::defaultDir).
 */
[[nodiscard]] std::filesystem::path chooseUserDir(const LaunchOptions& options, std::string_view appName);

}  // namespace tapwise
