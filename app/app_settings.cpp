/*
 * Gives the app its settings by key: the readers all go through setting(), which first installs
 * the built-in values if no keys exist yet, so a lookup works even before loadSettings has run.
 */
#include "app/app_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text.hpp"
#include "engine/net/json.hpp"

namespace tapwise {

tw::Settings::Report loadSettings(const std::filesystem::path& userDir, bool quiet) {
    const std::filesystem::path root = tw::Resources::root();
    // An empty folder stays an empty path: joining the file name to it would give a bare relative
    // name, which resolves against the working directory.
    return tw::Settings::load(kSettingDefaults, root.empty() ? root : root / tw::Settings::kFileName,
                              userDir.empty() ? userDir : userDir / tw::Settings::kFileName, quiet);
}

void ensureSettings() {
    if (tw::Settings::keys().empty()) tw::Settings::setDefaults(kSettingDefaults);
}

std::string setting(std::string_view key) {
    ensureSettings();
    return tw::Settings::get(key);
}

std::string displayName() {
    std::string name = setting("appName");
    return name.empty() ? std::string(kProductName) : name;
}

int settingNumber(std::string_view key, int fallback) {
    const std::string text = setting(key);
    if (text.empty()) return fallback;
    if (auto n = tw::parseInt32(text)) return *n;
    tw::log("Setting " + std::string(key) + " is not a whole number: \"" + tw::escapeForLog(text, 64) +
            "\"; using " + tw::toText(fallback));
    return fallback;
}

}  // namespace tapwise
