// The progress screen: a word of praise, a way back to the categories and to
// the title, the way to the sticker screen, and the stats panel with its
// three tabs, which slides in from below when "How it works" is tapped. The
// panel's texts are our own short notes on how the games teach; nothing is
// counted or tracked.
#include "app/touch_controller.hpp"
#include "engine/render/ui.hpp"
#include "parent/stats_contoller.hpp"
#include "scenes/parent_panels.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;
using namespace parentkit;

namespace {

struct Tab {
    const char* button;
    const char* title;
    int number;
    float x;  // pixels from the panel's centre
};
constexpr Tab kTabs[] = {
    {"summaryBtn", "Summary", 1, -195.f},
    {"detailedReportBtn", "Detailed Report", 2, 0.f},
    {"ActionBtn", "Action", 3, 195.f},
};
constexpr float kTabY = 110.f;

struct View {
    const char* name;
    const char* text;
};
constexpr View kViews[] = {
    {"SummaryView",
     "Twelve kinds of questions: numbers, money, time, words and grammar. Each question is short, "
     "and the next one follows by itself."},
    {"DetaildView",
     "Every question is spoken aloud and shown as text. A right answer earns a sound, confetti and a "
     "happy mascot; after a wrong tap the child simply tries again."},
    {"ActionView",
     "Play a few questions together each day and talk about the answers. Play All mixes every "
     "category once a child knows them."},
};

}  // namespace

void buildProgressScene(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    addText(e, "Heading", "Great work!", {5.12f, 6.75f, 0.f}, 7.f, kInk, 1);
    addText(e, "Subtitle", "Ready for more?", {5.12f, 5.85f, 0.f}, 4.f, kInk, 1);

    auto* controllerObj = e.createObject("StatsController");
    auto* stats = controllerObj->addComponent<StatsContoller>();

    auto* home = addButton(e, "HomeButton", "sprites/ui/home", {0.65f, 7.05f, 0.f}, 2, "homeBtn", {}, 0.8f);
    home->getComponent<TapBinding>()->setTarget(controllerObj);
    auto* back = addButton(e, "BackButton", "sprites/ui/play", {8.45f, 3.0f, 0.f}, 2, "changeScene",
                           "LevelScreenScene", 0.55f);
    back->addComponent<TouchController>();
    addText(e, "BackLabel", "More games", {8.45f, 2.05f, 0.f}, 3.f, kInk, 1);
    addWideButton(e, "StatsButton", "stats", "How it works", {8.45f, 4.75f, 0.f}, "statsScreenBtn", {},
                  controllerObj);
    addWideButton(e, "StickersButton", "stickers", "Stickers", {1.82f, 4.75f, 0.f}, "changeScene",
                  "StickerScene", nullptr)
        ->addComponent<TouchController>();

    // The stats panel on a screen canvas whose object sits at the reference centre, so its
    // children's world positions read as canvas pixels from the bottom-left corner.
    auto* canvasObj = e.createObject("StatsCanvas");
    canvasObj->transform().setPosition({512.f, 384.f, 0.f});
    canvasObj->addComponent<tw::Canvas>()->sortingOrder = 10;
    auto* panel = uiImage(e, "statsPanel", canvasObj, "sprites/parent/stats-panel", {600, 320}, {0, 0});
    panel->transform().setPosition({331.f, -170.f, 0.f});  // below the screen until it slides in

    for (const Tab& t : kTabs) {
        auto* tab = uiButton(e, t.button, panel, "sprites/parent/tab", {180, 64}, {t.x, kTabY}, {});
        tab->getComponent<tw::UIButton>()->bind(
            [h = tw::Handle<StatsContoller>(stats)](int n) {
                if (auto* s = h.get()) s->TapButton(n);
            },
            t.number);
        uiText(e, "Text", tab, t.title, 22, {170, 40}, {0, 0}, tw::Color::bytes(21, 101, 192))->wrap = false;
    }
    auto* marker =
        uiImage(e, "summaryBlueBtn", panel, "sprites/parent/tab-marker", {180, 64}, {kTabs[0].x, kTabY});
    marker->getComponent<tw::UIImage>()->raycastTarget = false;
    uiText(e, "Text", marker, kTabs[0].title, 22, {170, 40}, {0, 0}, tw::Color::white())->wrap = false;

    for (const View& v : kViews) {
        auto* view = uiObject(e, v.name, panel, {540, 170}, {0, -25});
        uiText(e, "Text", view, v.text, 24, {540, 170}, {0, 0}, kInk)->alignment = tw::TextAlign::Left;
    }
}

}  // namespace tapwise
