#include "app/app_settings.hpp"

#include "engine/core/resources.hpp"

namespace tapwise {

tw::Settings::Report loadSettings(const std::filesystem::path& userDir, bool quiet) {
    const std::filesystem::path root = tw::Resources::root();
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

}  // namespace tapwise
