/*
 * Simulates an ad network's client: a load ends as a script dictates after its latency, and a play
 * puts up a placeholder. Commands change the state of a placement or banner at once, while the
 * outcome reaches the callback later through post(). AdModule keeps one map of states by placement
 * number and a single handler; a ChildBanner owns one state object of its own, which its queued
 * events refer to weakly. In both, play() opens something only after a load has ended as Loaded.
 */
#include "engine/adnet/child_directed_network.hpp"

#include <utility>

namespace tw::adnet {

// These names follow the module or banner prefix in the journal, as in "video.ended", so renaming
// one changes the journal. The return after the switch serves values outside the enumerators.
std::string_view toString(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::Empty:
            return "empty";
        case AdEvent::FailedToLoad:
            return "failedToLoad";
        case AdEvent::AlreadyLoaded:
            return "alreadyLoaded";
        case AdEvent::Shown:
            return "shown";
        case AdEvent::FailedToShow:
            return "failedToShow";
        case AdEvent::Clicked:
            return "clicked";
        case AdEvent::Ended:
            return "ended";
        case AdEvent::Closed:
            return "closed";
    }
    return "closed";
}

namespace {

// Keeps "no ad to give" (Empty) apart from a failed request (FailedToLoad). Both leave the
// placement Idle, so it can be loaded again.
AdEvent eventOf(LoadOutcome o) {
    switch (o) {
        case LoadOutcome::Fill:
            return AdEvent::Loaded;
        case LoadOutcome::NoFill:
            return AdEvent::Empty;
        case LoadOutcome::Error:
            return AdEvent::FailedToLoad;
    }
    return AdEvent::FailedToLoad;
}

const char* kDot = " \xc2\xb7 ";

}  // namespace

// ---------------------------------------------------------------- modules

void AdModule::enableTestMode() {
    net_.record(name_ + ".testMode", "on");
    testMode_ = true;
}
void AdModule::disableTestMode() {
    net_.record(name_ + ".testMode", "off");
    testMode_ = false;
}
void AdModule::setOrientationLandscape() {
    net_.record(name_ + ".orientation", "landscape");
    orientation_ = Orientation::Landscape;
}
void AdModule::setOrientationPortrait() {
    net_.record(name_ + ".orientation", "portrait");
    orientation_ = Orientation::Portrait;
}
void AdModule::setOrientationAny() {
    net_.record(name_ + ".orientation", "any");
    orientation_ = Orientation::Any;
}
void VideoModule::enableCloseButton() {
    net_.record("video.closeButton", "on");
    closeButton_ = true;
}
void VideoModule::disableCloseButton() {
    net_.record("video.closeButton", "off");
    closeButton_ = false;
}

PlacementState AdModule::state(int placementId) const {
    // Looks up without inserting, so asking about an unknown placement leaves the map as it was.
    auto it = states_.find(placementId);
    return it == states_.end() ? PlacementState::Idle : it->second;
}

bool AdModule::hasAdAvailable(int placementId) const {
    return state(placementId) == PlacementState::Loaded;
}

// Only the newest registration may clear the handler. If A gets serial 1 and B then gets serial 2,
// dropping A compares 2 with 1 and leaves B in place, while dropping B clears it.
Registration AdModule::setCallback(AdCallback callback) {
    net_.record(name_ + ".setCallback", "");
    callback_ = std::move(callback);
    const uint64_t serial = ++callbackSerial_;
    return Registration([this, serial, life = net_.life()] {
        // The life token is tested first because a registration can outlive the network, and this
        // module lives inside the network.
        if (!life.expired() && callbackSerial_ == serial) callback_ = nullptr;
    });
}

// Goes through post() so that a handler is never entered from inside load() or play(), where the
// state may still be changing.
void AdModule::report(int placementId, AdEvent e, double delay) {
    net_.post(net_.life(), delay, name_ + "." + std::string(toString(e)), std::to_string(placementId),
              [this, placementId, e] {
                  if (callback_) callback_(placementId, e);
              });
}

