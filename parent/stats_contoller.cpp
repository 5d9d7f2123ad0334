/*
 * Turns taps on the stats screen into changes of what is visible. The bindings reach the methods
 * declared in awake, start fills the object handles, and every later change goes through those
 * handles. Each handle is tested at its use, so a missing object drops only its own part of a
 * change.
 */
#include "parent/stats_contoller.hpp"

#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/render/ui.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {
namespace {

void setShown(const tw::Handle<tw::GameObject>& obj, bool on) {
    if (auto* o = obj.get()) o->setActive(on);
}

}  // namespace

void StatsContoller::awake() {
    // A call without "arg" becomes tab 0, which TapButton ignores.
    defineMethod("TapButton", [this](const tw::Params& p) {
        auto it = p.find("arg");
        TapButton(it == p.end() ? 0 : it->second.intOr(0));
    });
    defineMethod("statsScreenBtn", [this](const tw::Params&) { statsScreenBtn(); });
    defineMethod("homeBtn", [this](const tw::Params&) { homeBtn(); });
}

void StatsContoller::start() {
    // Each row ties a handle member to the name it is looked up by, so a further object needs its
    // member and one row here.
    const struct {
        tw::Handle<tw::GameObject>* field;
        std::string_view name;
    } wanted[] = {
        {&statsCanvas, "summaryBtn"}, {&actionCanvas, "ActionBtn"},   {&detaildCanvas, "detailedReportBtn"},
        {&blueBtn, "summaryBlueBtn"}, {&summaryViews, "SummaryView"}, {&DetailViews, "DetaildView"},
        {&ActiveView, "ActionView"},  {&statsPanel, "statsPanel"},
    };
    for (const auto& w : wanted) {
        *w.field = engine().find(w.name);
        if (!*w.field) tw::log("StatsContoller: no object named " + std::string(w.name) + "; it is skipped");
    }
    showViews(true, false, false);
}

void StatsContoller::showViews(bool summary, bool detailed, bool action) {
    setShown(summaryViews, summary);
    setShown(DetailViews, detailed);
    setShown(ActiveView, action);
}

void StatsContoller::TapButton(int num) {
    const char* title = nullptr;
    tw::GameObject* tab = nullptr;
    switch (num) {
        case 1:
            title = "Summary";
            tab = statsCanvas.get();
            break;
        case 2:
            title = "Detailed Report";
            tab = detaildCanvas.get();
            break;
        case 3:
            title = "Action";
            tab = actionCanvas.get();
            break;
        // Returns before the marker or a view is touched, so an unknown number leaves the current
        // tab as it is.
        default:
            return;
    }
    if (auto* marker = blueBtn.get()) {
        if (auto* text = marker->getComponentInChildren<tw::UIText>(true)) text->setText(title);
        if (tab) marker->transform().setPosition(tab->transform().position());
    }
    // At most one of the three is true: tab 2 gives false, true, false.
    showViews(num == 1, num == 2, num == 3);
}

void StatsContoller::statsScreenBtn() {
    setShown(summaryViews, false);
    setShown(summaryViews, true);
    setShown(DetailViews, false);
    setShown(ActiveView, false);
    auto* panel = statsPanel.get();
    if (!panel) return;
    // Placed at once, ahead of the delayed slide, so a repeated call starts from y -170 again and
    // not from where the panel stopped.
    panel->transform().setPosition({331.f, -170.f, 0.f});
    tw::Tween::moveTo(panel, tw::TweenArgs{}.withY(170.f).withTime(1.f).withDelay(0.5f));
}

void StatsContoller::homeBtn() {
    engine().loadScene("MenuScreenScene");
}

}  // namespace tapwise
