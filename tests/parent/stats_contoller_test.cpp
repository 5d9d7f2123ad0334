// The stats screen's tabs: the marker's title and place, one view at a time,
// and objects missing from the scene logged and skipped.
#include "parent/stats_contoller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/render/ui.hpp"

namespace {

using tapwise::StatsContoller;

// Builds a small stats scene by name in a headless engine and checks how StatsContoller ties tab
// presses to the marker and the views. build() creates the scene objects first and the controller
// last, then runs a frame, after which the tests press tabs through the controller's own methods.
// The helpers title() and views() read the result back from the scene and from the controller's
// view handles. Both tests share the runner and controller pointer that build() replaces, so it
// must run before any helper.
class StatsTest : public ::testing::Test {
  protected:
    void build(const std::string& leaveOut = "") {
        run = std::make_unique<tw::HeadlessRunner>();
        auto* panel = make("statsPanel", nullptr, {0, 0, 0}, leaveOut);
        // The buttons and views still need a parent when the panel itself is left out, so a plain
        // object stands in and a single name is missing at a time.
        auto* parent = panel ? panel : run->engine().createObject("Holder");
        make("summaryBtn", parent, {-2, 1, 0}, leaveOut);
        make("detailedReportBtn", parent, {0, 1, 0}, leaveOut);
        make("ActionBtn", parent, {2, 1, 0}, leaveOut);
        // The title label is a child of the marker, so leaving the marker out removes the label
        // too.
        if (auto* marker = make("summaryBlueBtn", parent, {-2, 1, 0}, leaveOut)) {
            auto* label = run->engine().createObject("Text", marker);
            label->addComponent<tw::UIText>()->text = "Summary";
        }
        make("SummaryView", parent, {0, 0, 0}, leaveOut);
        make("DetaildView", parent, {0, 0, 0}, leaveOut);
        make("ActionView", parent, {0, 0, 0}, leaveOut);
        stats = run->engine().createObject("StatsController")->addComponent<StatsContoller>();
        run->frames(1);
    }
    tw::GameObject* make(const std::string& name, tw::GameObject* parent, tw::Vec3 at,
                         const std::string& leaveOut) {
        if (name == leaveOut) return nullptr;
        auto* o = run->engine().createObject(name, parent);
        o->transform().setPosition(at);
        return o;
    }
    // Needs the marker in the scene: with "summaryBlueBtn" left out the lookup gives nothing to
    // read a label from.
    std::string title() { return find("summaryBlueBtn")->getComponentInChildren<tw::UIText>(true)->text; }
    /** Which views show: "S", "D", "A" in that order. */
    std::string views() {
        std::string s;
        // A view that is missing or inactive adds no letter, so two views showing at once would
        // read "SD", for example, and fail a one-letter comparison.
        for (auto [view, letter] :
             {std::pair{&stats->summaryViews, 'S'}, {&stats->DetailViews, 'D'}, {&stats->ActiveView, 'A'}})
            if (auto* v = view->get(); v && v->activeSelf()) s += letter;
        return s;
    }
    tw::GameObject* find(const std::string& name) { return run->find(name); }

    std::unique_ptr<tw::HeadlessRunner> run;
    StatsContoller* stats = nullptr;
};

TEST_F(StatsTest, EachTabTitlesTheMarkerMovesItAndShowsOnlyItsView) {
    build();
    EXPECT_EQ(views(), "S") << "the summary at start";
    struct Case {
        int tab;
        const char* title;
        const char* onto;
        const char* shown;
    };
    // The order matters because the rows share one scene: tab 1 brings the summary back, and tabs
    // 0 and 4 must then leave that state as it is.
    const Case cases[] = {
        {2, "Detailed Report", "detailedReportBtn", "D"},
        {3, "Action", "ActionBtn", "A"},
        {1, "Summary", "summaryBtn", "S"},
        {0, "Summary", "summaryBtn", "S"},  // nothing changes
        {4, "Summary", "summaryBtn", "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        stats->TapButton(c.tab);
        EXPECT_EQ(title(), c.title);
        const tw::Vec3 marker = stats->blueBtn->transform().position();
        const tw::Vec3 tab = find(c.onto)->transform().position();
        EXPECT_FLOAT_EQ(marker.x, tab.x);
        EXPECT_FLOAT_EQ(marker.y, tab.y);
        EXPECT_FLOAT_EQ(marker.z, tab.z);
        EXPECT_EQ(views(), c.shown);
    }
    // Opening the panel shows the summary again and leaves the marker alone.
    stats->TapButton(3);
    stats->statsScreenBtn();
    EXPECT_EQ(views(), "S");
    EXPECT_EQ(title(), "Action");
    EXPECT_FLOAT_EQ(stats->blueBtn->transform().localPosition().x, 2.f) << "still over the action tab";
}

TEST_F(StatsTest, AnObjectMissingFromTheSceneIsLoggedAndSkipped) {
    for (const char* missing : {"statsPanel", "summaryBlueBtn", "DetaildView", "ActionBtn"}) {
        SCOPED_TRACE(missing);
        build(missing);
        EXPECT_TRUE(run->logs().contains(std::string("StatsContoller: no object named ") + missing));
        // Tab 3 comes last, so the title must end as "Action" even in the round where "ActionBtn"
        // itself is missing.
        for (int tab : {1, 2, 3}) stats->TapButton(tab);
        stats->statsScreenBtn();
        run->advance(2.0);
        if (std::string(missing) != "summaryBlueBtn") {
            EXPECT_EQ(title(), "Action");
        }
    }
}

}  // namespace