void AdModule::load(int placementId) {
    net_.record(name_ + ".load", std::to_string(placementId));
    // Numbers of 0 or below never get an entry in states_, so they read as Idle here and reach the
    // range check below; play() turns them down for the same reason.
    const PlacementState now = state(placementId);
    if (now == PlacementState::Loaded) {
        report(placementId, AdEvent::AlreadyLoaded, 0.0);
        return;
    }
    if (now != PlacementState::Idle) return;  // on its way, or on screen
    if (placementId <= 0) {
        report(placementId, AdEvent::FailedToLoad, 0.0);
        return;
    }
    // Set before posting, so a second load() during the latency returns early and one result is
    // queued.
    states_[placementId] = PlacementState::Loading;
    const AdScript& sc = net_.script(format_);
    // The outcome is settled when the load is asked for; a script changed during the latency
    // affects later loads only.
    const AdEvent e = eventOf(sc.outcome);
    net_.post(net_.life(), sc.latency, name_ + "." + std::string(toString(e)), std::to_string(placementId),
              [this, placementId, e] {
                  // The state moves before the handler runs: a handler that calls play() on Loaded
                  // finds the ad ready, and one that calls load() on Empty finds Idle.
                  auto it = states_.find(placementId);
                  if (it != states_.end() && it->second == PlacementState::Loading)
                      it->second = e == AdEvent::Loaded ? PlacementState::Loaded : PlacementState::Idle;
                  if (callback_) callback_(placementId, e);
              });
}

void AdModule::play(int placementId) {
    net_.record(name_ + ".play", std::to_string(placementId));
    if (state(placementId) != PlacementState::Loaded) {
        report(placementId, AdEvent::FailedToShow, 0.0);
        return;
    }
    // A scripted failure uses up the ad, so a new load is needed. A refusal by openShow() further
    // down leaves the placement Loaded, and play() can be tried again with the same ad.
    if (net_.takeShowFailure()) {
        states_[placementId] = PlacementState::Idle;  // the ad is spent
        report(placementId, AdEvent::FailedToShow, 0.0);
        return;
    }
    AdNetwork::Show show;
    show.format = format_;
    show.target = std::to_string(placementId);
    const std::string test = testMode_ ? "Test ad" : "Ad";
    show.detail = format_ == AdFormat::Video ? "Video ad" : test + kDot + "interstitial";
    // Interstitials get the button whatever closeButton_ says. For a video the flag is copied
    // here, so switching it later affects the next play only.
    show.closeButton = format_ == AdFormat::Video ? closeButton_ : true;
    show.onTap = [this, placementId] { report(placementId, AdEvent::Clicked, 0.0); };
    show.onClose = [this, placementId](AdNetwork::CloseReason why) {
        // Gone changes no state and reports nothing.
        if (why == AdNetwork::CloseReason::Gone) return;
        states_[placementId] = PlacementState::Idle;
        // Only the timer means the video ran to its end: it queues Ended and then Closed, while
        // one closed any other way queues Closed alone.
        if (format_ == AdFormat::Video && why == AdNetwork::CloseReason::Timer)
            report(placementId, AdEvent::Ended, 0.0);
        report(placementId, AdEvent::Closed, 0.0);
    };
    if (!net_.openShow(std::move(show))) {
        report(placementId, AdEvent::FailedToShow, 0.0);
        return;
    }
    states_[placementId] = PlacementState::Showing;
    report(placementId, AdEvent::Shown, 0.0);
}

// ---------------------------------------------------------------- banners

