// The credits screen: who made the app and with what, the way back to the
// settings, the maker's site behind the parental gate, and an info strip that
// slides in from below.
#include <string>
#include <vector>

#include "app/app_settings.hpp"
#include "engine/input/collider.hpp"
#include "parent/credit_close.hpp"
#include "parent/credit_controller.hpp"
#include "parent/info_script.hpp"
#include "parent/parent_lock.hpp"
#include "scenes/parent_panels.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;
using namespace parentkit;

namespace {

/** The card's lines; the app's name is a setting. */
std::vector<std::string> creditLines(const std::string& name) {
    return {
        name + ": learning games for young children",
        "Games, pictures and sounds by the " + name + " makers",
        "Spoken by flite \xc2\xb7 Letters in Andika by SIL",
        "Built with SDL 2 and nlohmann/json",
    };
}

// The info strip's centre when shown (its picture is 1.7 units tall, the strip drawn 0.77 above and below).
constexpr float kStripY = 2.74f;

}  // namespace

void buildCreditScreen(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    addText(e, "Heading", "Credits", {5.12f, 7.05f, 0.f}, 5.f, kInk, 1);

    auto* controllerObj = e.createObject("CreditController");
    controllerObj->addComponent<CreditController>();

    addButton(e, "BackButton", "sprites/parent/back", {0.65f, 7.05f, 0.f}, 2, "creditEvent", 1, 0.8f)
        ->getComponent<TapBinding>()
        ->setTarget(controllerObj);

    // The card: a tap on it only sounds; the maker's name on it asks the gate for the maker's site.
    auto* card = addSprite(e, "CreditCard", "sprites/parent/credits-card", {5.12f, 4.1f, 0.f}, 1);
    card->addComponent<tw::BoxCollider2D>();
    card->addComponent<CreditClose>()->tapped = "close";
    const std::string name = displayName();
    float y = 1.35f;
    for (const std::string& line : creditLines(name)) {
        auto* text = addText(e, "CreditLine", line, {0.f, y, 0.f}, 2.8f, kInk, 2, card);
        text->rectSize = {7.2f, 0.5f};
        text->autoSize = true;
        y -= 0.55f;
    }
    auto* maker = addText(e, "MakerName", "Visit the " + name + " makers", {0.f, -1.05f, -0.1f}, 3.2f,
                          tw::Color::bytes(230, 81, 0), 2, card);
    auto* makerTap = maker->gameObject().addComponent<tw::BoxCollider2D>();
    makerTap->size = {4.6f, 0.5f};
    maker->gameObject().addComponent<CreditClose>()->tapped = "tandrel";

    addWideButton(e, "WebsiteButton", "web", "Our web site", {3.3f, 1.3f, 0.f}, "creditEvent", 2,
                  controllerObj);
    auto* info =
        addButton(e, "InfoButton", "sprites/parent/info", {6.9f, 1.3f, 0.f}, 2, "tapSettings", "info", 0.9f);
    info->addComponent<InfoScript>();

    // The info strip, out of view below the screen until the info button slides its group up to y 0,
    // where it covers the card's lower part, from just below the last credit line (cut through no text
    // line) to the card's bottom edge, and takes the taps that would reach the card under it.
    auto* group = e.createObject("settingGroup");
    group->transform().setPosition({5.12f, -8.f, 0.f});
    auto* strip = addSprite(e, "InfoStrip", "sprites/parent/info-strip", {0.f, kStripY, 0.f}, 20, group);
    strip->addComponent<tw::BoxCollider2D>();
    auto* infoText = addText(e, "InfoText",
                             "Music, the links and the rating are on the settings screen.\n"
                             "Every link waits for a grown-up to answer a question.",
                             {0.f, kStripY + 0.05f, 0.f}, 2.6f, kInk, 21, group);
    infoText->rectSize = {8.2f, 1.2f};
    infoText->autoSize = true;

    addParentGate(e);
}

}  // namespace tapwise
