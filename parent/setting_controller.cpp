/*
 * Handles a tap on an outside link in two separate steps. BtnTapped finds the key in kGatedButtons
 * and asks the parental gate, then returns without opening anything; the link opens when
 * "PARENTGATERETURN" brings a key back to OnParentGateReturn, which looks it up in the same table.
 * No pending link is remembered between the two steps, so the key in the answer alone decides what
 * opens. The music switch and the scene changes bypass the gate.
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
#include "parent/outside_links.hpp"

namespace tapwise {
namespace {

struct GatedButton {
    std::string_view button;
    std::string_view action;
};
// A new outside link needs a row here, because both the tap and the gate's answer are matched
// against the button column. The action is not always the key in capitals: "rateme" goes with
// "RATING".
constexpr GatedButton kGatedButtons[] = {
    {"likeus", "LIKEUS"},       {"moregames", "MOREGAMES"}, {"privacy", "PRIVACY"},
    {"contactus", "CONTACTUS"}, {"rateme", "RATING"},
};

// The percent sign is in the set, so text that is already escaped is escaped again: "%20" becomes
// "%2520". Pass each part in raw, once.
constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

}  // namespace

std::string SettingController::MyEscapeURL(std::string_view url) {
    static const char* hex = "0123456789abcdef";
    std::string escaped;
    // The bytes must be unsigned: as a negative char, a UTF-8 byte would give a negative index
    // into hex. Byte 0xC3 gives 12 and 3, hence "%c3".
    for (unsigned char c : url) {
        if (c == ' ') {
            escaped += "%20";
        } else if (c < 32 || c > 126 || kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
            escaped += '%';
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
    AppName = setting("appName");
    GplayBundleId = setting("packageId");
    auto* music = musicManager ? musicManager->getComponent<MusicManager>() : nullptr;
    // Without a MusicManager component the screen starts with the switch off.
    musicToggle = music && music->musicStatus;
    showMusicState();
}

void SettingController::showMusicState() {
    auto* obj = musicText.get();
    if (!obj) return;
    const std::string state = musicToggle ? "On" : "Off";
    if (auto* text = obj->getComponent<tw::UIText>()) text->setText(state);
}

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
        music->musicStatus = musicToggle;
        // Stored now as well as at quit: an app the system kills gets no quit and keeps the choice.
        music->saveSwitch();
    }
}

void SettingController::BtnTapped(const std::string& btnName) {
    AudioManager::playPopButton();
    if (btnName == "music") {
        switchMusic();
        return;
    }
    for (const GatedButton& b : kGatedButtons) {
        if (b.button != btnName) continue;
        // A link that would open nothing asks no gate: the grown-up would answer it for nothing.
        askGateForLink(engine(), b.action, b.button);
        return;
    }
    if (btnName == "close")
        engine().loadScene("MenuScreenScene");
    else if (btnName == "credits")
        engine().loadScene("CreditScreen");
}

void SettingController::OnParentGateReturn(const tw::Value& data) {
    tw::log("fired PGreturn");
    const std::string key = data.stringOr("");
    for (const GatedButton& b : kGatedButtons) {
        // The key has to match a row before outsideLink sees it, so an answer with an unlisted key
        // opens nothing.
        if (b.button != key) continue;
        openOutsideLink(engine(), outsideLink(key));
        return;
    }
}

}  // namespace tapwise
