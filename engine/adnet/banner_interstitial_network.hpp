#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/adnet/ad_network.hpp"

namespace tw::adnet {

class BannerInterstitialNetwork;

/**
 * The key-value extras sent with a load. Built once and reused for every
 * load of a banner or an interstitial.
 *
 *   AdRequest r = AdRequest::Builder().addExtra("max_ad_content_rating", "G").build();
 */
class AdRequest {
  public:
    class Builder {
      public:
        /** Adds or replaces one extra. */
        Builder& addExtra(std::string key, std::string value);
        [[nodiscard]] AdRequest build() const;

      private:
        std::map<std::string, std::string> extras_;
    };
    [[nodiscard]] const std::map<std::string, std::string>& extras() const { return extras_; }

  private:
    std::map<std::string, std::string> extras_;
};

/** Banner sizes: the fixed small one, or the full width with a height that suits the screen. */
enum class AdSize { Banner, AdaptiveFullWidth };
enum class AdPosition { Top, Bottom };

namespace detail {
struct BannerViewState;
struct InterstitialState;
}  // namespace detail

/**
 * A banner of the banner-and-interstitial network, made on the current
 * engine's network and owned by the caller: destroying it takes the strip
 * down and drops its pending reports. Its strip is on screen while it is
 * shown and holds an ad; a load report of an ad while shown puts it up.
 * Callbacks run at the start of a later frame; setting one replaces the
 * previous one.
 */
class BannerView {
  public:
    BannerView() = default;
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(BannerView&&) noexcept;
    BannerView& operator=(BannerView&&) noexcept;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    /** Takes the banner down for good; later calls do nothing. */
    void destroy();

    void setOnAdLoaded(std::function<void()> fn);
    void setOnAdFailedToLoad(std::function<void(const std::string& message)> fn);
    /** Drops both callbacks (a driver being disabled). */
    void clearCallbacks();

    [[nodiscard]] bool valid() const { return state_ != nullptr; }
    /** Its strip is on screen. */
    [[nodiscard]] bool visible() const;
    [[nodiscard]] PlacementState state() const;

  private:
    std::shared_ptr<detail::BannerViewState> state_;
};

/**
 * An interstitial of the banner-and-interstitial network, owned by the
 * caller like BannerView. Loaded → shown as a full-screen placeholder →
 * closed by its button (or a script, or its timer) → idle again, with a
 * closed report a frame later.
 */
class InterstitialAd {
  public:
    InterstitialAd() = default;
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(InterstitialAd&&) noexcept;
    InterstitialAd& operator=(InterstitialAd&&) noexcept;

    void loadAd(const AdRequest& request);
    [[nodiscard]] bool isLoaded() const;
    /** Shows it when loaded; otherwise (or when another full-screen ad is up) a failed-to-show report. */
    void show();
    void destroy();

    void setOnAdLoaded(std::function<void()> fn);
    void setOnAdFailedToLoad(std::function<void(const std::string& message)> fn);
    void setOnAdOpening(std::function<void()> fn);
    void setOnAdFailedToShow(std::function<void(const std::string& message)> fn);
    void setOnAdClosed(std::function<void()> fn);
    void clearCallbacks();

    [[nodiscard]] bool valid() const { return state_ != nullptr; }
    [[nodiscard]] PlacementState state() const;

  private:
    std::shared_ptr<detail::InterstitialState> state_;
};

/**
 * The stand-in for the banner-and-interstitial network's client library
 * (Engine::system<BannerInterstitialNetwork>()): banners and interstitials
 * by ad unit, loads answered after the script's latency, an empty ad unit
 * answered as a failed load. Journal names: "banner.create", "banner.load",
 * "banner.show", "banner.hide", "banner.destroy", "interstitial.create",
 * "interstitial.load", "interstitial.show", "interstitial.destroy";
 * reports "banner.loaded", "banner.failedToLoad", "interstitial.loaded",
 * "interstitial.failedToLoad", "interstitial.opening",
 * "interstitial.failedToShow", "interstitial.closed".
 */
class BannerInterstitialNetwork : public AdNetwork {
  public:
    explicit BannerInterstitialNetwork(Engine& e) : AdNetwork(e, "banner-and-interstitial network") {}

  private:
    friend class BannerView;
    friend class InterstitialAd;
    friend struct detail::BannerViewState;
    friend struct detail::InterstitialState;
    void loadBanner(const std::shared_ptr<detail::BannerViewState>& s, const AdRequest& request);
    void updateStrip(detail::BannerViewState& s);
    void loadInterstitial(const std::shared_ptr<detail::InterstitialState>& s, const AdRequest& request);
    void showInterstitial(const std::shared_ptr<detail::InterstitialState>& s);
};

}  // namespace tw::adnet
