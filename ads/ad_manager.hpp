#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/ad_checker.hpp"
#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"
#include "engine/net/json.hpp"

namespace tapwise {

class AdmobController;
class SuperAwesomeScript;

/**
 * The values an ad configuration document sets, read from a whole document
 * that has every member it needs, as written: weights as given (the draw
 * counts a negative one as 0), banner flags as found (applying the document
 * turns `admobBanner` on when both are off).
 */
struct AdConfig {
    std::string update;  // the document's version stamp, as text
    int32_t admob = 0;
    int32_t saVideo = 0;
    int32_t saIntertitial = 0;
    bool admobBanner = false;
    bool saBanner = false;

    /**
     * Checks a whole document: an object whose "update" has a text, whose
     * "interstitial" holds the integers "admob", "saVideo" and
     * "saIntertitial" (numbers or strings holding an integer) and whose
     * "banners" holds "admobBanner" and "saBanner" (on only for the text
     * "True"). nullopt, with the first problem in `why`, for anything less.
     */
    [[nodiscard]] static std::optional<AdConfig> read(const tw::Json& doc, std::string* why = nullptr);
    /** read() of a text that first has to parse as JSON. */
    [[nodiscard]] static std::optional<AdConfig> read(std::string_view text, std::string* why = nullptr);
};

/**
 * Decides when an interstitial or video ad is shown, and from which of the
 * two networks. Lives on the object "AdManager" beside the two network
 * drivers (AdmobController, SuperAwesomeScript); the first such object
 * survives scene loads and a later copy destroys itself, drivers included,
 * before any of them is enabled.
 *
 * It counts activity points ("QUESTIONOVER") and scene points
 * ("OnSceneOver"); when either count reaches its threshold an ad is due, and
 * the next ad check (before the next question, or at once inside the scene
 * button's send) draws 1..99 into three weighted buckets: the
 * banner-and-interstitial network's interstitial, the child-directed
 * network's interstitial, its video. A bucket whose network has an ad ready
 * shows it, hides the banner and answers true; otherwise that network is
 * asked to load and the ad stays due. Once the ad has closed, 0.3 s later the
 * music (if on), the question loop (if it stopped for this ad) and the banner
 * come back.
 *
 * At start it fetches the ad configuration document (the weights and the
 * banner choice), caches it as "JsonFile.json" in the app data folder and,
 * one second after, starts the banner and preloads an interstitial.
 *
 * Manager and drivers talk through the static events below; nothing else
 * subscribes. Every callback runs on the main thread.
 */
class AdManager : public tw::Component, public AdChecker, public KeepFirstInstance<AdManager> {
  public:
    /** The delegate types of the events: no argument, no result. */
    using AdController = std::function<void()>;
    using AdmobControllerDelegate = std::function<void()>;
    using SADelegate = std::function<void()>;
    using ThirdNetworkDelegate = std::function<void()>;
    using FourthNetworkDelegate = std::function<void()>;

    /** Banner-and-interstitial driver: load its banner (raised by the delayed set-up). */
    static inline tw::Event<> InitAds;
    /** Same driver: load its interstitial (preload; an ad check that found none loaded). */
    static inline tw::Event<> LoadAdmobInterstitual;
    /** Same driver: show its interstitial (the ad check). */
    static inline tw::Event<> ShowAdmobInterstitual;
    /** Same driver: allow its banner and show it (the delayed set-up). */
    static inline tw::Event<> StartBanners;
    /** Same driver: hide its banner (nothing raises it). */
    static inline tw::Event<> DestroyBanners;
    /** Hooks for two further networks; the preload raises the load hooks, nothing subscribes. */
    static inline tw::Event<> LoadThirdNetworkInterstitual;
    static inline tw::Event<> ShowThirdNetworkInterstitual;
    static inline tw::Event<> LoadFourthNetworkInterstitual;
    static inline tw::Event<> ShowFourthNetworkInterstitual;
    /** Child-directed driver: show its interstitial. */
    static inline tw::Event<> ShowSuperAInterstitual;
    /** Same driver: show its banner, or load it first. */
    static inline tw::Event<> SuperAStartBanners;
    /** Same driver: show its video, else its interstitial. */
    static inline tw::Event<> ShowSuperAVideo;
    /** Same driver: load its video. */
    static inline tw::Event<> LoadSuperAVideo;
    /** Same driver: load its interstitial. */
    static inline tw::Event<> LoadSuperAInterstitual;

    /**
     * Watchers for tools and tests (the simulator's invariants); nothing in
     * the app subscribes. OnAdStarted is raised when a check has just
     * started an ad (true when the question loop asked, and so stopped for
     * it); OnLoopRestart right before the resume calls decideWhichGame().
     */
    static inline tw::Event<AdManager&, bool> OnAdStarted;
    static inline tw::Event<AdManager&> OnLoopRestart;

