/*
 * Connects AdManager's events to a child-directed ad network and keeps its ads loaded. Requests
 * arrive through the subscriptions made in onEnable, and results return through the callbacks set
 * for each format. Video and interstitial reports meet in formatReport, which updates canShowAds,
 * the one flag playIfReady tests for both kinds, and chooses between reloading at once and
 * retrying after a wait. onScreen_ remembers which ad was last played, and backoff_ keeps the
 * retry waits by kind and placement. Banners skip that bookkeeping and play as soon as they report
 * being loaded.
 */
#include "ads/super_awesome_script.hpp"

#include <algorithm>
#include <utility>

#include "ads/ad_manager.hpp"
#include "app/music_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/routine/scheduler.hpp"

namespace tapwise {

using tw::adnet::AdEvent;
using tw::adnet::ChildDirectedNetwork;

namespace {
ChildDirectedNetwork& network(tw::Engine& e) {
    return e.system<ChildDirectedNetwork>();
}
}  // namespace

tw::adnet::AdModule& SuperAwesomeScript::module(Kind kind) {
    auto& net = network(engine());
    if (kind == Kind::Video) return net.videos();
    return net.interstitials();
}

void SuperAwesomeScript::onEnable() {
    tokens_[0] = AdManager::SuperAStartBanners.subscribe([this] { ShowSuperABanner(); });
    tokens_[1] = AdManager::ShowSuperAInterstitual.subscribe([this] { ShowSuperAInterstitial(); });
    tokens_[2] = AdManager::ShowSuperAVideo.subscribe([this] { OnShowSuperAVideo(); });
    tokens_[3] = AdManager::LoadSuperAVideo.subscribe([this] { OnLoadDSAVideoAds(); });
    tokens_[4] = AdManager::LoadSuperAInterstitual.subscribe([this] { OnLoadSAInterstitial(); });
    OnLoadAll();
    // Set after OnLoadAll, so playIfReady refuses until a Loaded report arrives from here on.
    canShowAds = false;
}

void SuperAwesomeScript::onDisable() {
    // Each index must match the event it was given in onEnable. exchange leaves an empty token
    // behind, so no old subscription is kept in tokens_.
    AdManager::SuperAStartBanners.unsubscribe(std::exchange(tokens_[0], {}));
    AdManager::ShowSuperAInterstitual.unsubscribe(std::exchange(tokens_[1], {}));
    AdManager::ShowSuperAVideo.unsubscribe(std::exchange(tokens_[2], {}));
    AdManager::LoadSuperAVideo.unsubscribe(std::exchange(tokens_[3], {}));
    AdManager::LoadSuperAInterstitual.unsubscribe(std::exchange(tokens_[4], {}));
}

void SuperAwesomeScript::OnLoadAll() {
    auto& net = network(engine());
    if (TestMode) {
        net.interstitials().enableTestMode();
        net.videos().enableTestMode();
    }
    // This only creates and configures the banner; its first load waits until ShowSuperABanner
    // finds no ad available. The video and interstitial settings below are made before their first
    // loads.
    OnLoadBanner(true);
    net.interstitials().setOrientationLandscape();
    net.videos().setOrientationLandscape();
    net.videos().enableCloseButton();
    OnLoadDSAVideoAds();
    OnLoadSAInterstitial();
}

// ---------------------------------------------------------------- loading

void SuperAwesomeScript::OnLoadBanner(bool ifFirst) {
    if (ifFirst) {
        banner = ChildDirectedNetwork::createBanner();
        if (TestMode) banner.enableTestMode();
        banner.setConfigurationProduction();
        // The callback is set when the banner is made, so it is in place before
        // OnLoadBanner(false) asks for an ad.
        banner.setCallback([this](int p, AdEvent e) { bannerReport(p, e); });
        return;
    }
    if (placementIdBanner <= 0) return;  // no placement: nothing is asked of the network
    banner.load(placementIdBanner);
}

void SuperAwesomeScript::OnLoadDSAVideoAds() {
    if (placementIdVideo > 0) module(Kind::Video).load(placementIdVideo);
    // The callback is set even when no placement is configured and nothing was loaded.
    videoCallback_ = module(Kind::Video).setCallback([this](int p, AdEvent e) { videoReport(p, e); });
}

void SuperAwesomeScript::OnLoadSAInterstitial() {
    if (placementIdInterstitial > 0) module(Kind::Interstitial).load(placementIdInterstitial);
    interstitialCallback_ =
        module(Kind::Interstitial).setCallback([this](int p, AdEvent e) { interstitialReport(p, e); });
}

// ---------------------------------------------------------------- banner

void SuperAwesomeScript::ShowSuperABanner() {
    const bool available = banner.hasAdAvailable();
    tw::log("Show SA Banner is " + tw::toText(available));
    if (available)
        banner.play();
    else
        OnLoadBanner(false);  // its loaded report shows it
}

void SuperAwesomeScript::bannerReport(int placementId, AdEvent event) {
    tw::log("Banner Event " + std::string(tw::adnet::toString(event)) + " for " + tw::toText(placementId));
    // Every banner load ends in showing the banner, so a load must not be started while it is
    // meant to stay hidden.
    if (event == AdEvent::Loaded) banner.play();
}

void SuperAwesomeScript::OnTEmpHideBannerAds() {
    banner.close();
}

void SuperAwesomeScript::OnTEmpShowBannerAds() {
    if (banner.hasAdAvailable()) {
        banner.play();
        return;
    }
    // The old instance goes for good (strip and pending reports with it) before a fresh one is made.
    banner.close();
    banner = tw::adnet::ChildBanner();
    // Two calls are needed: the first makes the banner and returns early, the second loads it. The
    // loaded report then shows it.
    OnLoadBanner(true);
    OnLoadBanner(false);
}

// ---------------------------------------------------------------- video and interstitial

void SuperAwesomeScript::stopMusic() {
    // Each part may be missing: without the object, either component or a set musicStatus, the
    // music is left alone.
    if (auto* musicObject = engine().find("MusicManager")) {
        auto* music = musicObject->getComponent<MusicManager>();
        auto* source = musicObject->getComponent<tw::AudioSource>();
        if (music && music->musicStatus && source) source->stop();
    }
}

bool SuperAwesomeScript::playIfReady(Kind kind, int placementId, const char* shownMessage) {
    if (!canShowAds) return false;
    stopMusic();
    // Recorded before play, so a report that comes during the call already finds this ad in
    // onScreen_.
    onScreen_ = std::pair{kind, placementId};
    module(kind).play(placementId);
    // Playing uses up the readiness; the next ad needs a new Loaded report.
    canShowAds = false;
    engine().dispatcher().send(shownMessage, 1);
    return true;
}

void SuperAwesomeScript::OnShowSuperAVideo() {
    if (!playIfReady(Kind::Video, placementIdVideo, "SUPERAWESOMEVIDEOSHOWN")) {
        tw::log("Fail Show SA Video");
        ShowSuperAInterstitial();
    }
    tw::log("Now trying to Load SA Video");
    // Asked for after a success and a failure alike, so each show request also starts the load for
    // the next one.
    OnLoadDSAVideoAds();
}

void SuperAwesomeScript::ShowSuperAInterstitial() {
    if (!playIfReady(Kind::Interstitial, placementIdInterstitial, "SUPERAWESOMEINTERSTITIALSHOWN"))
        tw::log("Fail Show SA Interstitial");
    tw::log("Now trying to Load SA Interstitial");
    OnLoadSAInterstitial();
}

void SuperAwesomeScript::videoReport(int placementId, AdEvent event) {
    formatReport(Kind::Video, placementId, event);
}

void SuperAwesomeScript::interstitialReport(int placementId, AdEvent event) {
    formatReport(Kind::Interstitial, placementId, event);
}

void SuperAwesomeScript::formatReport(Kind kind, int placementId, AdEvent event) {
    const std::string p = tw::toText(placementId);
    // Kind and placement must both match: with video 5 on screen, a report for interstitial 5 or
    // video 6 does not count.
    const bool wasOnScreen = onScreen_ && *onScreen_ == std::pair{kind, placementId};
    switch (event) {
        case AdEvent::Loaded:
            tw::log("Ad loaded for " + p);
            canShowAds = true;
            // A successful load cancels the waiting retry and forgets its wait, so a later failure
            // starts from the first delay again.
            if (auto it = backoff_.find({kind, placementId}); it != backoff_.end()) {
                stopRoutine(it->second.pending);
                backoff_.erase(it);
            }
            break;
        case AdEvent::FailedToLoad:
            tw::log("adFailedToLoad for " + p);
            canShowAds = false;
            retryLater(kind, placementId);
            break;
        case AdEvent::Shown:
            tw::log("adShown for " + p);
            // The next ad is requested while this one is still on screen, to have it ready sooner.
            reload(kind, placementId);
            break;
        case AdEvent::FailedToShow:
            tw::log("adFailedToShow for " + p);
            canShowAds = false;
            // Without this, whoever waits for AdsClosed would wait for an ad that never appeared.
            // A failure of some other ad does not raise it.
            if (wasOnScreen) {
                // The ad just asked for never came up: it ends here for the manager too.
                onScreen_.reset();
                AdsClosed.raise();
            }
            reload(kind, placementId);
            break;
        case AdEvent::Closed:
            tw::log("adClicked for " + p);
            canShowAds = false;
            // Cleared before the event is raised: if a listener plays another ad at once, its
            // onScreen_ entry is not wiped afterwards.
            if (wasOnScreen) onScreen_.reset();
            AdsClosed.raise();
            reload(kind, placementId);
            break;
        case AdEvent::Empty:
        case AdEvent::AlreadyLoaded:
        case AdEvent::Clicked:
        case AdEvent::Ended:
            break;
    }
}

void SuperAwesomeScript::reload(Kind kind, int placementId) {
    // Placement numbers of 0 and below mean none is set, so nothing is requested.
    if (placementId > 0) module(kind).load(placementId);
}

double SuperAwesomeScript::retryDelay(tw::adnet::AdFormat format, int placementId) const {
    const Kind kind = format == tw::adnet::AdFormat::Video ? Kind::Video : Kind::Interstitial;
    auto it = backoff_.find({kind, placementId});
    // Gives the wait the next failure would use, without changing it. No entry means no failure
    // since the last successful load.
    return it == backoff_.end() ? kFirstRetry : it->second.next;
}

void SuperAwesomeScript::retryLater(Kind kind, int placementId) {
    if (placementId <= 0) return;
    Backoff& b = backoff_[{kind, placementId}];
    // Returning here also leaves b.next alone, so several failures during one wait do not lengthen
    // the next.
    if (b.pending && engine().routines().isRunning(b.pending)) return;  // one retry on its way is enough
    // Copied before the doubling, so this retry uses the current wait and the next failure the
    // longer one: 4 s now, then 8 s, then 16 s, as far as kLongestRetry allows.
    const double wait = b.next;
    b.next = std::min(b.next * 2.0, kLongestRetry);
    b.pending = startRoutine(retryAfter(kind, placementId, wait));
}

tw::Routine SuperAwesomeScript::retryAfter(Kind kind, int placementId, double seconds) {
    co_await tw::WaitSeconds{seconds};
    // If this load fails too, its FailedToLoad report leads back to retryLater, so the retries go
    // on until a load succeeds.
    reload(kind, placementId);
}

}  // namespace tapwise
