/*
 * Builds the cross-promotion canvas and connects it to its CanvasCrossPromo component. The
 * component is made first, because every button's callback needs it; the ready button, the panel
 * and its pictures follow, and their pointers are stored in the component's fields. Presses travel
 * back the same way: the ready button calls startShowing, the close button OnDestroyClose, and the
 * headline, download button and tiles call pressBtnLink with their own number.
 */
#include "scenes/cross_promo_panel.hpp"

#include "ads/canvas_cross_promo.hpp"
#include "engine/render/ui.hpp"
#include "scenes/parent_panels.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise::promokit {

using namespace parentkit;

namespace {

/** Above the rating pop-up (30), below the gate (40): a store link asks the gate over the panel. */
constexpr int kPromoOrder = 35;
// An alpha of 170 out of 255 is about two thirds opaque, so the screen stays faintly visible
// behind the panel.
const tw::Color kDim = tw::Color::bytes(20, 24, 48, 170);

// Wraps an action on the component as a button callback. It keeps a handle instead of the raw
// pointer and looks it up at each press, so a press after the component is gone does nothing.
template <class F>
std::function<void()> call(CanvasCrossPromo* promo, F f) {
    return [h = tw::Handle<CanvasCrossPromo>(promo), f] {
        if (auto* p = h.get()) f(*p);
    };
}

// The number is captured by value, so each button keeps the one it was built with, even when it is
// made in a loop.
std::function<void()> link(CanvasCrossPromo* promo, int num) {
    return call(promo, [num](CanvasCrossPromo& p) { p.pressBtnLink(num); });
}

tw::UIImage* imageOf(tw::GameObject* obj) {
    return obj->getComponent<tw::UIImage>();
}

}  // namespace

CanvasCrossPromo* addCrossPromo(tw::Engine& e, std::string url, std::string appId) {
    auto* root = scenekit::addWorldCanvas(e, "CrossPromo", kPromoOrder);
    auto* promo = root->addComponent<CanvasCrossPromo>();
    promo->url = std::move(url);
    promo->AppID = std::move(appId);

    // The ready button, on the grass below the settings.
    auto* ready = uiButton(e, "CrossPromoButton", root, "sprites/arithmetic/menu-button", {340, 96},
                           {0, -300}, call(promo, [](CanvasCrossPromo& p) { p.startShowing(); }));
    // The icon lies on the button, so it must not catch rays, or it would take the presses meant
    // for the button.
    uiImage(e, "Icon", ready, "sprites/parent/icon-more-apps", {64, 64}, {-120, 2})
        ->getComponent<tw::UIImage>()
        ->raycastTarget = false;
    uiText(e, "Text", ready, "Our other apps", 32, {240, 50}, {34, 4}, tw::Color::white());
    promo->btnReady = ready;

    // The panel: every picture on it comes from the download; it takes the presses that miss its buttons.
    auto* panel = addModalPanel(e, "CrossPromoCanvas", root, kDim);
    promo->CrossPromoCanvas = panel;

    promo->Background = imageOf(uiImage(e, "PromoBackground", panel, "", {940, 700}, {0, 0}));
    promo->Header = imageOf(uiImage(e, "PromoHeader", panel, "", {940, 110}, {0, 295}));
    promo->closebtn = imageOf(uiButton(e, "PromoClose", panel, "", {80, 80}, {420, 295},
                                       call(promo, [](CanvasCrossPromo& p) { p.OnDestroyClose(); })));
    promo->MainHeadline =
        imageOf(uiButton(e, "PromoHeadline", panel, "", {560, 200}, {-150, 135}, link(promo, 4)));
    promo->MainDownLoadBtn =
        imageOf(uiButton(e, "PromoDownload", panel, "", {240, 90}, {300, 135}, link(promo, 4)));
    promo->WhiteLine = imageOf(uiImage(e, "PromoStrip", panel, "", {900, 56}, {0, 0}));
    promo->WhiteLineText = imageOf(uiImage(e, "PromoStripTitle", panel, "", {360, 44}, {0, 0}));
    promo->WhiteLineText->raycastTarget = false;

    for (int i = 0; i < CanvasCrossPromo::kTiles; ++i) {
        const auto tile = static_cast<size_t>(i);
        // Two rows of six: tile 0 stands at (-375, -105), tile 5 at (375, -105) and tile 7 at
        // (-225, -253). Steps of 150 leave 10 between the 140-wide tiles. There is no third row: a
        // tile 12 would land on tile 6.
        const tw::Vec2 at{static_cast<float>(-375 + 150 * (i % 6)), i < 6 ? -105.f : -253.f};
        auto* bg =
            uiButton(e, "PromoTile" + std::to_string(i), panel, "", {140, 140}, at, link(promo, 9 + 2 * i));
        auto* icon = uiImage(e, "Icon", bg, "", {96, 96}, {0, 14});
        icon->getComponent<tw::UIImage>()->raycastTarget = false;
        auto* name = uiText(e, "Name", bg, "", 20, {136, 28}, {0, -52}, scenekit::kInk);
        name->alignment = tw::TextAlign::Center;
        // The three arrays share one index, so entry i of each belongs to the same tile.
        promo->Iconbg[tile] = imageOf(bg);
        promo->Icon[tile] = imageOf(icon);
        promo->IconName[tile] = name;
    }
    return promo;
}

}  // namespace tapwise::promokit
