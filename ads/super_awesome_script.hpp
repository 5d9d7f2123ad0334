#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/adnet/child_directed_network.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"

namespace tapwise {

/**
 * The driver of the child-directed network, on the "AdManager" object beside
 * the ad manager: a banner, an interstitial and a video, each a placement
 * number set on the scene object (from the settings). Test mode is on unless
 * the scene says otherwise; interstitials and videos show in landscape, and
 * videos have a close button.
 *
 * One readiness flag, canShowAds, serves interstitial and video: the last
 * report of either sets or clears it. Showing stops the music (when switched
 * on) and sends "SUPERAWESOMEINTERSTITIALSHOWN" or "SUPERAWESOMEVIDEOSHOWN";
 * a closed one, or one that could not be shown after all, raises AdsClosed.
 * A failed load is retried per placement after 1 s, doubling up to 60 s, and
 * the wait starts at 1 s again once that placement has loaded.
 *
 * A placement number of 0 or below is never requested: a build without
 * identifiers asks the network for nothing.
 */
class SuperAwesomeScript : public tw::Component {
  public:
    using SAAdsReturn = std::function<void()>;

    /** Never raised; the ad manager asks for an interstitial load on it. */
    static inline tw::Event<> SAInterstitualNotLoaded;
    /** A hook for a further network; never raised. */
    static inline tw::Event<> SAOtherNetworkNotLoaded;
    /** Never raised; the ad manager asks for a video load on it. */
    static inline tw::Event<> SAVideoNotLoaded;
    /** An interstitial or a video closed (or failed to show right after being shown). */
    static inline tw::Event<> AdsClosed;

    int32_t placementIdBanner = 0;
    int32_t placementIdInterstitial = 0;
    int32_t placementIdVideo = 0;
    /** The current banner instance; replaced when a new one is made. */
    tw::adnet::ChildBanner banner;
    /** The library's test mode for all three formats. */
    bool TestMode = true;
    /** Interstitial or video ready (the last report of either was a load). */
    bool canShowAds = false;

    /** Subscribes to the manager's events, then sets the library up and loads video and interstitial. */
    void onEnable() override;
    void onDisable() override;

    void ShowSuperABanner();
    void ShowSuperAInterstitial();
    void OnShowSuperAVideo();
    void OnLoadDSAVideoAds();
    void OnLoadSAInterstitial();
    /** Closes the banner (the ad check's show path). */
    void OnTEmpHideBannerAds();
    /** Shows the banner again, or closes it for good and makes and loads a fresh one (the resume). */
    void OnTEmpShowBannerAds();

    void OnLoadAll();
    /** true: a new banner instance, set up; false: loads the banner placement into it. */
    void OnLoadBanner(bool ifFirst);

    /** The library's reports. */
    void bannerReport(int placementId, tw::adnet::AdEvent event);
    void videoReport(int placementId, tw::adnet::AdEvent event);
    void interstitialReport(int placementId, tw::adnet::AdEvent event);

    /** The first wait after a failed load, and the longest. */
    static constexpr double kFirstRetry = 1.0;
    static constexpr double kLongestRetry = 60.0;
    /** The wait before the next retry of a placement (kFirstRetry until it fails). */
    [[nodiscard]] double retryDelay(tw::adnet::AdFormat format, int placementId) const;

  private:
    enum class Kind { Interstitial, Video };
    void formatReport(Kind kind, int placementId, tw::adnet::AdEvent event);
    void reload(Kind kind, int placementId);
    void retryLater(Kind kind, int placementId);
    tw::Routine retryAfter(Kind kind, int placementId, double seconds);
    void stopMusic();
    /** Plays the placement when an ad is ready: music off, marked on screen, `shownMessage` sent. */
    bool playIfReady(Kind kind, int placementId, const char* shownMessage);
    [[nodiscard]] tw::adnet::AdModule& module(Kind kind);

    struct Backoff {
        double next = kFirstRetry;
        tw::RoutineHandle pending;
    };
    std::map<std::pair<Kind, int>, Backoff> backoff_;
    tw::adnet::Registration videoCallback_, interstitialCallback_;
    tw::EventToken tokens_[5];
    /** The format and placement shown last, until it closes or fails to show. */
    std::optional<std::pair<Kind, int>> onScreen_;
};

}  // namespace tapwise
