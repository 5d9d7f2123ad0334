#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The stats screen: a panel with three tabs ("Summary", "Detailed Report",
 * "Action"), each showing one view of scene content. The component switches
 * the views, lays the highlight marker over the chosen tab, slides the panel
 * in, and leads back to the title. An object missing from the scene is
 * logged when the screen starts and skipped wherever it would be used.
 */
class StatsContoller : public tw::Component {
  public:
    /** The tab buttons "summaryBtn", "ActionBtn" and "detailedReportBtn". */
    tw::Handle<tw::GameObject> statsCanvas, actionCanvas, detaildCanvas;
    /** "summaryBlueBtn": the marker over the chosen tab; its first interface text shows the tab's title. */
    tw::Handle<tw::GameObject> blueBtn;
    /** The views "SummaryView", "DetaildView" and "ActionView". */
    tw::Handle<tw::GameObject> summaryViews, DetailViews, ActiveView;
    /** "statsPanel": the panel that slides in. */
    tw::Handle<tw::GameObject> statsPanel;

    /** Declares TapButton (integer "arg"), statsScreenBtn and homeBtn for the scene's bindings. */
    void awake() override;
    /** Finds the eight objects; shows "SummaryView" and hides the other two. */
    void start() override;

    /** A tab (1 summary, 2 detailed report, 3 action): the marker's title and place, then the views. */
    void TapButton(int num);
    /** Shows the summary, puts the panel at (331, -170, 0) and slides it to y 170 over 1 s after 0.5 s. */
    void statsScreenBtn();
    /** Loads "MenuScreenScene", with no sound. */
    void homeBtn();

  private:
    void showViews(bool summary, bool detailed, bool action);
};

}  // namespace tapwise
