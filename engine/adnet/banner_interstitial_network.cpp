/*
 * Carries out banner and interstitial calls made through the handles the app owns. Each handle
 * holds a shared state, while the network's queued reports refer to it weakly, so dropping the
 * handle silences them. Loads and shows are journaled first, then move the state between Idle,
 * Loading, Loaded and, for interstitials, Showing, and their answers go through post() to reach
 * the app in a later frame. Banner changes end in updateStrip, which brings the screen in line
 * with the state. Loads, shows and destroys do nothing on a handle made without a current engine,
 * or once the network is gone.
 */
#include "engine/adnet/banner_interstitial_network.hpp"

#include <utility>

namespace tw::adnet {

namespace {
const char* kNoFill = "No fill";
const char* kError = "Network error";
const char* kBadUnit = "Invalid ad unit: none given";

/** What a load's failure report says: a missing unit first, else the scripted outcome's reason. */
std::string failureMessage(const std::string& unit, LoadOutcome outcome) {
    if (unit.empty()) return kBadUnit;
    // Fill would give kError too, but the loads use the message only on their failure branch.
    return outcome == LoadOutcome::NoFill ? kNoFill : kError;
}

// Null when no engine is current; the handle constructors then leave their state empty, and
// valid() is false.
BannerInterstitialNetwork* currentNetwork() {
    Engine* e = Engine::current();
    return e ? &e->system<BannerInterstitialNetwork>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- request

AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

AdRequest AdRequest::Builder::build() const {
    AdRequest r;
    // Copies the extras, so the builder can be extended and built again without changing this
    // request.
    r.extras_ = extras_;
    return r;
}

// ---------------------------------------------------------------- state

namespace detail {

/** Shared by the network's queue (weakly) and the BannerView that owns it. */
struct BannerViewState {
    // A plain pointer that does not keep the network alive; go through alive(), which checks
    // `life` first.
    BannerInterstitialNetwork* net = nullptr;
    std::weak_ptr<const int> life;
    std::string unit;
    AdSize size = AdSize::AdaptiveFullWidth;
    AdPosition position = AdPosition::Bottom;
    PlacementState state = PlacementState::Idle;
    // What the app last asked for with show() or hide(), whether or not an ad has loaded.
    bool shown = false;
    // Set by destroy() and never cleared, so a destroyed banner cannot be brought back.
    bool destroyed = false;
    // Id of the strip on screen, 0 while there is none.
    int strip = 0;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;

    [[nodiscard]] BannerInterstitialNetwork* alive() const { return life.expired() ? nullptr : net; }
    // Covers a handle that is dropped or overwritten without destroy(): the strip would otherwise
    // stay up with no owner. After destroy() the id is already 0 and nothing is left to do.
    ~BannerViewState() {
        if (auto* n = alive(); n && strip)
            if (auto* p = n->engine().findSystem<AdPlaceholders>()) p->close(strip);
    }
};

struct InterstitialState {
    BannerInterstitialNetwork* net = nullptr;
    std::weak_ptr<const int> life;
    std::string unit;
    PlacementState state = PlacementState::Idle;
    bool destroyed = false;
    std::function<void()> onLoaded, onOpening, onClosed;
    std::function<void(const std::string&)> onFailed, onFailedToShow;

    [[nodiscard]] BannerInterstitialNetwork* alive() const { return life.expired() ? nullptr : net; }
    ~InterstitialState() {
        // Reached when the handle goes while its ad is on screen. destroy() sets the state to
        // Idle, so the placeholder is not dropped a second time.
        if (auto* n = alive(); n && state == PlacementState::Showing) n->dropShow(unit);
    }
};

}  // namespace detail

// ---------------------------------------------------------------- banner

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) {
    BannerInterstitialNetwork* net = currentNetwork();
    if (!net) return;
    state_ = std::make_shared<detail::BannerViewState>();
    state_->net = net;
    state_->life = net->life();
    state_->unit = std::move(adUnitId);
    state_->size = size;
    state_->position = position;
    net->record("banner.create", state_->unit,
                {{"size", size == AdSize::Banner ? "banner" : "adaptive full width"},
                 {"position", position == AdPosition::Top ? "top" : "bottom"}});
}

BannerView::~BannerView() = default;
BannerView::BannerView(BannerView&&) noexcept = default;
BannerView& BannerView::operator=(BannerView&&) noexcept = default;

void BannerView::loadAd(const AdRequest& request) {
    if (state_)
        if (auto* n = state_->alive()) n->loadBanner(state_, request);
}

void BannerView::show() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    // Journaled even after destroy(), so tests can see the late call although it has no effect.
    n->record("banner.show", state_->unit);
    if (state_->destroyed) return;
    // Remembered even with no ad yet; the strip then goes up when a load is filled.
    state_->shown = true;
    n->updateStrip(*state_);
}

void BannerView::hide() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    n->record("banner.hide", state_->unit);
    if (state_->destroyed) return;
    state_->shown = false;
    n->updateStrip(*state_);
}

