// The settings screen: music on or off, the outside links (each behind the
// parental gate), the rating pop-up, the maker's other apps (once their
// pictures have loaded), and the ways to the credits, progress and title
// screens.
#include "app/app_settings.hpp"
#include "app/touch_controller.hpp"
#include "engine/render/ui.hpp"
#include "parent/parent_lock.hpp"
#include "parent/rate_popup.hpp"
#include "parent/rate_us_button.hpp"
#include "parent/setting_controller.hpp"
#include "scenes/cross_promo_panel.hpp"
#include "scenes/parent_panels.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;
using namespace parentkit;

namespace {

struct SettingButton {
    const char* name;
    const char* icon;
    const char* label;
    const char* key;  // BtnTapped's key
};

// Three columns of three rows, like the category screen.
constexpr float kColumns[3] = {1.82f, 5.12f, 8.42f};
constexpr float kRows[3] = {5.6f, 4.3f, 3.0f};
// The music button's label above its centre and its "On"/"Off" below, both inside its face.
constexpr float kMusicLabelRise = 0.22f;
constexpr float kMusicStateDrop = 0.18f;

constexpr SettingButton kButtons[] = {
    {"MusicButton", "music", "Music", "music"},
    {"RateMeButton", "rate", "Rate us", "rateme"},
    {"MoreGamesButton", "more-apps", "More apps", "moregames"},
    {"LikeUsButton", "like", "Follow us", "likeus"},
    {"PrivacyButton", "privacy", "Privacy", "privacy"},
    {"ContactUsButton", "mail", "Feedback", "contactus"},
};

}  // namespace

void buildSettingScreen(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    addText(e, "Heading", "Settings", {5.12f, 7.05f, 0.f}, 5.f, kInk, 1);

    auto* controllerObj = e.createObject("SettingController");
    controllerObj->addComponent<SettingController>();

    addButton(e, "CloseButton", "sprites/ui/home", {0.65f, 7.05f, 0.f}, 2, "BtnTapped", "close", 0.8f)
        ->getComponent<TapBinding>()
        ->setTarget(controllerObj);

    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const SettingButton& b = kButtons[i];
        auto* button = addWideButton(e, b.name, b.icon, b.label, {kColumns[i % 3], kRows[i / 3], 0.f},
                                     "BtnTapped", b.key, controllerObj);
        // The music label moves up to leave room for "On" or "Off" below it, inside the button's face.
        if (std::string_view(b.key) == "music")
            button->transform().find("Label")->setLocalPosition({0.5f, kMusicLabelRise, 0.f});
    }
    auto* stars = addWideButton(e, "StarsButton", "stars", "Your rating", {kColumns[0], kRows[2], 0.f},
                                "askForRating", {}, nullptr);
    stars->addComponent<RateUsButton>();
    auto* stats = addWideButton(e, "StatsButton", "stats", "Progress", {kColumns[1], kRows[2], 0.f},
                                "changeScene", "ProgressScene", nullptr);
    stats->addComponent<TouchController>();
    addWideButton(e, "CreditsButton", "credits", "Credits", {kColumns[2], kRows[2], 0.f}, "BtnTapped",
                  "credits", controllerObj);

    addText(e, "Hint", "Links open only after a grown-up answers a question.", {5.12f, 1.85f, 0.f}, 2.6f,
            kInk, 1);

    // "On" or "Off" under the music button's label, on the screen's interface.
    auto* canvas = addWorldCanvas(e, "Canvas", 5);
    auto* musicText =
        uiText(e, "MusicText", canvas, "On", 26, {150, 32},
               {(kColumns[0] + 0.5f - kCentre.x) * 100.f, (kRows[0] - kMusicStateDrop - kCentre.y) * 100.f},
               tw::Color::bytes(255, 241, 118));
    musicText->alignment = tw::TextAlign::Center;

    // The rating pop-up and the maker's other apps sit below the gate, which they rely on for their links.
    addRatePopup(e);
    promokit::addCrossPromo(e, setting("crossPromoUrl"), setting("crossPromoAppId"));
    addParentGate(e);
}

}  // namespace tapwise
