/*
 * Runs the settings screen: the music switch, the scene changes and the links that need a parent's
 * consent. BtnTapped handles music and scenes directly but sends gated buttons to the parental
 * gate; the answer comes back to OnParentGateReturn, which builds the link and opens it. The link
 * builders return an empty string when a needed setting is missing, and the handler then logs
 * instead of opening anything. musicToggle is the screen's own copy of the music state, taken in
 * start and changed by switchMusic.
 */
#include "parent/setting_controller.hpp"

#include "app/app_settings.hpp"
#include "app/audio_manager.hpp"
#include "app/music_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/render/ui.hpp"

namespace tapwise {
namespace {

// Pairs a button name from the scene with the action key the parental gate expects.
struct GatedButton {
    std::string_view button;
    std::string_view action;
};
// The two spellings need not correspond: "rateme" asks for "RATING", although the gate's answer is
// "rateme" again.
constexpr GatedButton kGatedButtons[] = {
    {"likeus", "LIKEUS"},       {"moregames", "MOREGAMES"}, {"privacy", "PRIVACY"},
    {"contactus", "CONTACTUS"}, {"rateme", "RATING"},
};

// Printable characters that are escaped all the same, because they can carry meaning in a link.
// "%" is among them, so text that is already escaped would be escaped twice: "%20" becomes
// "%2520".
constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

void nothingToOpen(std::string_view link, std::string_view settingKey) {
    tw::log("SettingController: the setting \"" + std::string(settingKey) + "\" is empty; " +
            std::string(link) + " opens nothing");
}

}  // namespace

// Percent-escapes one part of a link byte by byte, with lower-case hex digits. Letters, digits and
// marks such as "-", "_", "." and "~" stay; control characters, bytes above 126 and the reserved
// characters are escaped. Use it on single values, not on a whole link, whose ":" and "/" would be
// escaped too.
std::string SettingController::MyEscapeURL(std::string_view url) {
    static const char* hex = "0123456789abcdef";
    std::string escaped;
    // Unsigned, so that bytes from 128 up give a hex index from 8 to 15 instead of a negative one.
    for (unsigned char c : url) {
        if (c == ' ') {
            escaped += "%20";
        } else if (c < 32 || c > 126 || kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
            escaped += '%';
            // High four bits first, then the low four: "&" is 0x26 and becomes "%26".
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

void SettingController::awake() {
    defineMethod("BtnTapped", [this](const tw::Params& p) {
        auto it = p.find("arg");
        // A binding without "arg" gives an empty name, which plays the sound and does nothing
        // more.
        BtnTapped(it == p.end() ? std::string() : it->second.stringOr(""));
    });
    // Once: the engine adds these at every enable and drops them at every disable.
    listenWhileEnabled("PARENTGATERETURN", [this](const tw::Value& v) { OnParentGateReturn(v); });
}

void SettingController::start() {
    musicManager = engine().find("MusicManager");
    musicText = engine().find("MusicText");
    if (!musicManager) tw::log("SettingController: no MusicManager object; the music switch does nothing");
    if (!musicText) tw::log("SettingController: no MusicText object; the music state is not shown");
    // These two settings are read once here and kept, while the store address and the other link
    // settings are read anew for each link.
    AppName = setting("appName");
    GplayBundleId = setting("packageId");
    auto* music = musicManager ? musicManager->getComponent<MusicManager>() : nullptr;
    // Taken from the manager's stored switch, not from whether the source is playing; without a
    // manager the screen shows "Off".
    musicToggle = music && music->musicStatus;
    showMusicState();
}

void SettingController::showMusicState() {
    auto* obj = musicText.get();
    if (!obj) return;
    const std::string state = musicToggle ? "On" : "Off";
    if (auto* text = obj->getComponent<tw::UIText>()) text->setText(state);
}

// Flips the state first, then brings the label, the audio source and the manager into line with
// it. Each target may be missing on its own; the label still changes when there is no manager.
void SettingController::switchMusic() {
    auto* obj = musicManager.get();
    auto* source = obj ? obj->getComponent<tw::AudioSource>() : nullptr;
    musicToggle = !musicToggle;
    showMusicState();
    if (source) {
        if (musicToggle)
            source->play();
        else
            source->stop();
    }
    if (auto* music = obj ? obj->getComponent<MusicManager>() : nullptr) {
        // Set before saveSwitch is called, so that the manager already holds the new choice at
        // that point.
        music->musicStatus = musicToggle;
        // Stored now as well as at quit: an app the system kills gets no quit and keeps the choice.
        music->saveSwitch();
    }
}

// The button sound comes first for every name, known or not. Gated names only send a request here;
// with the gate's question switched off, the answer can arrive before the send returns.
void SettingController::BtnTapped(const std::string& btnName) {
    AudioManager::playPopButton();
    if (btnName == "music") {
        switchMusic();
        return;
    }
    for (const GatedButton& b : kGatedButtons) {
        if (b.button != btnName) continue;
        engine().dispatcher().send("PARENTGATE", std::string(b.action));
        return;
    }
    if (btnName == "close")
        engine().loadScene("MenuScreenScene");
    else if (btnName == "credits")
        engine().loadScene("CreditScreen");
}

// Returns the app's store page, or an empty string when the address or the identifier is missing,
// so that no half-built link is opened.
std::string SettingController::storeLink() const {
    const std::string store = setting("storeAddress");
    if (store.empty() || GplayBundleId.empty()) return {};
    // The identifier is escaped like the other parts: a real one ([A-Za-z0-9._]) is unchanged,
    // and a value with "&" or "#" cannot add to the store's query.
    return store + "/store/apps/details?id=" + MyEscapeURL(GplayBundleId);
}

std::string SettingController::developerLink() {
    const std::string store = setting("storeAddress");
    const std::string developer = setting("developerName");
    if (store.empty() || developer.empty()) return {};
    // The name is escaped because it may hold spaces: "A B" is sent as "A%20B".
    return store + "/store/apps/developer?id=" + MyEscapeURL(developer) + "&hl=en";
}

// Only subject and body are escaped; the address goes in as it is set. "Your Message:" becomes
// "Your%20Message%3a".
std::string SettingController::mailLink() const {
    const std::string address = setting("supportMail");
    if (address.empty()) return {};
    return "mailto:" + address + "?subject=" + MyEscapeURL("Feedback for " + AppName + " Gplay") +
           "&body=" + MyEscapeURL("Your Message:");
}

void SettingController::OnParentGateReturn(const tw::Value& data) {
    tw::log("fired PGreturn");
    // The answer may belong to another screen's request: a key such as "tdsite" matches no branch
    // and opens nothing.
    const std::string key = data.stringOr("");
    auto& urls = engine().system<tw::UrlOpener>();
    if (key == "rateme") {
        const std::string link = storeLink();
        if (link.empty())
            nothingToOpen("the store page", GplayBundleId.empty() ? "packageId" : "storeAddress");
        else
            urls.openWeb(link);
    } else if (key == "moregames") {
        const std::string link = developerLink();
        if (link.empty())
            nothingToOpen("the maker's store page",
                          setting("storeAddress").empty() ? "storeAddress" : "developerName");
        else
            urls.openWeb(link);
    } else if (key == "privacy" || key == "likeus") {
        // Both pages are plain settings used unchanged, so one branch serves them and only the
        // setting's key differs.
        const char* settingKey = key == "privacy" ? "privacyPage" : "socialPage";
        const std::string link = setting(settingKey);
        if (link.empty())
            nothingToOpen(key == "privacy" ? "the privacy page" : "the social page", settingKey);
        else
            urls.openWeb(link);
    } else if (key == "contactus") {
        const std::string link = mailLink();
        if (link.empty())
            nothingToOpen("the feedback mail", "supportMail");
        else
            urls.openMail(link);
    }
}

}  // namespace tapwise