void BannerView::destroy() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    n->record("banner.destroy", state_->unit);
    if (state_->destroyed) return;
    // Must be set before updateStrip, which takes the strip down because the banner no longer
    // qualifies.
    state_->destroyed = true;
    state_->state = PlacementState::Idle;
    state_->onLoaded = nullptr;
    state_->onFailed = nullptr;
    n->updateStrip(*state_);
    // The state's address identifies the owner that its reports were posted with.
    n->cancelReports(state_.get());
}

// Kept in the shared state and read when a report is delivered, so a callback set after loadAd()
// still receives that load's answer.
void BannerView::setOnAdLoaded(std::function<void()> fn) {
    if (state_) state_->onLoaded = std::move(fn);
}
void BannerView::setOnAdFailedToLoad(std::function<void(const std::string&)> fn) {
    if (state_) state_->onFailed = std::move(fn);
}
// Reports already queued still arrive and still change the state; they just call nobody.
void BannerView::clearCallbacks() {
    if (!state_) return;
    state_->onLoaded = nullptr;
    state_->onFailed = nullptr;
}

bool BannerView::visible() const {
    return state_ && state_->strip != 0;
}
PlacementState BannerView::state() const {
    return state_ ? state_->state : PlacementState::Idle;
}

// Each call queues its own report, even while an earlier load is pending. Outcome and latency are
// read from the script here, so changing the script later affects only later loads.
void BannerInterstitialNetwork::loadBanner(const std::shared_ptr<detail::BannerViewState>& s,
                                           const AdRequest& request) {
    record("banner.load", s->unit, request.extras());
    if (s->destroyed) return;
    const AdScript& sc = script(AdFormat::Banner);
    // A missing unit fails even when the script says Fill.
    const LoadOutcome outcome = s->unit.empty() ? LoadOutcome::Error : sc.outcome;
    const std::string message = failureMessage(s->unit, outcome);
    // A banner that has an ad keeps showing it while the next one loads.
    if (s->state != PlacementState::Loaded) s->state = PlacementState::Loading;
    std::weak_ptr<detail::BannerViewState> w = s;
    if (outcome == LoadOutcome::Fill) {
        post(w, sc.latency, "banner.loaded", s->unit, [this, w] {
            auto st = w.lock();
            // The state lives on after destroy() for as long as its handle does, so a successful
            // lock alone does not mean the banner is still wanted.
            if (!st || st->destroyed) return;
            st->state = PlacementState::Loaded;
            // Comes before the callback, so visible() is already true inside onLoaded when the
            // banner is meant to be shown.
            updateStrip(*st);
            if (st->onLoaded) st->onLoaded();
        });
    } else {
        // A missing unit skips the scripted latency and is reported at the next frame.
        post(w, s->unit.empty() ? 0.0 : sc.latency, "banner.failedToLoad", s->unit, [w, message] {
            auto st = w.lock();
            if (!st || st->destroyed) return;
            // Only a banner without an ad falls back to Idle. One that was Loaded keeps its ad and
            // its strip.
            if (st->state == PlacementState::Loading) st->state = PlacementState::Idle;
            if (st->onFailed) st->onFailed(message);
        });
    }
}