namespace detail {

// The ChildBanner handle holds this strongly and queued events hold it weakly, so dropping the
// handle ends the strip and the events together.
struct ChildBannerState {
    // Usable only while life has not expired; go through alive() instead of reading it directly.
    ChildDirectedNetwork* net = nullptr;
    std::weak_ptr<const int> life;
    std::string name;  // "banner #n", the journal's target until a placement is loaded
    int placement = 0;
    PlacementState state = PlacementState::Idle;
    bool testMode = false;
    // Handle from openStrip(); 0 means no strip is up.
    int strip = 0;
    AdCallback callback;

    [[nodiscard]] ChildDirectedNetwork* alive() const { return life.expired() ? nullptr : net; }
    [[nodiscard]] std::string target() const { return placement ? std::to_string(placement) : name; }
    // Either the network or the placeholder system may already be gone during teardown, hence both
    // checks before closing.
    ~ChildBannerState() {
        if (auto* n = alive(); n && strip)
            if (auto* p = n->engine().findSystem<AdPlaceholders>()) p->close(strip);
    }
};

}  // namespace detail

// The modules receive *this while the network is still under construction; their constructors just
// store the reference.
ChildDirectedNetwork::ChildDirectedNetwork(Engine& e)
    : AdNetwork(e, "child-directed network"),
      interstitials_(*this, AdFormat::Interstitial, "interstitial"),
      videos_(*this) {}

ChildBanner ChildDirectedNetwork::createBanner() {
    ChildBanner b;
    Engine* e = Engine::current();
    // Without a current engine the banner stays empty: valid() is false and its other methods do
    // nothing.
    if (!e) return b;
    auto& net = e->system<ChildDirectedNetwork>();
    // Shared by the whole process, so the numbering carries on when another engine becomes
    // current.
    static int serial = 0;
    b.state_ = std::make_shared<detail::ChildBannerState>();
    b.state_->net = &net;
    b.state_->life = net.life();
    b.state_->name = "banner #" + std::to_string(++serial);
    net.record("banner.create", b.state_->name);
    return b;
}

// Moving another banner into this one releases the old state, which closes its strip just as
// destruction does.
ChildBanner::~ChildBanner() = default;
ChildBanner::ChildBanner(ChildBanner&&) noexcept = default;
ChildBanner& ChildBanner::operator=(ChildBanner&&) noexcept = default;

void ChildBanner::enableTestMode() {
    if (!state_) return;
    // With the network gone the flag is still stored and only the journal entry is skipped. A
    // strip already up keeps its label, which is built when the strip opens.
    if (auto* n = state_->alive()) n->record("banner.testMode", "on");
    state_->testMode = true;
}
void ChildBanner::disableTestMode() {
    if (!state_) return;
    if (auto* n = state_->alive()) n->record("banner.testMode", "off");
    state_->testMode = false;
}
void ChildBanner::setConfigurationProduction() {
    if (!state_) return;
    if (auto* n = state_->alive()) n->record("banner.configuration", "production");
}
void ChildBanner::setConfigurationStaging() {
    if (!state_) return;
    if (auto* n = state_->alive()) n->record("banner.configuration", "staging");
}
void ChildBanner::setCallback(AdCallback callback) {
    if (!state_) return;
    if (auto* n = state_->alive()) n->record("banner.setCallback", state_->target());
    state_->callback = std::move(callback);
}

void ChildBanner::load(int placementId) {
    if (state_)
        if (auto* n = state_->alive()) n->bannerLoad(state_, placementId);
}

bool ChildBanner::hasAdAvailable() const {
    return state_ && (state_->state == PlacementState::Loaded || state_->state == PlacementState::Showing);
}

void ChildBanner::play() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    n->record("banner.play", state_->target());
    // Covers Loading as well as Idle: playing too early reports FailedToShow, and the pending load
    // carries on.
    if (!hasAdAvailable()) {
        n->bannerReport(state_, AdEvent::FailedToShow, state_->placement, state_->target());
        return;
    }
    // Already up: the call is journalled but gives no second Shown.
    if (state_->state == PlacementState::Showing) return;
    state_->state = PlacementState::Showing;
    n->bannerUpdate(*state_);
    n->bannerReport(state_, AdEvent::Shown, state_->placement, state_->target());
}

