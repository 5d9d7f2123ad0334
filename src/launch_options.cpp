/*
 * Turns the command line into a LaunchParse. One pass over the arguments tries each first as a
 * switch, then as a flag with a value, and the first problem ends the pass with an error. Rules
 * that span several flags are checked after the loop, so the order of flags on the line does not
 * matter to them. The argc/argv form only builds a list of views and hands it to the span form.
 * The usage text and the choice of the preferences folder stand apart from parsing, and no state
 * is kept between calls.
 */
#include "src/launch_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/storage/prefs.hpp"

namespace tapwise {
namespace {

/** A flag that takes a value: how the value is checked and where it goes. */
enum class Valued { Geometry, UserDir, DataDir, Screenshot, After, Tap, Type };

struct FlagSpec {
    std::string_view shortName;  // may be empty
    std::string_view longName;
};

// Accepts a string only if it is a number from end to end: from_chars stops at the first character
// it cannot use, so "12a" ends early and is refused. It skips no spaces and takes no plus sign; a
// minus is read but then fails the range. Six characters at most, so "000800" gives 800 while
// "0000800" is refused.
std::optional<int> parseSide(std::string_view s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (v < 1 || v > kMaxWindowSide) return std::nullopt;
    return v;
}

// The empty test must come first, as front() on an empty view is undefined. Signs are refused up
// front, so "-0" fails although its value would pass the range check. Fractions and exponents are
// fine: "1.5" is 1.5 and "1e3" is 1000.
std::optional<double> parseSeconds(std::string_view s) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", and a NaN would slip through both comparisons, hence
    // isfinite.
    if (!std::isfinite(v) || v < 0 || v > kMaxScreenshotDelay) return std::nullopt;
    return v;
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

}  // namespace

std::optional<LaunchOptions::Size> parseGeometry(std::string_view text) {
    // The split is at the first x, so in "800x600x2" the height part is "600x2", which parseSide
    // refuses. "x600" fails in the same way on its empty width.
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = parseSide(text.substr(0, x));
    auto h = parseSide(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return LaunchOptions::Size{*w, *h};
}

LaunchParse parseLaunchOptions(std::span<const std::string_view> args) {
    LaunchParse out;
    LaunchOptions& o = out.options;
    // Returns a copy of the result so far: options read before the bad argument stay filled in, so
    // a caller has to look at ok() before using them.
    auto fail = [&](std::string message, bool unknown = false) {
        out.error = std::move(message);
        out.unknownFlag = unknown;
        return out;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        std::string_view name = arg;
        // Only long flags are split at '='. "-g=800x600" stays whole, matches no flag and ends as
        // an unknown option. "--userdir=" yields an inline value that is present but empty, which
        // is not the same as having none.
        if (arg.starts_with("--")) {
            if (size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }

        // Switches.
        auto isSwitch = [&](std::string_view s, std::string_view l) { return name == s || name == l; };
        bool handled = true;
        if (isSwitch("-h", "--help"))
            o.help = true;
        else if (isSwitch("-v", "--version"))
            o.version = true;
        else if (isSwitch("-f", "--fullscreen"))
            o.fullscreen = true;
        else if (isSwitch("-w", "--window"))
            o.fullscreen = false;
        else if (isSwitch("-m", "--mute"))
            o.mute = true;
        else if (name == "--verbose")
            o.verbose = true;
        else
            handled = false;
        // A switch with an inline value, such as "--mute=1", is an error and not silently
        // accepted. Without one, the argument is done and the value flags below are skipped.
        if (handled) {
            if (inlineValue)
                return fail(std::string(name) + " takes no value (got " + quoted(*inlineValue) + ")");
            continue;
        }

        // Flags with a value.
        std::optional<Valued> kind;
        if (isSwitch("-g", "--geometry"))
            kind = Valued::Geometry;
        else if (name == "--userdir")
            kind = Valued::UserDir;
        else if (name == "--datadir")
            kind = Valued::DataDir;
        else if (name == "--screenshot")
            kind = Valued::Screenshot;
        else if (name == "--after")
            kind = Valued::After;
        else if (name == "--tap")
            kind = Valued::Tap;
        else if (name == "--type")
            kind = Valued::Type;
        // Both failures set unknownFlag, which makes main print the whole usage instead of the
        // short hint.
        if (!kind) {
            if (arg.starts_with("-")) return fail("unknown option " + quoted(arg), true);
            return fail("unexpected argument " + quoted(arg), true);
        }

        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken as it stands, even with a leading dash: "--tap --mute"
            // taps an object named "--mute". Advancing i keeps the loop from reading the value
            // again as a flag.
            value = args[++i];
        } else {
            // Indexed by the number of the Valued entry, so a new kind needs its text at the same
            // position here.
            static constexpr std::string_view kWhat[] = {
                "a size WxH, e.g. 1024x768", "a folder",       "a folder",        "a PNG file name",
                "a number of seconds",       "an object name", "the text to type"};
            return fail(std::string(name) + " needs a value: " + std::string(kWhat[static_cast<int>(*kind)]));
        }

        switch (*kind) {
            case Valued::Geometry: {
                auto size = parseGeometry(value);
                if (!size)
                    return fail(std::string(name) + ": " + quoted(value) +
                                " is not a size WxH with sides from 1 to " + std::to_string(kMaxWindowSide) +
                                " (e.g. 1024x768)");
                // When a flag is repeated the later value replaces the earlier one; --tap alone
                // collects its values.
                o.geometry = size;
                break;
            }
            case Valued::UserDir:
            case Valued::DataDir:
                // An empty name can come from "--datadir=" or from an empty argument of its own.
                if (value.empty()) return fail(std::string(name) + ": the folder name is empty");
                (*kind == Valued::UserDir ? o.userDir : o.dataDir) = std::filesystem::path(value);
                break;
            case Valued::Screenshot:
                if (value.empty()) return fail(std::string(name) + ": the file name is empty");
                o.screenshot = std::filesystem::path(value);
                break;
            case Valued::After: {
                auto seconds = parseSeconds(value);
                if (!seconds)
                    return fail(std::string(name) + ": " + quoted(value) +
                                " is not a number of seconds from 0 to " +
                                std::to_string(static_cast<int>(kMaxScreenshotDelay)));
                o.after = seconds;
                break;
            }
            case Valued::Tap:
                if (value.empty()) return fail(std::string(name) + ": the object name is empty");
                o.taps.emplace_back(value);
                break;
            case Valued::Type:
                if (value.empty()) return fail(std::string(name) + ": the text is empty");
                o.typed = std::string(value);
                break;
        }
    }
    // Help and version requests skip these checks, so "--help --after 3" still shows the help. An
    // error inside the loop comes first, though: "--help --bogus" fails.
    if (!o.screenshot && !o.help && !o.version) {
        if (o.after) return fail("--after only goes with --screenshot FILE");
        if (!o.taps.empty()) return fail("--tap only goes with --screenshot FILE");
        if (o.typed) return fail("--type only goes with --screenshot FILE");
    }
    return out;
}

LaunchParse parseLaunchOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // A null entry becomes an empty argument, which the parser reports as unexpected. The views
    // point into argv, while the options store their own strings and paths, so the result does not
    // depend on argv afterwards.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parseLaunchOptions(std::span<const std::string_view>(args));
}

// The defaults and the wait before a tap are plain text here, so a change to them elsewhere has to
// be repeated by hand.
std::string launchUsage(std::string_view program) {
    std::string p(program);
    return "Usage: " + p +
           " [OPTIONS]\n"
           "\n"
           "  -h, --help              show this text and exit\n"
           "  -v, --version           show the version and exit\n"
           "  -f, --fullscreen        start in fullscreen\n"
           "  -w, --window            start in a window (the default)\n"
           "  -g, --geometry WxH      window size in pixels (default 1024x768)\n"
           "  -m, --mute              no sound for this run; the mute itself is not saved,\n"
           "                          but what is tapped is (the music switch, stickers)\n"
           "      --userdir DIR       keep preferences in DIR (default: $TAPWISE_USER_DIR,\n"
           "                          else $XDG_CONFIG_HOME/tapwise, else ~/.config/tapwise)\n"
           "                          and the data folder (downloads, cached pictures, sticker\n"
           "                          files) in DIR/data (default: $XDG_DATA_HOME/tapwise,\n"
           "                          else ~/.local/share/tapwise)\n"
           "      --datadir DIR       load the app's pictures and sounds from DIR\n"
           "      --verbose           print the debug log to stderr\n"
           "      --screenshot FILE   draw offscreen (no display needed), write a PNG, exit\n"
           "      --after SECONDS     with --screenshot: run this long first (default 0)\n"
           "      --tap NAME          with --screenshot: wait 1 s, then tap the object NAME;\n"
           "                          repeat to walk on; the picture is taken before the last\n"
           "                          tap lands, so end with --after (e.g. --tap PlayButton\n"
           "                          --tap Category4 --after 1)\n"
           "      --type TEXT         with --screenshot: type TEXT into the first text field that\n"
           "                          takes the keyboard (e.g. the grown-ups question's year)\n";
}

std::filesystem::path chooseUserDir(const LaunchOptions& options, std::string_view appName) {
    // Taken without a check for emptiness: the parser never stores an empty folder name.
    if (options.userDir) return *options.userDir;
    if (const char* d = std::getenv("TAPWISE_USER_DIR"); d && *d) return d;
    return tw::Prefs::defaultDir(appName);
}

}  // namespace tapwise
