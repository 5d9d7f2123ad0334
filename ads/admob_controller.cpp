/*
 * Owns one banner and one interstitial, and translates between the library's callbacks and the
 * static events shared with AdManager. Enabling builds both objects and requests the first
 * interstitial before it subscribes to the manager's events. A load report sets
 * admobInterstitualReceived, which the ad check reads; a show uses up that ad, stops the music and
 * schedules the next load. onScreen_ spans the time from a show to its close or failure, and
 * AdsClosed then lets AdManager resume the game.
 */
#include "ads/admob_controller.hpp"

#include <utility>

#include "ads/ad_manager.hpp"
#include "app/music_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"

namespace tapwise {

namespace {

using tw::adnet::AdPosition;
using tw::adnet::AdRequest;
using tw::adnet::AdSize;

// Both the banner and the interstitial request are built here, so their content rating cannot
// differ.
AdRequest generalAudienceRequest() {
    return AdRequest::Builder().addExtra("max_ad_content_rating", "G").build();
}

}  // namespace

void AdmobController::onEnable() {
    OnSetupAdmob();
    tokens_[0] = AdManager::LoadAdmobInterstitual.subscribe([this] { HandleLoadAdmobInterstitual(); });
    tokens_[1] = AdManager::InitAds.subscribe([this] { HandleInitAds(); });
    tokens_[2] = AdManager::ShowAdmobInterstitual.subscribe([this] { HandleShowAdmobInterstitual(); });
    tokens_[3] = AdManager::StartBanners.subscribe([this] { HandleStartBanners(); });
    tokens_[4] = AdManager::DestroyBanners.subscribe([this] { HandleDestoryBanners(); });
    // OnSetupAdmob() has just replaced the interstitial object, so a flag left from before a
    // disable would describe an ad that is gone.
    admobInterstitualReceived = false;
}

void AdmobController::onDisable() {
    AdManager::LoadAdmobInterstitual.unsubscribe(std::exchange(tokens_[0], {}));
    AdManager::InitAds.unsubscribe(std::exchange(tokens_[1], {}));
    AdManager::ShowAdmobInterstitual.unsubscribe(std::exchange(tokens_[2], {}));
    AdManager::StartBanners.unsubscribe(std::exchange(tokens_[3], {}));
    AdManager::DestroyBanners.unsubscribe(std::exchange(tokens_[4], {}));
    // The library handlers capture `this`; clearing them keeps late reports from reaching a
    // disabled component. Before the first set-up there are none to clear.
    if (isSetup) {
        interstitial.clearCallbacks();
        bannerView.clearCallbacks();
    }
}

void AdmobController::OnSetupAdmob() {
    adUnitId_Banner = admobAndroidBanner;
    bannerView = tw::adnet::BannerView(adUnitId_Banner, AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    request_Banner = generalAudienceRequest();
    bannerView.setOnAdFailedToLoad([this](const std::string& m) { HandleBannerFailToLoad(m); });
    bannerView.setOnAdLoaded([this] { HandleBannerLoaded(); });

    adUnitId_Interstitial = admobAndroidInterstitual;
    interstitial = tw::adnet::InterstitialAd(adUnitId_Interstitial);
    interstitial.setOnAdLoaded([this] { HandleinterstitialReceivedAdEvent(); });
    interstitial.setOnAdFailedToLoad(
        [this](const std::string& m) { HandleinterstitialFailReceivedAdEvent(m); });
    interstitial.setOnAdClosed([this] { OnInterstitialClosedHandler(); });
    interstitial.setOnAdFailedToShow([this](const std::string& m) { HandleInterstitialFailedToShow(m); });

    request_Interstitial = generalAudienceRequest();
    // Requested only after the handlers are attached, so the report of this first load cannot be
    // missed.
    cacheInterstitual();
    isSetup = true;
}

void AdmobController::cacheInterstitual() {
    if (adUnitId_Interstitial.empty()) return;  // no ad unit: nothing is asked of the network
    interstitial.loadAd(request_Interstitial);
}

// ---------------------------------------------------------------- banner

void AdmobController::HandleInitAds() {
    tw::log("Init Admob");
    if (adUnitId_Banner.empty()) return;
    bannerView.loadAd(request_Banner);
}

void AdmobController::HandleStartBanners() {
    tw::log("Starting BAnners");
    // DelaySetup() raises this event before InitAds, so the load may not have been requested yet.
    // The flag lets HandleBannerLoaded() show the banner once its report arrives.
    canStartBanner = true;
    BannerLoaded.raise();
    bannerView.show();
}

void AdmobController::HandleBannerLoaded() {
    tw::log("banner Ad Loaded  ");
    if (!canStartBanner) return;
    BannerLoaded.raise();
    bannerView.show();
}

void AdmobController::HandleBannerFailToLoad(const std::string& message) {
    tw::log("Banner Failed to load: " + message);
    // AdManager answers this by starting the other network's banner.
    BannerNotLoaded.raise();
}

void AdmobController::OnTempHideBanner() {
    bannerView.hide();
}

void AdmobController::OnTempShowBanner() {
    BannerLoaded.raise();
    bannerView.show();
}

void AdmobController::HandleDestoryBanners() {
    bannerView.hide();
}

// ---------------------------------------------------------------- interstitial

void AdmobController::HandleLoadAdmobInterstitual() {
    tw::log("loading AdmobInterstitual");
    cacheInterstitual();
}

void AdmobController::HandleinterstitialReceivedAdEvent() {
    admobInterstitualReceived = true;
}

void AdmobController::HandleinterstitialFailReceivedAdEvent(const std::string& message) {
    tw::log("Interstitial Failed to load: " + message);
    // There is no retry here; the next load comes from an ad check that finds nothing ready, or
    // from another request to show.
    admobInterstitualReceived = false;
}

void AdmobController::HandleShowAdmobInterstitual() {
    if (!admobInterstitualReceived) {
        // The load serves a later show, not this one. InterstitualNotLoaded then lets AdManager
        // turn to the other network, and no close is reported for this request.
        HandleLoadAdmobInterstitual();
        tw::log("No Ad Loaded ");
        InterstitualNotLoaded.raise();
        return;
    }
    tw::log("Showing AdmobInterstitual");
    InterstitualIsLoaded.raise();
    if (auto* musicObject = engine().find("MusicManager")) {
        auto* music = musicObject->getComponent<MusicManager>();
        auto* source = musicObject->getComponent<tw::AudioSource>();
        if (music && music->musicStatus && source) source->stop();
    }
    // Set before show(), so a failure reported from within that call still counts as the end of
    // this ad.
    onScreen_ = true;
    interstitial.show();
    // The loaded ad is used up, so the ad check does not pick this network again until another
    // load is reported.
    admobInterstitualReceived = false;
    engine().dispatcher().send("ADMOBINTERSTITIALSHOWN", 1);
    startRoutine(callLoadInterstitual());
}

tw::Routine AdmobController::callLoadInterstitual() {
    co_await tw::WaitSeconds{kReloadDelay};
    HandleLoadAdmobInterstitual();
}

void AdmobController::OnInterstitialClosedHandler() {
    tw::log("OnClose Ads");
    // Cleared before AdsClosed is raised, so a failure report arriving after the close does not
    // raise it a second time.
    onScreen_ = false;
    AdsClosed.raise();
    admobInterstitualReceived = false;
}

void AdmobController::HandleInterstitialFailedToShow(const std::string& message) {
    tw::log("Interstitial Failed to show: " + message);
    // The ad manager waits for this ad's close; without it the question loop would stay stopped.
    if (std::exchange(onScreen_, false)) AdsClosed.raise();
}

}  // namespace tapwise
