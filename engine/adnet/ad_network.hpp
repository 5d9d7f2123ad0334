#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/adnet/ad_placeholders.hpp"
#include "engine/core/engine.hpp"

namespace tw::adnet {

/** The three kinds of ad the networks offer. */
enum class AdFormat { Banner, Interstitial, Video };

/** How a load is answered: an ad, no ad to give, or a failure. */
enum class LoadOutcome { Fill, NoFill, Error };

/** Per-placement life of a network's ads. */
enum class PlacementState { Idle, Loading, Loaded, Showing };

[[nodiscard]] std::string_view toString(PlacementState s);

/**
 * How a stand-in network answers one format; tests and the simulator set
 * it, the defaults serve a window session.
 */
struct AdScript {
    LoadOutcome outcome = LoadOutcome::Fill;
    /** Engine seconds from a load to its report (a report always comes one frame later at the least). */
    double latency = 0.5;
    /**
     * A full-screen ad of this format closes by itself after this many
     * engine seconds on screen; none: only its close button (or a script)
     * closes it, and then it always has one. Videos run this long and then end.
     */
    std::optional<double> autoClose;
};

/** One call into a network, as tests read them back. */
struct AdCall {
    std::string call;                           // e.g. "interstitial.load", "banner.show"
    std::string target;                         // the ad unit or placement it was for
    std::map<std::string, std::string> extras;  // the request's extras, for loads of that network
    double time = 0;                            // engine time of the call
};

/** One report handed to the app. */
struct AdReport {
    std::string report;  // e.g. "interstitial.loaded", "video.closed"
    std::string target;
    double time = 0;
};

/**
 * What both stand-ins share: reports queued and handed over at the start of
 * a later frame (never inside the call that caused them), a journal of
 * every call and every report, scripting (outcome and latency per format,
 * "fail the next show", "close now"), and the placeholder of the one
 * full-screen ad it may have on screen. No network I/O, no identifiers: an
 * ad unit or placement is whatever the app passes.
 */
class AdNetwork : public Subsystem {
  public:
    AdNetwork(Engine& e, std::string name);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] AdScript& script(AdFormat f) { return scripts_[static_cast<int>(f)]; }

    /** The next show of any of this network's full-screen ads fails (its failed-to-show report). */
    void failNextShow() { failNextShow_ = true; }
    /** Closes this network's full-screen ad as its close button would; false when none is on screen. */
    bool closeNow();
    /** Whether this network has a full-screen ad on screen. */
    [[nodiscard]] bool showing() const { return shown_.panel != 0; }

    [[nodiscard]] const std::vector<AdCall>& calls() const { return calls_; }
    /** The calls of one name, in order. */
    [[nodiscard]] std::vector<AdCall> calls(std::string_view call) const;
    [[nodiscard]] const std::vector<AdReport>& reports() const { return reports_; }
    /** The reports of one name, in order. */
    [[nodiscard]] std::vector<AdReport> reports(std::string_view report) const;
    void clearJournal();
    /** Reports queued and not yet handed over. */
    [[nodiscard]] size_t pendingReports() const { return pending_.size(); }

    void onFrameBegin() override;

  protected:
    /** Ends a full-screen show: by its button or a script, by its timer, or because its owner went. */
    enum class CloseReason { Button, Timer, Gone };
    struct Show {
        AdFormat format = AdFormat::Interstitial;
        std::string target;
        std::string detail;
        bool closeButton = true;
        std::function<void(CloseReason)> onClose;  // runs once, after the placeholder is gone
        std::function<void()> onTap;
    };

    void record(std::string call, std::string target, std::map<std::string, std::string> extras = {});
    /**
     * Queues a report for `owner` (nothing is delivered once it has expired)
     * after `delay` engine seconds, and no earlier than the next frame.
     */
    void post(std::weak_ptr<const void> owner, double delay, std::string report, std::string target,
              std::function<void()> deliver);
    /** Drops the queued reports of an owner. */
    void cancelReports(const void* owner);
    /** Takes the "fail next show" flag. */
    bool takeShowFailure();
    /** Puts a full-screen placeholder up; false while any network's full-screen ad is on screen. */
    bool openShow(Show show);
    /** Takes the placeholder down without calling its onClose (its owner is gone). */
    void dropShow(const std::string& target);
    [[nodiscard]] const std::string* showTarget() const { return showing() ? &shown_.target : nullptr; }

    [[nodiscard]] AdPlaceholders& placeholders() { return engine_.system<AdPlaceholders>(); }
    [[nodiscard]] Engine& engine() const { return engine_; }
    /** Lives as long as the network: objects handed to the app hold it weakly to know the network is still
     * there. */
    [[nodiscard]] std::weak_ptr<const int> life() const { return life_; }

  private:
    struct Pending {
        double due = 0;
        long long notBeforeFrame = 0;
        std::weak_ptr<const void> owner;
        std::string report, target;
        std::function<void()> deliver;
    };
    struct Shown {
        int panel = 0;
        std::string target;
        AdFormat format = AdFormat::Interstitial;
        double closeAt = -1;  // engine time of the timer's close; below 0: none
        std::function<void(CloseReason)> onClose;
    };
    void endShow(CloseReason why);

    Engine& engine_;
    std::string name_;
    AdScript scripts_[3];
    bool failNextShow_ = false;
    std::vector<AdCall> calls_;
    std::vector<AdReport> reports_;
    std::vector<Pending> pending_;
    Shown shown_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

/**
 * Keeps a callback registered with a network-wide module: destroying it (or
 * moving another into it) unregisters the callback, unless a later
 * registration has replaced it already. Hold it in the component whose
 * callback it is.
 */
class Registration {
  public:
    Registration() = default;
    explicit Registration(std::function<void()> release) : release_(std::move(release)) {}
    ~Registration() { reset(); }
    Registration(Registration&& o) noexcept : release_(std::exchange(o.release_, {})) {}
    Registration& operator=(Registration&& o) noexcept {
        if (this != &o) {
            reset();
            release_ = std::exchange(o.release_, {});
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    void reset() {
        if (auto r = std::exchange(release_, {})) r();
    }

  private:
    std::function<void()> release_;
};

}  // namespace tw::adnet
