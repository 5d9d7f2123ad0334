/*
 * Plays the part of an ad network inside the engine, journaling the calls made to it and the
 * reports it sends back. Reports wait in a queue and at most one ad is shown at a time;
 * onFrameBegin() drives both, ending a show whose time is up before it delivers the reports that
 * are due. A report posted by a close handler therefore still waits for a later frame.
 */
#include "engine/adnet/ad_network.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"

namespace tw::adnet {
namespace {
// Slack for engine time that adds up to a hair less than a due time, which would otherwise cost
// one more frame.
constexpr double kEpsilon = 1e-6;
}

std::string_view toString(PlacementState s) {
    switch (s) {
        case PlacementState::Idle:
            return "idle";
        case PlacementState::Loading:
            return "loading";
        case PlacementState::Loaded:
            return "loaded";
        case PlacementState::Showing:
            return "showing";
    }
    return "idle";
}

AdNetwork::AdNetwork(Engine& e, std::string name) : engine_(e), name_(std::move(name)) {
    scripts_[static_cast<int>(AdFormat::Video)].autoClose = 5.0;
}

AdNetwork::~AdNetwork() = default;

void AdNetwork::record(std::string call, std::string target, std::map<std::string, std::string> extras) {
    calls_.push_back(AdCall{std::move(call), std::move(target), std::move(extras), engine_.time()});
}

std::vector<AdCall> AdNetwork::calls(std::string_view call) const {
    std::vector<AdCall> out;
    for (const auto& c : calls_)
        if (c.call == call) out.push_back(c);
    return out;
}

std::vector<AdReport> AdNetwork::reports(std::string_view report) const {
    std::vector<AdReport> out;
    for (const auto& r : reports_)
        if (r.report == report) out.push_back(r);
    return out;
}

// Clears only the history: queued reports are still delivered later and then journaled anew.
void AdNetwork::clearJournal() {
    calls_.clear();
    reports_.clear();
}

void AdNetwork::post(std::weak_ptr<const void> owner, double delay, std::string report, std::string target,
                     std::function<void()> deliver) {
    Pending p;
    p.due = engine_.time() + std::max(delay, 0.0);
    // Even with no delay a report waits for the next frame, so the caller finishes before its
    // handler runs: posted in frame 10, it is delivered in frame 11 at the earliest.
    p.notBeforeFrame = engine_.frameCount() + 1;
    p.owner = std::move(owner);
    p.report = std::move(report);
    p.target = std::move(target);
    p.deliver = std::move(deliver);
    pending_.push_back(std::move(p));
}

void AdNetwork::cancelReports(const void* owner) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [owner](const Pending& p) {
                                      // Reports whose owner is already gone are dropped along with
                                      // those of the given owner.
                                      auto o = p.owner.lock();
                                      return !o || o.get() == owner;
                                  }),
                   pending_.end());
}

// Reads and clears the flag in one step, so one armed failure fails a single show.
bool AdNetwork::takeShowFailure() {
    return std::exchange(failNextShow_, false);
}

bool AdNetwork::openShow(Show show) {
    if (showing() || placeholders().panelOpen()) return false;
    const auto& s = scripts_[static_cast<int>(show.format)];
    AdPlaceholders::Panel panel;
    panel.detail = std::move(show.detail);
    panel.closeButton = show.closeButton || !s.autoClose;  // never an ad with no way out
    panel.onClose = [this] { endShow(CloseReason::Button); };
    panel.onTap = std::move(show.onTap);
    const int id = placeholders().openPanel(std::move(panel));
    // An id of 0 means no panel was opened; returning before shown_ is filled leaves no
    // half-started show behind.
    if (id == 0) return false;
    shown_.panel = id;
    shown_.target = std::move(show.target);
    shown_.format = show.format;
    shown_.onClose = std::move(show.onClose);
    // -1 stands for no timer. A negative autoClose counts as 0 and ends the show at the next frame
    // begin.
    shown_.closeAt = s.autoClose ? engine_.time() + std::max(*s.autoClose, 0.0) : -1;
    return true;
}

void AdNetwork::endShow(CloseReason why) {
    if (!showing()) return;
    // Emptied before the handler runs, so the handler can open the next ad without this call
    // wiping it afterwards.
    Shown was = std::exchange(shown_, Shown{});
    placeholders().close(was.panel);
    if (was.onClose) was.onClose(why);
}

// Takes the ad down without calling its onClose, and only if it belongs to this target.
void AdNetwork::dropShow(const std::string& target) {
    if (!showing() || shown_.target != target) return;
    Shown was = std::exchange(shown_, Shown{});
    if (auto* p = engine_.findSystem<AdPlaceholders>()) p->close(was.panel);
}

bool AdNetwork::closeNow() {
    if (!showing()) return false;
    record("script.closeNow", shown_.target);
    endShow(CloseReason::Button);
    return true;
}

void AdNetwork::onFrameBegin() {
    const double now = engine_.time();
    if (showing() && shown_.closeAt >= 0) {
        const double left = shown_.closeAt - now;
        if (left <= kEpsilon)
            endShow(CloseReason::Timer);
        else if (shown_.format == AdFormat::Video)
            placeholders().setDetail(shown_.panel, "Video ad \xc2\xb7 ends in " +
                                                       std::to_string(static_cast<int>(left + 0.999)) + " s");
    }
    // Only what is due now; reports posted while delivering wait for a later frame.
    std::vector<Pending> due;
    std::vector<Pending> later;
    const long long frame = engine_.frameCount();
    for (auto& p : pending_) {
        if (p.notBeforeFrame <= frame && now + kEpsilon >= p.due)
            due.push_back(std::move(p));
        else
            later.push_back(std::move(p));
    }
    // Put back before any handler runs, so that reports posted by handlers join the queue instead
    // of being overwritten. Both lists keep posting order, so reports due in the same frame go out
    // in the order they were posted, not by due time.
    pending_ = std::move(later);
    for (auto& p : due) {
        // Checked again for each report, since an earlier handler in this loop may have destroyed
        // the owner. Such a report is not journaled either.
        if (p.owner.expired()) continue;
        // Journaled before delivery, so a report whose handler throws still shows up in reports().
        reports_.push_back(AdReport{p.report, p.target, now});
        try {
            if (p.deliver) p.deliver();
        } catch (const std::exception& e) {
            log("Ad report " + p.report + " failed in its handler: " + e.what());
        } catch (...) {
            log("Ad report " + p.report + " failed in its handler");
        }
    }
}

}  // namespace tw::adnet
