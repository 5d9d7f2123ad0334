// The sticker screen: a page to put stickers on, a tray with four new ones
// drawn at every visit, the stickers put on the page at earlier visits, and a
// way back to the progress screen. Its camera looks at the origin: the
// controller's places and the stored positions are world points around it.
//
// A sticker let go on the page is stored at once (with the preference list)
// and sticks there, so it is on the page again next time; one let go
// elsewhere stays on offer. The player record keeper sits here too; nothing
// on the screen uses it.
#include "app/touch_controller.hpp"
#include "parent/key_settings.hpp"
#include "parent/sticker_controller.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/sticker_templates.hpp"

namespace tapwise {

using namespace scenekit;

namespace {

// The page sprite, in world units around the origin (960 x 545 px at 100 px a unit).
constexpr tw::Vec2 kPageMin{-4.8f, -2.6f}, kPageMax{4.8f, 2.85f};
// The page as drawn on it (the blue-edged card of sprites/stickers/board): 6 px in from either side,
// 4 px from the top and 11 px from the bottom, where only its shadow is, with 34 px round corners.
// Stickers are kept when let go on that, and only on that.
constexpr tw::Vec2 kDrawnPageMin{kPageMin.x + 0.06f, kPageMin.y + 0.11f};
constexpr tw::Vec2 kDrawnPageMax{kPageMax.x - 0.06f, kPageMax.y - 0.04f};
constexpr float kDrawnPageCorner = 0.34f;

}  // namespace

void buildStickerScene(tw::Engine& e) {
    auto* camera = e.createObject("Main Camera");
    camera->transform().setPosition({0.f, 0.f, -10.f});
    camera->addComponent<tw::Camera>()->orthographicSize = 3.84f;

    addSprite(e, "Background", "sprites/board/background", {0.f, 0.f, 0.f}, -10);
    addSprite(e, "Page", "sprites/stickers/board",
              {(kPageMin.x + kPageMax.x) / 2, (kPageMin.y + kPageMax.y) / 2, 0.f}, -6);
    // The tray's four places lie under the controller's four choices.
    addSprite(e, "Tray", "sprites/stickers/tray", {1.25f, -3.3f, 0.f}, -5);
    addText(e, "Heading", "My stickers", {0.f, 3.36f, 0.f}, 4.6f, kInk, 1);
    addSprite(e, "HintCard", "sprites/stickers/hint-card", {-3.88f, -3.27f, 0.f}, -4);
    addText(e, "Hint", "Drag a sticker", {-3.88f, -3.1f, 0.f}, 2.5f, kInk, 1);
    addText(e, "Hint2", "onto the page", {-3.88f, -3.46f, 0.f}, 2.5f, kInk, 1);

    auto* back = addButton(e, "BackButton", "sprites/parent/back", {-4.55f, 3.3f, 0.f}, 2, "changeScene",
                           "ProgressScene", 0.7f);
    back->addComponent<TouchController>();

    auto* controller = e.createObject("StickerController")->addComponent<StickerController>();
    controller->stickerObjects = stickerkit::images();
    controller->stickerTemplate = stickerkit::stickerTemplate();
    controller->storeReleases = true;
    controller->boardMin = kDrawnPageMin;
    controller->boardMax = kDrawnPageMax;
    controller->boardCornerRadius = kDrawnPageCorner;

    e.createObject("KeySettings")->addComponent<KeySettings>();
}

}  // namespace tapwise