// Opens or closes the strip only when the wanted and actual situation differ, so repeated calls
// are harmless. For example, show() before any ad does nothing here, the fill then opens the
// strip, and hide() closes it. The state stays Loaded, so the next show() opens a strip without a
// new load.
void BannerInterstitialNetwork::updateStrip(detail::BannerViewState& s) {
    const bool want = s.shown && !s.destroyed && s.state == PlacementState::Loaded;
    if (want && !s.strip) {
        const std::string unit = s.unit;
        s.strip = placeholders().openStrip(
            "Advertisement \xc2\xb7 banner", [this, unit] { record("banner.click", unit); },
            s.position == AdPosition::Top);
    } else if (!want && s.strip) {
        placeholders().close(s.strip);
        s.strip = 0;
    }
}

// ---------------------------------------------------------------- interstitial

InterstitialAd::InterstitialAd(std::string adUnitId) {
    BannerInterstitialNetwork* net = currentNetwork();
    if (!net) return;
    state_ = std::make_shared<detail::InterstitialState>();
    state_->net = net;
    state_->life = net->life();
    state_->unit = std::move(adUnitId);
    net->record("interstitial.create", state_->unit);
}

InterstitialAd::~InterstitialAd() = default;
InterstitialAd::InterstitialAd(InterstitialAd&&) noexcept = default;
InterstitialAd& InterstitialAd::operator=(InterstitialAd&&) noexcept = default;

void InterstitialAd::loadAd(const AdRequest& request) {
    if (state_)
        if (auto* n = state_->alive()) n->loadInterstitial(state_, request);
}

// False while the ad is on screen as well, since showing it moves the state on from Loaded.
bool InterstitialAd::isLoaded() const {
    return state_ && state_->state == PlacementState::Loaded;
}

void InterstitialAd::show() {
    if (state_)
        if (auto* n = state_->alive()) n->showInterstitial(state_);
}

void InterstitialAd::destroy() {
    if (!state_) return;
    auto* n = state_->alive();
    if (!n) return;
    n->record("interstitial.destroy", state_->unit);
    if (state_->destroyed) return;
    // Has to run before the state is reset below. It skips onClose, so destroying a visible ad
    // gives no closed report.
    if (state_->state == PlacementState::Showing) n->dropShow(state_->unit);
    state_->destroyed = true;
    state_->state = PlacementState::Idle;
    clearCallbacks();
    n->cancelReports(state_.get());
}

void InterstitialAd::setOnAdLoaded(std::function<void()> fn) {
    if (state_) state_->onLoaded = std::move(fn);
}
void InterstitialAd::setOnAdFailedToLoad(std::function<void(const std::string&)> fn) {
    if (state_) state_->onFailed = std::move(fn);
}
void InterstitialAd::setOnAdOpening(std::function<void()> fn) {
    if (state_) state_->onOpening = std::move(fn);
}
void InterstitialAd::setOnAdFailedToShow(std::function<void(const std::string&)> fn) {
    if (state_) state_->onFailedToShow = std::move(fn);
}
void InterstitialAd::setOnAdClosed(std::function<void()> fn) {
    if (state_) state_->onClosed = std::move(fn);
}
void InterstitialAd::clearCallbacks() {
    if (!state_) return;
    state_->onLoaded = state_->onOpening = state_->onClosed = nullptr;
    state_->onFailed = state_->onFailedToShow = nullptr;
}

PlacementState InterstitialAd::state() const {
    return state_ ? state_->state : PlacementState::Idle;
}

