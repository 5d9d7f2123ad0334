#pragma once
#include <functional>
#include <string>

#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"

namespace tapwise {

/** What a driver of a network offers besides its events; nothing calls it. */
class AdSDKInterface {
  public:
    virtual ~AdSDKInterface() = default;
    /** Loads the interstitial with the stored request. */
    virtual void cacheInterstitual() = 0;
    /** Does nothing. */
    virtual void ifNoInterstitual() = 0;
};

/**
 * The driver of the banner-and-interstitial network, on the "AdManager"
 * object beside the ad manager: one banner at the bottom of the screen
 * (full width, adaptive height) and one interstitial, every request carrying
 * "max_ad_content_rating" = "G".
 *
 * It answers the ad manager's events (InitAds, LoadAdmobInterstitual,
 * ShowAdmobInterstitual, StartBanners, DestroyBanners) and reports back with
 * its own: InterstitualNotLoaded (asked to show while none is loaded),
 * BannerNotLoaded, and AdsClosed when a shown interstitial has closed, or
 * could not be shown after all. Showing stops the music (when switched on),
 * sends "ADMOBINTERSTITIALSHOWN" and asks for the next interstitial 3.0 s
 * later.
 *
 * An empty ad unit is never requested: a build without identifiers asks the
 * network for nothing.
 */
class AdmobController : public tw::Component, public AdSDKInterface {
  public:
    using AdmobReturn = std::function<void()>;

    /** Asked to show an interstitial while none is loaded. */
    static inline tw::Event<> InterstitualNotLoaded;
    /** Just before an interstitial is shown. */
    static inline tw::Event<> InterstitualIsLoaded;
    /** The banner failed to load. */
    static inline tw::Event<> BannerNotLoaded;
    /** Each time the banner is shown. */
    static inline tw::Event<> BannerLoaded;
    /** A shown interstitial closed (or failed to show after all). */
    static inline tw::Event<> AdsClosed;

    /** Ad units, set on the scene object (from the settings); the iOS ones are not used here. */
    std::string admobAndroidBanner;
    std::string admobAndroidInterstitual;
    std::string admobIOSBanner;
    std::string admobIOSInterstitual;

    /** An interstitial is loaded and not yet shown; read by the ad check. */
    bool admobInterstitualReceived = false;
    /** Banners were started: a banner load report shows the banner only then. */
    bool canStartBanner = false;

    std::string adUnitId_Banner;
    std::string adUnitId_Interstitial;
    tw::adnet::AdRequest request_Banner;
    tw::adnet::AdRequest request_Interstitial;
    tw::adnet::BannerView bannerView;
    tw::adnet::InterstitialAd interstitial;
    /** The library objects exist and the handlers are attached to them. */
    bool isSetup = false;

    /** Set-up of the library objects (and the first interstitial load), then the subscriptions. */
    void onEnable() override;
    /** Drops the subscriptions and the library handlers; the library objects stay. */
    void onDisable() override;

    void HandleInitAds();
    void HandleStartBanners();
    void HandleDestoryBanners();
    void HandleLoadAdmobInterstitual();
    void HandleShowAdmobInterstitual();
    /** Hides the banner (the ad check's show path). */
    void OnTempHideBanner();
    /** Shows the banner again without a new load (the resume). */
    void OnTempShowBanner();
    /** Whether an interstitial is loaded; nothing calls it. */
    [[nodiscard]] bool HandleCheckingAdsIfLoaded() const { return admobInterstitualReceived; }

    void cacheInterstitual() override;
    void ifNoInterstitual() override {}

    // The library's reports.
    void HandleBannerLoaded();
    void HandleBannerFailToLoad(const std::string& message);
    void HandleinterstitialReceivedAdEvent();
    void HandleinterstitialFailReceivedAdEvent(const std::string& message);
    void OnInterstitialClosedHandler();
    /** A show that the library could not put on screen: ends that ad for the manager too. */
    void HandleInterstitialFailedToShow(const std::string& message);

    /** How long after a show the next interstitial is asked for. */
    static constexpr double kReloadDelay = 3.0;

  private:
    void OnSetupAdmob();
    tw::Routine callLoadInterstitual();

    tw::EventToken tokens_[5];
    /** An interstitial was shown and has neither closed nor failed to show yet. */
    bool onScreen_ = false;
};

}  // namespace tapwise