void ChildBanner::close() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    n->record("banner.close", state_->target());
    const bool wasShowing = state_->state == PlacementState::Showing;
    // A banner still Loading is left alone, so its load ends as usual. An ad that was loaded but
    // never shown is dropped without a Closed report.
    if (state_->state == PlacementState::Loaded || wasShowing) state_->state = PlacementState::Idle;
    n->bannerUpdate(*state_);
    if (!wasShowing) return;
    n->bannerReport(state_, AdEvent::Closed, state_->placement, state_->target());
}

bool ChildBanner::visible() const {
    return state_ && state_->strip != 0;
}
bool ChildBanner::testMode() const {
    return state_ && state_->testMode;
}
PlacementState ChildBanner::state() const {
    return state_ ? state_->state : PlacementState::Idle;
}

void ChildDirectedNetwork::bannerLoad(const std::shared_ptr<detail::ChildBannerState>& s, int placementId) {
    record("banner.load", std::to_string(placementId));
    // Ignored even when the number differs from the one being loaded.
    if (s->state == PlacementState::Loading) return;
    if ((s->state == PlacementState::Loaded || s->state == PlacementState::Showing) &&
        s->placement == placementId) {
        bannerReport(s, AdEvent::AlreadyLoaded, placementId, std::to_string(placementId));
        return;
    }
    // Tested before anything is changed, so a bad number leaves the current ad and its strip in
    // place.
    if (placementId <= 0) {
        bannerReport(s, AdEvent::FailedToLoad, placementId, std::to_string(placementId));
        return;
    }
    // Held weakly so that a pending load does not keep a dropped banner, and its strip, alive.
    std::weak_ptr<detail::ChildBannerState> w = s;
    s->placement = placementId;
    s->state = PlacementState::Loading;
    // Takes down the strip of the previous placement. With 5 showing, load(6) closes the strip at
    // once, and play() is needed again after 6 has loaded.
    bannerUpdate(*s);
    const AdScript& sc = script(AdFormat::Banner);
    const AdEvent e = eventOf(sc.outcome);
    post(w, sc.latency, "banner." + std::string(toString(e)), std::to_string(placementId),
         [w, placementId, e] {
             auto st = w.lock();
             if (!st) return;
             if (st->state == PlacementState::Loading)
                 st->state = e == AdEvent::Loaded ? PlacementState::Loaded : PlacementState::Idle;
             if (st->callback) st->callback(placementId, e);
         });
}

// The target is separate from the number because a banner that never loaded is journalled by name:
// play() on a fresh banner logs "banner #1", say, and hands the callback placement 0.
void ChildDirectedNetwork::bannerReport(const std::shared_ptr<detail::ChildBannerState>& s, AdEvent e,
                                        int placementId, std::string target) {
    std::weak_ptr<detail::ChildBannerState> w = s;
    post(w, 0.0, "banner." + std::string(toString(e)), std::move(target), [w, placementId, e] {
        auto st = w.lock();
        if (st && st->callback) st->callback(placementId, e);
    });
}

// Brings the strip into line with s.state, so set the state first. When the two already agree it
// does nothing, and repeated calls are harmless.
void ChildDirectedNetwork::bannerUpdate(detail::ChildBannerState& s) {
    const bool want = s.state == PlacementState::Showing;
    if (want && !s.strip) {
        const std::string label = std::string(s.testMode ? "Test ad" : "Advertisement") + kDot + "banner";
        // Copied so that a click is journalled under the placement the strip was opened for.
        const int p = s.placement;
        s.strip = placeholders().openStrip(label, [this, p] { record("banner.click", std::to_string(p)); });
    } else if (!want && s.strip) {
        placeholders().close(s.strip);
        s.strip = 0;
    }
}

}  // namespace tw::adnet
