#pragma once
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The settings screen ("SettingScreen"): switches the music, moves to the
 * title and credits screens, and opens the outside links, each only after
 * the parental gate on the same screen has answered.
 *
 * Button keys (BtnTapped, after the button sound): "music" switches the
 * music; "likeus", "moregames", "privacy", "contactus" and "rateme" send
 * "PARENTGATE" with "LIKEUS", "MOREGAMES", "PRIVACY", "CONTACTUS" and
 * "RATING"; "close" loads "MenuScreenScene"; "credits" loads "CreditScreen".
 *
 * Link keys (the gate's "PARENTGATERETURN"): "rateme" the app's store page,
 * "moregames" the maker's store page, "privacy" and "likeus" the maker's
 * privacy and social pages, "contactus" the feedback mail. The addresses
 * come from the settings (storeAddress, developerName, privacyPage,
 * socialPage, supportMail; see outside_links.hpp). A link whose setting is
 * empty or whose address the opener refuses asks no gate and says why.
 */
class SettingController : public tw::Component {
  public:
    /** The app's package identifier (setting "packageId"), read at start; names the app in the store link. */
    std::string GplayBundleId;
    /** The app's product name (setting "appName"), read at start; used in the mail subject. */
    std::string AppName;
    /** The screen's copy of the music switch. */
    bool musicToggle = false;
    /** "MusicManager" (the music player kept across scenes) and "MusicText" (shows "On" or "Off"). */
    tw::Handle<tw::GameObject> musicManager;
    tw::Handle<tw::GameObject> musicText;

    /** Declares BtnTapped (string "arg") for the scene's bindings, and listens to "PARENTGATERETURN" while
     * enabled. */
    void awake() override;
    /** Finds the two objects, reads the name and identifier, shows the music switch. */
    void start() override;

    /** The screen's buttons, by the key set on each. */
    void BtnTapped(const std::string& btnName);
    /** "PARENTGATERETURN": logs "fired PGreturn", then opens the link of the key. */
    void OnParentGateReturn(const tw::Value& data);

    /**
     * The escaping of the mail link's parts: the UTF-8 bytes, a space as
     * "%20", each byte below 32 or above 126 and each of @&;:<>=?"'/\!#%+$,{}|^[]`
     * as "%" and two lower-case hex digits, every other byte as it is.
     */
    [[nodiscard]] static std::string MyEscapeURL(std::string_view url);

  private:
    void switchMusic();
    void showMusicState();
};

}  // namespace tapwise
