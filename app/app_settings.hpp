#pragma once
#include <filesystem>
#include <string>

#include "app/app_info.hpp"
#include "engine/storage/settings.hpp"

namespace tapwise {

/**
 * Every setting the app reads, with its built-in value. Adding a setting is
 * one line here; resources/settings.json ships the values a build uses and
 * the user's config folder may override single keys (see tw::Settings).
 * Addresses stay on the reserved example domains; an empty value means
 * "none": no link opens (and a line is logged), no request is made.
 */
inline constexpr tw::SettingDefault kSettingDefaults[] = {
    // The app's own name (window title, feedback mail) and package identifier (store links).
    {"appName", kProductName},
    {"packageId", kPackageId},
    // The app store's web address; the app's page is <storeAddress>/store/apps/details?id=<packageId>.
    {"storeAddress", "https://store.example.com"},
    // The maker's name as the store spells it; its page is
    // <storeAddress>/store/apps/developer?id=<name>&hl=en.
    {"developerName", "Tapwise Makers"},
    // The maker's privacy page, social page and web site (the credits open <makerSite>/app).
    {"privacyPage", "https://www.example.com/privacy"},
    {"socialPage", "https://social.example.org/tapwise"},
    {"makerSite", "https://www.example.com"},
    // Where the feedback mail goes.
    {"supportMail", "support@example.com"},
    // The cross-promotion panel: the address of its document and the key of this app's object in it.
    // Empty: nothing is requested and the panel never shows.
    {"crossPromoUrl", ""},
    {"crossPromoAppId", ""},
    // The ad configuration document (weights of the ad kinds, which network carries the banner),
    // fetched once per start; empty: none is fetched and the built-in weights stay.
    {"adConfigAddress", ""},
    // The connectivity probe's address, asked once whenever the title screen opens; ads are shown
    // only after it answered. Empty: no request, and no interstitial or video ads.
    {"networkProbeAddress", ""},
    // The banner-and-interstitial network's ad units; empty: that ad is never requested.
    {"bannerNetworkBannerUnit", ""},
    {"bannerNetworkInterstitialUnit", ""},
    // The child-directed network's placement numbers; empty or 0: that ad is never requested.
    {"childNetworkBannerPlacement", ""},
    {"childNetworkInterstitialPlacement", ""},
    {"childNetworkVideoPlacement", ""},
};

/**
 * Loads the settings: the built-in values, the data folder's settings.json
 * (tw::Resources::root()) and, when `userDir` is not empty, the one in the
 * user's config folder over it.
 */
tw::Settings::Report loadSettings(const std::filesystem::path& userDir, bool quiet = false);

/** Makes the built-in values the settings when nothing was loaded yet (tests, tools). */
void ensureSettings();

/** A setting's value (empty when unset); shorthand for tw::Settings::get. */
[[nodiscard]] std::string setting(std::string_view key);

/** The app's name as screens show it: the setting "appName", or the built-in name when that is empty. */
[[nodiscard]] std::string displayName();

/**
 * A setting that holds a whole number (a placement number, say): its value
 * read as a 32-bit integer, `fallback` when it is empty, and `fallback` with
 * one log line when it is anything else.
 */
[[nodiscard]] int settingNumber(std::string_view key, int fallback = 0);

}  // namespace tapwise