    /** Weights of the three buckets in the draw 1..99; the configuration document replaces them. */
    int32_t AdmobWeight = 40;
    int32_t SuperAVideoWeight = 29;
    int32_t SuperAIntertitialWeight = 30;
    /** Activity points at which an ad becomes due. */
    int32_t numberOfActivitiesBetweenAds = 8;
    /** Scene points at which an ad becomes due. */
    int32_t numberOfScenesBetweenAds = 4;
    /** Address of the configuration document; empty: nothing is fetched. */
    std::string url;
    /** Version stamp of the last document downloaded. */
    std::string jsonVersion;
    /** Which network carries the banner; the banner-and-interstitial one wins when both are set. */
    bool admobBanner = true;
    bool saBanner = false;

    float adPoints = 0.f;
    float scenePoints = 0.f;
    /** The connectivity probe's last report; until it reports true no ad is started. */
    bool IsNetworkAvail = false;
    /** An ad is due. */
    bool isAdsReady = false;
    /** The last draw of the ad check (1..99). */
    int randomAd = 0;
    /** The configuration document being applied, as text and parsed. */
    std::string JsonString;
    tw::Json itemData;
    /** Questions counted by HandleOnQuestionFinished (which nothing attaches). */
    int questionNumber = 0;

    /** The cached configuration document in the app data folder. */
    static constexpr std::string_view kCacheFile = "JsonFile.json";
    /** Preference (text) holding the stamp of the cached document; the ad document's own key. */
    static constexpr std::string_view kStampKey = "adjsonversion";

    /** The kept instance; when none, the first one in the open scene, which is then kept. */
    static AdManager* instance() { return keptOrFound(); }

    /** The single-instance rule, and the message listeners. */
    void awake() override;
    /** Subscribes to the drivers' events. */
    void onEnable() override;
    /** Drops those subscriptions. */
    void onDisable() override;
    /** Starts the configuration set-up (OnCheckUpdate). */
    void start() override;

    /**
     * The question loop's ad check: draws 1..99 and answers true exactly when
     * it has just started an ad, for which the loop then waits.
     */
    bool OnCheckAds() override;
    /**
     * The ad check with its draw given (1..99), as the loop's check would make
     * it after drawing `draw`; `loopAsked` says whether the loop waits for the
     * ad (the scene-points check does not).
     */
    bool checkWithDraw(int draw, bool loopAsked = true);

    /** Bucket of a draw: 1 banner-and-interstitial, 2 child-directed interstitial, 3 its video, 0 none. */
    [[nodiscard]] static int bucketOf(int draw, int32_t admob, int32_t saIntertitial, int32_t saVideo);

    void OnQuestionOver(const tw::Value& message);
    void OnSceneOver(const tw::Value& message);
    void OnNetWorkCheck(const tw::Value& message);

    /** A closed interstitial or video (either driver's AdsClosed): the resume follows 0.3 s later. */
    void OnAdsWasClosed();
    /** Brings the banner back (the resume's last step). */
    void OnGobackBanner();

    // Fallbacks raised by the drivers.
    void AdmobBannerNotLoaded();
    void AdmobInterstitualNotLoaded();
    void SAInterstitualAdsNotLoaded();
    void SAVideoAdsNotLoaded();
    /** For a further network; does nothing. */
    void ThirdNetworkNotLoaded() {}

    /**
     * An older chooser that a scene may bind to a button: draws and raises a
     * show event by the weights, with no readiness test and no reset.
     */
    void chooseNetwork();
    /** Starts the delayed set-up (nothing calls it). */
    void setupbanner();
    /** Fits the loop's question-finished event (nothing attaches it): counts and logs the question. */
    void HandleOnQuestionFinished();

    /** Applies the parsed document in itemData (already checked whole) and starts the delayed set-up. */
    void OnDoneLoadedJson();
    /** The preload: asks the banner-and-interstitial network (and the further hooks) for an interstitial. */
    void loadAllInterstituals();

    /** Whether the question loop waits for the ad on screen (set on the show path, cleared on resume). */
    [[nodiscard]] bool loopWaitsForAd() const { return loopStopped_; }

  private:
    tw::Routine OnCheckUpdate();
    tw::Routine OnStartJson();
    tw::Routine DelaySetup();
    tw::Routine delayBackAudio();

    /** Caches a checked document and stores its stamp (only once the file is written). */
    bool cacheDocument(const std::string& text, const AdConfig& config);
    /** The show path of a bucket whose network has its ad ready. */
    bool showAd(tw::Event<>& show, bool loopAsked);
    void hideBanner();
    [[nodiscard]] AdmobController* admob() const;
    [[nodiscard]] SuperAwesomeScript* superAwesome() const;

    tw::EventToken tokens_[6];
    bool loopStopped_ = false;
};

}  // namespace tapwise