void BannerInterstitialNetwork::loadInterstitial(const std::shared_ptr<detail::InterstitialState>& s,
                                                 const AdRequest& request) {
    record("interstitial.load", s->unit, request.extras());
    if (s->destroyed) return;
    // One on screen or one on its way: this load adds nothing.
    if (s->state == PlacementState::Showing || s->state == PlacementState::Loading) return;
    const AdScript& sc = script(AdFormat::Interstitial);
    const LoadOutcome outcome = s->unit.empty() ? LoadOutcome::Error : sc.outcome;
    const std::string message = failureMessage(s->unit, outcome);
    // An ad that is already Loaded stays so and can be shown while its replacement is on the way.
    if (s->state == PlacementState::Idle) s->state = PlacementState::Loading;
    std::weak_ptr<detail::InterstitialState> w = s;
    if (outcome == LoadOutcome::Fill) {
        post(w, sc.latency, "interstitial.loaded", s->unit, [w] {
            auto st = w.lock();
            if (!st || st->destroyed) return;
            // A load asked for while Loaded may be answered after show(); the check keeps that
            // report from overwriting Showing.
            if (st->state == PlacementState::Loading) st->state = PlacementState::Loaded;
            if (st->onLoaded) st->onLoaded();
        });
    } else {
        post(w, s->unit.empty() ? 0.0 : sc.latency, "interstitial.failedToLoad", s->unit, [w, message] {
            auto st = w.lock();
            if (!st || st->destroyed) return;
            if (st->state == PlacementState::Loading) st->state = PlacementState::Idle;
            if (st->onFailed) st->onFailed(message);
        });
    }
}

void BannerInterstitialNetwork::showInterstitial(const std::shared_ptr<detail::InterstitialState>& s) {
    record("interstitial.show", s->unit);
    if (s->destroyed) return;
    std::weak_ptr<detail::InterstitialState> w = s;
    // `s` is captured by reference because the helper runs only within this call. The queued
    // report outlives it, so it holds the weak pointer and its own copy of the message.
    auto failToShow = [this, &s, w](std::string message) {
        post(w, 0.0, "interstitial.failedToShow", s->unit, [w, message] {
            auto st = w.lock();
            if (st && !st->destroyed && st->onFailedToShow) st->onFailedToShow(message);
        });
    };
    // The state is left alone, so a load in progress carries on.
    if (s->state != PlacementState::Loaded) {
        failToShow("Not loaded");
        return;
    }
    // Asked only once an ad is known to be loaded, so a show that fails for lack of one does not
    // use up the flag.
    if (takeShowFailure()) {
        s->state = PlacementState::Idle;  // the ad is spent
        failToShow("The ad could not be shown");
        return;
    }
    Show show;
    show.format = AdFormat::Interstitial;
    show.target = s->unit;
    show.detail = "Interstitial \xc2\xb7 test ad space";
    show.onTap = [this, unit = s->unit] { record("interstitial.click", unit); };
    show.onClose = [this, w](CloseReason why) {
        auto st = w.lock();
        // With Gone there is no one left to tell, so neither the state nor the queue is touched.
        if (!st || why == CloseReason::Gone) return;
        // Idle before the closed report is queued, so the app can load the next ad from its
        // onClosed callback.
        st->state = PlacementState::Idle;
        post(w, 0.0, "interstitial.closed", st->unit, [w] {
            auto s2 = w.lock();
            if (s2 && !s2->destroyed && s2->onClosed) s2->onClosed();
        });
    };
    // Unlike the scripted failure above, this leaves the state Loaded, and the same ad can be
    // shown later.
    if (!openShow(std::move(show))) {
        failToShow("Another ad is on screen");
        return;
    }
    // Set only once the placeholder is up. The opening report follows in a later frame, so state()
    // says Showing before onOpening runs.
    s->state = PlacementState::Showing;
    post(w, 0.0, "interstitial.opening", s->unit, [w] {
        auto st = w.lock();
        if (st && !st->destroyed && st->onOpening) st->onOpening();
    });
}

}  // namespace tw::adnet
