#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/adnet/ad_network.hpp"

namespace tw::adnet {

/** What the child-directed network reports about a placement, in its own order. */
enum class AdEvent {
    Loaded,
    Empty,
    FailedToLoad,
    AlreadyLoaded,
    Shown,
    FailedToShow,
    Clicked,
    Ended,
    Closed
};

/** "loaded", "empty", "failedToLoad", "alreadyLoaded", "shown", "failedToShow", "clicked", "ended", "closed".
 */
[[nodiscard]] std::string_view toString(AdEvent e);

/** A report handler: the placement it is about and what happened. */
using AdCallback = std::function<void(int placementId, AdEvent event)>;

enum class Orientation { Any, Portrait, Landscape };

class ChildDirectedNetwork;

/**
 * The interstitials or the videos of the child-directed network: one
 * module per format for the whole app, with placements by number and one
 * report handler. Per placement: idle → loading → loaded → showing → idle.
 *   load: idle → loading, then loaded, empty or failedToLoad after the
 *         script's latency; while loaded: alreadyLoaded; while loading or
 *         showing: nothing more.
 *   play: loaded → showing with a shown report; otherwise failedToShow.
 *         Closing reports closed (a video that ran to its end: ended, then
 *         closed); a tap on the ad reports clicked.
 * Reports arrive at the start of a later frame, to the handler registered
 * at that time. A placement number of 0 or below is no placement: its
 * loads fail.
 */
class AdModule {
  public:
    AdModule(ChildDirectedNetwork& net, AdFormat format, std::string name)
        : net_(net), format_(format), name_(std::move(name)) {}
    AdModule(const AdModule&) = delete;
    AdModule& operator=(const AdModule&) = delete;

    void enableTestMode();
    void disableTestMode();
    [[nodiscard]] bool testMode() const { return testMode_; }
    void setOrientationLandscape();
    void setOrientationPortrait();
    void setOrientationAny();
    [[nodiscard]] Orientation orientation() const { return orientation_; }

    void load(int placementId);
    void play(int placementId);
    [[nodiscard]] bool hasAdAvailable(int placementId) const;
    [[nodiscard]] PlacementState state(int placementId) const;

    /**
     * Registers the report handler, replacing the previous one. The handler
     * stays until the returned registration is destroyed or a later one
     * replaces it.
     */
    [[nodiscard]] Registration setCallback(AdCallback callback);

  protected:
    friend class ChildDirectedNetwork;
    void report(int placementId, AdEvent e, double delay);
    ChildDirectedNetwork& net_;
    AdFormat format_;
    std::string name_;  // "interstitial" or "video", the journal's prefix
    bool testMode_ = false;
    bool closeButton_ = false;
    Orientation orientation_ = Orientation::Any;
    std::map<int, PlacementState> states_;
    AdCallback callback_;
    uint64_t callbackSerial_ = 0;
};

/** The video module: an AdModule whose ads may carry a close button (off until enabled) and end by
 * themselves. */
class VideoModule : public AdModule {
  public:
    explicit VideoModule(ChildDirectedNetwork& net) : AdModule(net, AdFormat::Video, "video") {}
    void enableCloseButton();
    void disableCloseButton();
    [[nodiscard]] bool closeButton() const { return closeButton_; }
};

namespace detail {
struct ChildBannerState;
}

/**
 * A banner instance of the child-directed network, owned by the caller
 * (destroying it takes its strip down and drops its reports). load()
 * fetches an ad for a placement; play() puts the strip up when it has one
 * (else failedToShow); close() takes it down, and the ad with it.
 */
class ChildBanner {
  public:
    ChildBanner() = default;
    ~ChildBanner();
    ChildBanner(ChildBanner&&) noexcept;
    ChildBanner& operator=(ChildBanner&&) noexcept;

    void enableTestMode();
    void disableTestMode();
    void setConfigurationProduction();
    void setConfigurationStaging();
    /** The report handler of this banner; replaces the previous one. */
    void setCallback(AdCallback callback);
    void load(int placementId);
    [[nodiscard]] bool hasAdAvailable() const;
    void play();
    void close();

    [[nodiscard]] bool valid() const { return state_ != nullptr; }
    [[nodiscard]] bool visible() const;
    [[nodiscard]] bool testMode() const;
    [[nodiscard]] PlacementState state() const;

  private:
    friend class ChildDirectedNetwork;
    std::shared_ptr<detail::ChildBannerState> state_;
};

/**
 * The stand-in for the child-directed network's client library
 * (Engine::system<ChildDirectedNetwork>()): the interstitial and video
 * modules and banner instances. Journal names: "<module>.load", ".play",
 * ".testMode" (target "on"/"off"), ".orientation", "video.closeButton",
 * "banner.create", "banner.testMode", "banner.configuration",
 * "banner.load", "banner.play", "banner.close"; reports are the module or
 * "banner" followed by the event, e.g. "video.closed".
 */
class ChildDirectedNetwork : public AdNetwork {
  public:
    explicit ChildDirectedNetwork(Engine& e);

    [[nodiscard]] AdModule& interstitials() { return interstitials_; }
    [[nodiscard]] VideoModule& videos() { return videos_; }
    /** A new banner instance on the current engine's network. */
    [[nodiscard]] static ChildBanner createBanner();

  private:
    friend class AdModule;
    friend class VideoModule;
    friend class ChildBanner;
    friend struct detail::ChildBannerState;
    void bannerLoad(const std::shared_ptr<detail::ChildBannerState>& s, int placementId);
    void bannerUpdate(detail::ChildBannerState& s);
    /** Queues `e` for the banner's callback at the next frame, journalled under `target`. */
    void bannerReport(const std::shared_ptr<detail::ChildBannerState>& s, AdEvent e, int placementId,
                      std::string target);

    AdModule interstitials_;
    VideoModule videos_;
};

}  // namespace tw::adnet
