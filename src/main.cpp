// Tapwise: parse the flags, pick the back end, run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_info.hpp"
#include "app/app_settings.hpp"
#include "engine/audio/audio.hpp"
#include "engine/backend/sdl/sdl_backend.hpp"
#include "engine/backend/sdl/sdl_url_launcher.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/render/ui_system.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "scenes/register.hpp"
#include "src/launch_options.hpp"

namespace {

constexpr const char* kProgram = "tapwise";
static_assert(std::string_view(kProgram) == tapwise::kAppName);
constexpr const char* kTitleScene = "MenuScreenScene";

// How many missing resource paths a start-up failure names.
constexpr size_t kShownMissing = 5;

int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return code;
}

/** The first kShownMissing of `names`, joined, with ", ..." when `total` is more than were shown. */
std::string firstNames(const std::vector<std::string>& names, size_t total) {
    std::string joined;
    for (size_t i = 0; i < names.size() && i < kShownMissing; ++i) joined += (i ? ", " : "") + names[i];
    return joined + (total > std::min(names.size(), kShownMissing) ? ", ..." : "");
}

constexpr const char* kRebuildHint =
    "; rebuild the assets with 'cmake --build' or name a complete folder with --datadir DIR";

/**
 * The start-up failure of a data folder that lacks files: how many of `what`
 * are missing, the first kShownMissing of `shown` by name, and what to do.
 */
std::string lacksMessage(const std::filesystem::path& dataDir, size_t missing, const std::string& what,
                         const std::vector<std::string>& shown) {
    return dataDir.string() + " lacks " + std::to_string(missing) + " of " + what + " (" +
           firstNames(shown, missing) + ")" + kRebuildHint;
}

/** The start-up failure of a data folder with files that do not decode, the first kShownMissing named. */
std::string brokenMessage(const std::filesystem::path& dataDir, const std::vector<std::string>& broken) {
    return dataDir.string() + " has " + std::to_string(broken.size()) +
           " of the files the title screen needs " + (broken.size() == 1 ? "that does" : "that do") +
           " not decode (" + firstNames(broken, broken.size()) + ")" + kRebuildHint;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();

    // ---- flags
    const tapwise::LaunchParse parsed = tapwise::parseLaunchOptions(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, parsed.error.c_str());
        if (parsed.unknownFlag)
            std::fputs(tapwise::launchUsage(kProgram).c_str(), stderr);
        else
            std::fprintf(stderr, "Try '%s --help' for the options.\n", kProgram);
        return 2;
    }
    const tapwise::LaunchOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(tapwise::launchUsage(kProgram).c_str(), stdout);
        return 0;
    }
    if (opt.verbose) tw::Log::setEcho(true);
    // What goes wrong on the way (a missing picture, preferences that cannot be saved) is said even
    // without --verbose.
    tw::Log::setWarningsToStderr(true, std::string(kProgram) + ": ");

    // ---- data, settings, font, preferences
    tw::DataDirSearch search{std::string(tapwise::kAppName), {}};
#ifdef TAPWISE_DEFAULT_DATA_DIR
    search.fallback = TAPWISE_DEFAULT_DATA_DIR;  // where the install put it, for a binary moved elsewhere
#endif
    const auto dataDir = tw::locateDataDir(argc > 0 ? argv[0] : nullptr, opt.dataDir, search);
    const auto userDir = tapwise::chooseUserDir(opt, tapwise::kAppName);
    if (opt.version) {
        // The name is a setting; without a data folder it is the built-in one.
        if (!dataDir.empty() && tw::Resources::setRoot(dataDir)) tapwise::loadSettings(userDir);
        std::printf("%s %s\n", tapwise::setting("appName").c_str(),
                    std::string(tapwise::versionString()).c_str());
        return 0;
    }
    // Without a home the preferences land in the folder the app was started from: say where.
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    const bool homeless =
        !opt.userDir && unset("TAPWISE_USER_DIR") && unset("XDG_CONFIG_HOME") && unset("HOME");
    if (homeless) {
        std::error_code ec;
        const auto where = std::filesystem::absolute(userDir, ec);
        tw::warn("neither HOME nor XDG_CONFIG_HOME is set; preferences and downloads go to " +
                 tw::escapeForLog((ec ? userDir : where).string(), 400));
    }
    if (dataDir.empty())
        return fail(
            "no data folder found next to the program (share/tapwise or data/ holding index.txt); "
            "build the assets with 'cmake --build' or name the folder with --datadir DIR");
    if (!tw::Resources::setRoot(dataDir))
        return fail(dataDir.string() + " is not a Tapwise data folder (it has no readable index.txt)");
    // A folder copied in part plays as a blank screen: better to say so and stop.
    if (const tw::Resources::FileCheck check = tw::Resources::checkFiles(kShownMissing); check.missing > 0)
        return fail(lacksMessage(dataDir, check.missing,
                                 "the " + std::to_string(check.indexed) + " files its index names",
                                 check.firstMissing));

    // ---- engine and window
    tw::Engine engine;
    engine.setTargetFrameRate(tw::SdlBackend::kDefaultFrameRate);
    if (opt.mute) engine.system<tw::AudioSystem>().setMuted(true);

    tapwise::loadSettings(userDir);  // the window's title is one
    tw::WindowSettings window;
    window.title = tapwise::setting("appName");
    if (window.title.empty()) window.title = std::string(tapwise::kProductName);
    window.appName = std::string(tapwise::kAppName);
    if (opt.geometry) {
        window.width = opt.geometry->width;
        window.height = opt.geometry->height;
    }
    window.fullscreen = opt.fullscreen.value_or(false);
    window.offscreen = opt.screenshot.has_value();
    window.audio = !opt.screenshot && !opt.mute;  // a muted run never needs the device

    tw::SdlBackend backend(engine);
    backend.setStartTime(started);
    tw::SdlBackend::installSignalHandlers();
    if (!backend.open(window)) return fail(backend.error());
    // Looked up once the window is up: fontconfig's start-up is the slowest step before it.
    if (tw::TextMeasure::fontFile().empty()) return fail(tw::TextMeasure::missingFontMessage());

    std::filesystem::path appDataDir =
        opt.userDir ? *opt.userDir / "data" : tw::SdlBackend::prefPath(kProgram);
    // The system's folder needs XDG_DATA_HOME or HOME; without them the downloads go with the preferences.
    if (appDataDir.empty()) appDataDir = userDir / "data";
    tw::AppData::setFolder(appDataDir);
    tapwise::bootstrap(engine, userDir, true);  // preferences, scenes and templates
    // Outside links open in the desktop's browser or mail program; a screenshot run only records them.
    if (!window.offscreen) engine.system<tw::UrlOpener>().setLauncher(std::make_unique<tw::SdlUrlLauncher>());
    engine.loadSceneNow(kTitleScene);
    if (const std::vector<std::string> missing = tw::Resources::misses(); !missing.empty())
        return fail(
            lacksMessage(dataDir, missing.size(), "the pictures and sounds the title screen needs", missing));
    // A file that is there but does not decode plays as a gap on the screen, like a missing one.
    if (const std::vector<std::string> broken = tw::Resources::undecodable(); !broken.empty())
        return fail(brokenMessage(dataDir, broken));

    if (opt.screenshot) {
        if (opt.typed) engine.system<tw::UISystem>().typeWhenFocused(*opt.typed);
        if (!backend.screenshot(*opt.screenshot, opt.after.value_or(0.0), opt.taps))
            return fail(backend.error());
        return 0;
    }
    backend.run();
    return 0;
}
