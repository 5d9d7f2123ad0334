/*
 * Turns activity and scene points into due ads, draws which network shows one, and brings music,
 * question loop and banner back after it closes. A check passes its draw through bucketOf() to
 * showAd(), which raises a static event for a driver on the same object; that driver's AdsClosed
 * starts the delayed resume. Beside this runs a chain of coroutines: OnCheckUpdate() downloads the
 * configuration, OnStartJson() reads the cached copy, OnDoneLoadedJson() applies it and
 * DelaySetup() starts banner and preload. The two halves meet in the weights and banner flags,
 * which keep their built-in values until a whole document has passed its check.
 */
#include "ads/ad_manager.hpp"

#include <algorithm>
#include <utility>

#include "ads/admob_controller.hpp"
#include "ads/super_awesome_script.hpp"
#include "app/game_decider.hpp"
#include "app/music_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/http.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"

namespace tapwise {

namespace {

/** A message's points: a float as sent, an integer as its value, anything else 0. */
float pointsOf(const tw::Value& message) {
    // The float is tried first so that a fractional amount keeps its fraction. A message without a
    // number adds 0, but its handler still compares the total with the threshold.
    if (auto f = message.asFloat()) return *f;
    if (auto n = message.asInt()) return static_cast<float>(*n);
    return 0.f;
}

/** A downloaded ad configuration: the document and what it says. */
struct Downloaded {
    tw::Json doc;
    AdConfig config;
};

/** What `text` says as an ad configuration; empty, with a log line, when it is not usable. */
std::optional<Downloaded> usableConfig(std::string_view text) {
    // Preset for the parse failure: read() runs only on a parsed document and replaces this with
    // its own reason when it refuses one.
    std::string why = "it is not JSON";
    auto doc = tw::Json::parse(text);
    auto config = doc ? AdConfig::read(*doc, &why) : std::nullopt;
    if (!config) {
        tw::warnOnce("ad configuration not usable",
                     "The ad configuration is not usable (" + why + "); the built-in ad weights stay");
        return std::nullopt;
    }
    return Downloaded{std::move(*doc), std::move(*config)};
}

/** Why a finished request brought nothing, for log lines (the error text can hold a server's words). */
std::string downloadFailure(const tw::HttpRequest& www) {
    // Callers come here when the progress is below 1 or an error is set, so an empty error leaves
    // only the short answer as the cause.
    if (!www.error().empty()) return tw::escapeForLog(www.error());
    return "the answer ended early";
}

constexpr double kResumeDelay = 0.3;
constexpr double kSetupDelay = 1.0;

}  // namespace

// ---------------------------------------------------------------- configuration document

std::optional<AdConfig> AdConfig::read(const tw::Json& doc, std::string* why) {
    // Lets each check below end in a single return. `why` may be null, for callers that only want
    // to know whether the document is usable.
    auto fail = [why](std::string what) -> std::optional<AdConfig> {
        if (why) *why = std::move(what);
        return std::nullopt;
    };
    if (!doc.isObject()) return fail("it is not a JSON object");
    AdConfig c;
    // Kept as text because OnCheckUpdate() compares it with the stored stamp as text; no order
    // between versions is assumed, only equal or different.
    auto update = doc["update"].text();
    if (!update) return fail("\"update\" is missing or has no text");
    c.update = std::move(*update);

    const tw::Json weights = doc["interstitial"];
    struct Weight {
        const char* name;
        int32_t AdConfig::*field;
    };
    // Each row pairs a document key with the member it fills, so a further weight needs one more
    // row. The values go into the local `c`, so a failure at the second key hands out nothing half
    // filled.
    for (const Weight& w : {Weight{"admob", &AdConfig::admob}, Weight{"saVideo", &AdConfig::saVideo},
                            Weight{"saIntertitial", &AdConfig::saIntertitial}}) {
        auto n = weights[w.name].toInt32();
        if (!n) return fail(std::string("\"interstitial\".\"") + w.name + "\" is not a whole number");
        c.*w.field = *n;
    }

    const tw::Json banners = doc["banners"];
    struct Flag {
        const char* name;
        bool AdConfig::*field;
    };
    for (const Flag& f :
         {Flag{"admobBanner", &AdConfig::admobBanner}, Flag{"saBanner", &AdConfig::saBanner}}) {
        const tw::Json m = banners[f.name];
        // An absent or null flag refuses the whole document, while a present one with another text
        // only reads as off: the string "true" gives false, not an error.
        if (!m.exists() || m.isNull()) return fail(std::string("\"banners\".\"") + f.name + "\" is missing");
        c.*f.field = m.text() == "True";
    }
    return c;
}

std::optional<AdConfig> AdConfig::read(std::string_view text, std::string* why) {
    auto doc = tw::Json::parse(text);
    if (!doc) {
        if (why) *why = "it is not JSON";
        return std::nullopt;
    }
    return read(*doc, why);
}

// ---------------------------------------------------------------- lifecycle

void AdManager::awake() {
    if (!keepFirst(this)) return;  // a later copy: its object, drivers included, is gone
    // One registration is enough for the component's life: the engine attaches these listeners at
    // each enable and detaches them at each disable.
    listenWhileEnabled("QUESTIONOVER", [this](const tw::Value& v) { OnQuestionOver(v); });
    listenWhileEnabled("OnSceneOver", [this](const tw::Value& v) { OnSceneOver(v); });
    listenWhileEnabled("OnNetWorkCheck", [this](const tw::Value& v) { OnNetWorkCheck(v); });
}

void AdManager::onEnable() {
    // Only the kept instance may listen to the drivers. With two managers subscribed, one closed
    // ad would start two resumes.
    if (!isKept(this)) return;
    // Each slot belongs to one event, and onDisable() gives the same index back to the same event,
    // so a change of order has to be made in both methods.
    tokens_[0] = AdmobController::InterstitualNotLoaded.subscribe([this] { AdmobInterstitualNotLoaded(); });
    tokens_[1] = AdmobController::BannerNotLoaded.subscribe([this] { AdmobBannerNotLoaded(); });
    tokens_[2] =
        SuperAwesomeScript::SAInterstitualNotLoaded.subscribe([this] { SAInterstitualAdsNotLoaded(); });
    tokens_[3] = SuperAwesomeScript::SAVideoNotLoaded.subscribe([this] { SAVideoAdsNotLoaded(); });
    tokens_[4] = AdmobController::AdsClosed.subscribe([this] { OnAdsWasClosed(); });
    tokens_[5] = SuperAwesomeScript::AdsClosed.subscribe([this] { OnAdsWasClosed(); });
}

void AdManager::onDisable() {
    // The exchange leaves an empty token in the slot, so a second disable, or one on an instance
    // that never subscribed, does not hand over a stale token.
    AdmobController::InterstitualNotLoaded.unsubscribe(std::exchange(tokens_[0], {}));
    AdmobController::BannerNotLoaded.unsubscribe(std::exchange(tokens_[1], {}));
    SuperAwesomeScript::SAInterstitualNotLoaded.unsubscribe(std::exchange(tokens_[2], {}));
    SuperAwesomeScript::SAVideoNotLoaded.unsubscribe(std::exchange(tokens_[3], {}));
    AdmobController::AdsClosed.unsubscribe(std::exchange(tokens_[4], {}));
    SuperAwesomeScript::AdsClosed.unsubscribe(std::exchange(tokens_[5], {}));
}

void AdManager::start() {
    if (!isKept(this)) return;
    startRoutine(OnCheckUpdate());
}

AdmobController* AdManager::admob() const {
    // Looked up at each call instead of stored. The result is null when the object carries no such
    // driver, so callers test it before use.
    return gameObject().getComponent<AdmobController>();
}

SuperAwesomeScript* AdManager::superAwesome() const {
    return gameObject().getComponent<SuperAwesomeScript>();
}

// ---------------------------------------------------------------- points and the network flag

void AdManager::OnQuestionOver(const tw::Value& message) {
    const float v = pointsOf(message);
    tw::log(tw::toText(v) + " more Ad Points");
    adPoints += v;
    tw::log(tw::toText(adPoints) + " Total Ad Points ");
    // Reaching the threshold only marks an ad as due; the question loop's next check starts it.
    // With the threshold 8 and 2.5 points a message the totals run 2.5, 5, 7.5, 10: the fourth
    // message marks the ad, and the 2 points above the threshold are dropped.
    if (adPoints >= static_cast<float>(numberOfActivitiesBetweenAds)) {
        adPoints = 0.f;
        isAdsReady = true;
    }
}

void AdManager::OnSceneOver(const tw::Value& message) {
    const float v = pointsOf(message);
    tw::log(tw::toText(v) + " more Scene Points");
    scenePoints += v;
    tw::log(tw::toText(scenePoints) + " Total Scene Points ");
    // Unlike the activity points, these stay until an ad has really started or a closed one has
    // been resumed. With the threshold 4 and one point a scene, a fourth scene that gets no ad is
    // followed by a new draw at the fifth. The due flag stays set too, so the question loop's
    // check can take the ad first.
    if (scenePoints >= static_cast<float>(numberOfScenesBetweenAds)) {
        isAdsReady = true;
        // Inside the scene button's send, before its scene loads; nothing waits for this ad to close.
        if (checkWithDraw(tw::Random::range(1, 100), /*loopAsked=*/false)) scenePoints = 0.f;
    }
}

void AdManager::OnNetWorkCheck(const tw::Value& message) {
    // A message that carries no bool counts as offline, which holds ads back until the next
    // report.
    IsNetworkAvail = message.boolOr(false);
}

// ---------------------------------------------------------------- the ad check

int AdManager::bucketOf(int draw, int32_t admob, int32_t saIntertitial, int32_t saVideo) {
    // In 64 bits, and a negative weight empties its bucket like 0 does.
    const int64_t a = std::max<int64_t>(0, admob);
    // The bounds are running sums, so the tests below must stay in this order. The built-in
    // weights 40, 30 and 29 give the bounds 40, 70 and 99: draw 40 is bucket 1, 41 and 70 are
    // bucket 2, 71 and 99 are bucket 3. With weights of 10 each, every draw from 31 up gets 0.
    const int64_t i = a + std::max<int64_t>(0, saIntertitial);
    const int64_t v = i + std::max<int64_t>(0, saVideo);
    if (draw <= a) return 1;
    if (draw <= i) return 2;
    if (draw <= v) return 3;
    return 0;
}

bool AdManager::OnCheckAds() {
    // Passing true promises that the loop stops when the answer is true; the resume later relies
    // on that to start it again.
    return checkWithDraw(tw::Random::range(1, 100), /*loopAsked=*/true);
}

bool AdManager::checkWithDraw(int draw, bool loopAsked) {
    // Recorded before the tests, so randomAd changes at each check, even when no ad is due.
    randomAd = draw;
    // Being offline does not clear the due flag: the ad waits and can start at the first check
    // after the network is back.
    if (!IsNetworkAvail || !isAdsReady) return false;
    switch (bucketOf(draw, AdmobWeight, SuperAIntertitialWeight, SuperAVideoWeight)) {
        case 1: {
            tw::log("Going Admob Ads");
            // Readiness is read before any state changes. When nothing is loaded the due flag
            // stays set, and the next check draws afresh, so it may land on the other network.
            const AdmobController* driver = admob();
            if (driver && driver->admobInterstitualReceived) return showAd(ShowAdmobInterstitual, loopAsked);
            LoadAdmobInterstitual.raise();
            return false;
        }
        case 2: {
            tw::log("Going SA Ads Interstitial");
            const SuperAwesomeScript* driver = superAwesome();
            // Both child-directed buckets test this same flag, whichever of the two kinds they go
            // on to show.
            if (driver && driver->canShowAds) return showAd(ShowSuperAInterstitual, loopAsked);
            LoadSuperAVideo.raise();  // crosswise, as always: this bucket loads the video
            return false;
        }
        case 3: {
            tw::log("Going SA Ads Video");
            const SuperAwesomeScript* driver = superAwesome();
            if (driver && driver->canShowAds) return showAd(ShowSuperAVideo, loopAsked);
            LoadSuperAInterstitual.raise();  // and this one the interstitial
            return false;
        }
        default:
            // The weights add up to less than the draw: no ad this time; it stays due.
            tw::log("No ad kind for the draw " + tw::toText(draw) + "; the ad stays due");
            return false;
    }
}

bool AdManager::showAd(tw::Event<>& show, bool loopAsked) {
    // Without a listening driver nobody would report the ad as closed, and a loop that had stopped
    // for it would never be restarted.
    if (!show.hasSubscribers()) {
        tw::log("No network driver to show the ad; the ad stays due");
        return false;
    }
    // The state is settled before the raise, so a driver that reported the close from within it
    // would already find loopStopped_ set.
    adPoints = 0.f;
    isAdsReady = false;
    // Only ever set here. An ad the loop did not ask for leaves the flag as it is, and
    // delayBackAudio() is the one place that clears it.
    if (loopAsked) loopStopped_ = true;
    show.raise();
    hideBanner();
    OnAdStarted.raise(*this, loopAsked);
    return true;
}

void AdManager::hideBanner() {
    // The admobBanner flag is tested first, so it wins when both are set. OnGobackBanner() tests
    // in the same order; otherwise the banner brought back would not be the one hidden.
    if (admobBanner) {
        if (auto* d = admob()) d->OnTempHideBanner();
    } else if (saBanner) {
        if (auto* d = superAwesome()) d->OnTEmpHideBannerAds();
    }
}

void AdManager::OnGobackBanner() {
    if (admobBanner) {
        if (auto* d = admob()) d->OnTempShowBanner();
    } else if (saBanner) {
        if (auto* d = superAwesome()) d->OnTEmpShowBannerAds();
    }
}

// ---------------------------------------------------------------- close and resume

void AdManager::OnAdsWasClosed() {
    tw::log("Ads Closed");
    // Drops an ad that became due while this one was on screen, so the next check does not start
    // another straight after it.
    isAdsReady = false;
    startRoutine(delayBackAudio());
}

tw::Routine AdManager::delayBackAudio() {
    co_await tw::WaitSeconds{kResumeDelay};
    // The scene objects are looked up after the wait, so a scene that loaded in the meantime is
    // the one searched. A scene without them just skips the step.
    if (auto* musicObject = engine().find("MusicManager")) {
        auto* music = musicObject->getComponent<MusicManager>();
        auto* source = musicObject->getComponent<tw::AudioSource>();
        // The music returns only when it is switched on and silent; a source that already plays is
        // left alone, for instance at a second close.
        if (music && music->musicStatus && source && !source->isPlaying()) source->play();
    }
    // Only the ad the loop stopped for restarts it: a second close of that ad, or an ad the
    // loop never waited for, would start a question beside the running one.
    if (std::exchange(loopStopped_, false)) {
        // The flag is already spent here, even when the scene has no GameManager, so a later close
        // does not restart the loop on behalf of this ad.
        if (auto* gameManager = engine().find("GameManager")) {
            tw::log("Reset Game");
            OnLoopRestart.raise(*this);
            if (auto* loop = gameManager->getComponent<GameDecider>()) loop->decideWhichGame();
        }
    }
    // Points gathered while the ad was on screen or during the wait do not count towards the next
    // one. For an ad the question loop asked for, this is also where the scene points go back to
    // 0.
    adPoints = 0.f;
    scenePoints = 0.f;
    OnGobackBanner();
}

// ---------------------------------------------------------------- fallbacks

void AdManager::AdmobBannerNotLoaded() {
    // The child-directed network's banner steps in here whatever saBanner says.
    SuperAStartBanners.raise();
}

void AdManager::AdmobInterstitualNotLoaded() {
    // At most one event is raised, since raising both would ask for two ads in place of one. The
    // video comes first because its driver falls back to the interstitial by itself.
    if (ShowSuperAVideo.hasSubscribers())
        ShowSuperAVideo.raise();
    else if (ShowSuperAInterstitual.hasSubscribers())
        ShowSuperAInterstitual.raise();
}

void AdManager::SAInterstitualAdsNotLoaded() {
    // Asks for the same kind again and leaves the point counts and the due flag alone, because no
    // ad was started or closed.
    LoadSuperAInterstitual.raise();
}

void AdManager::SAVideoAdsNotLoaded() {
    LoadSuperAVideo.raise();
}

// ---------------------------------------------------------------- callers-to-be

void AdManager::chooseNetwork() {
    randomAd = tw::Random::range(1, 100);
    tw::log("Ad choice number is " + tw::toText(randomAd));
    if (!IsNetworkAvail) return;
    switch (bucketOf(randomAd, AdmobWeight, SuperAIntertitialWeight, SuperAVideoWeight)) {
        case 2:
            ShowSuperAInterstitual.raise();
            break;
        case 3:
            ShowSuperAVideo.raise();
            break;
        // Takes bucket 1 and also bucket 0: with weights of 10 each, a draw of 50 raises this
        // event, where checkWithDraw() would show nothing. loopStopped_ is not set either, so
        // closing such an ad does not by itself restart the question loop.
        default:
            ShowAdmobInterstitual.raise();
            break;
    }
}

void AdManager::setupbanner() {
    startRoutine(DelaySetup());
}

void AdManager::HandleOnQuestionFinished() {
    ++questionNumber;
    tw::log("question fired from admanager : quest no:" + tw::toText(questionNumber));
}

// ---------------------------------------------------------------- set-up from the document

tw::Routine AdManager::OnCheckUpdate() {
    if (url.empty()) {
        tw::log("No ad configuration address set; the built-in ad weights stay");
        // The set-up still has to run, because the banner and the first preload start only there.
        startRoutine(DelaySetup());
        co_return;
    }
    tw::HttpRequest www = tw::HttpRequest::get(url);
    co_await tw::WaitForRequest{www};
    // Both tests are needed: an answer can end early without an error text, and one that arrived
    // in full can still carry an error.
    if (www.progress() < 1.f || !www.error().empty()) {
        tw::warnOnce("ad configuration download " + url,
                     "The ad configuration could not be downloaded from " + tw::escapeForLog(url) + " (" +
                         downloadFailure(www) + "); the built-in ad weights stay");
        startRoutine(DelaySetup());
        co_return;
    }
    tw::log("good");
    // Checked as a whole before anything is stored, so a document that read() refuses reaches
    // neither the cache file nor the stamp.
    const auto got = usableConfig(www.text());
    if (!got) {
        startRoutine(DelaySetup());
        co_return;
    }
    jsonVersion = got->config.update;
    // With "7" stored, a downloaded "7" leaves the cache alone and "8" replaces it. A missing key
    // counts as changed, since then no stamp vouches for a cached file.
    const bool changed = !tw::Prefs::hasKey(kStampKey) || tw::Prefs::getString(kStampKey) != jsonVersion;
    if (changed) {
        JsonString = www.text();
        if (!cacheDocument(JsonString, got->config)) {
            // OnStartJson() is passed over here because it reads the file, which may still hold
            // the older document.
            itemData = got->doc;  // not cached: this run uses what it downloaded
            OnDoneLoadedJson();
            co_return;
        }
    }
    startRoutine(OnStartJson());
}

tw::Routine AdManager::OnStartJson() {
    if (tw::AppData::exists(kCacheFile)) {
        const auto text = tw::AppData::readText(kCacheFile);
        const auto doc = text ? tw::Json::parse(*text) : std::nullopt;
        // The file is checked as strictly as a download, since it may have been damaged since it
        // was written.
        if (doc && AdConfig::read(*doc)) {
            JsonString = *text;
            itemData = *doc;
            OnDoneLoadedJson();
            co_return;
        }
        tw::warnOnce("ad cache " + std::string(kCacheFile),
                     "The cached ad configuration cannot be read; it is removed and fetched again");
        // Removed so that the broken file is not met again at the next start, even if the fetch
        // below fails.
        tw::AppData::remove(kCacheFile);
    }
    // Reached when no readable cache file is there. An unchanged stamp made OnCheckUpdate() skip
    // the write, so this path fetches and caches without comparing stamps.
    tw::HttpRequest www = tw::HttpRequest::get(url);
    co_await tw::WaitForRequest{www};
    if (www.progress() < 1.f || !www.error().empty()) {
        tw::warnOnce("ad configuration fetch again " + url,
                     "The ad configuration could not be fetched again from " + tw::escapeForLog(url) + " (" +
                         downloadFailure(www) + "); no banner this time");
        co_return;
    }
    const auto got = usableConfig(www.text());
    if (!got) {
        startRoutine(DelaySetup());
        co_return;
    }
    JsonString = www.text();
    jsonVersion = got->config.update;
    // The result is not needed: cached or not, the document is applied for this run.
    cacheDocument(JsonString, got->config);
    itemData = got->doc;
    OnDoneLoadedJson();
}

bool AdManager::cacheDocument(const std::string& text, const AdConfig& config) {
    if (!tw::AppData::writeText(kCacheFile, text)) {
        tw::warnOnce("ad cache write " + std::string(kCacheFile),
                     "The ad configuration could not be cached; it is used for this run only");
        // The stored stamp stays as it was, so a changed document still differs from it at the
        // next start and is written then.
        return false;
    }
    // The stamp goes in only once the file holds its document, so the two always agree.
    tw::Prefs::setString(kStampKey, config.update);
    return true;
}

void AdManager::OnDoneLoadedJson() {
    std::string why;
    // The values come from itemData, so a caller has to fill that first; OnCheckUpdate() and
    // OnStartJson() both do.
    const auto config = AdConfig::read(itemData, &why);
    if (!config) {
        tw::warnOnce("ad configuration not usable",
                     "The ad configuration is not usable (" + why + "); the built-in ad weights stay");
        startRoutine(DelaySetup());
        return;
    }
    // Every value at once: a document is applied whole or not at all.
    AdmobWeight = config->admob;
    SuperAVideoWeight = config->saVideo;
    SuperAIntertitialWeight = config->saIntertitial;
    tw::log("added to load ");
    admobBanner = config->admobBanner;
    saBanner = config->saBanner;
    // With both flags off, DelaySetup() would take neither branch and start no banner at all.
    if (!admobBanner && !saBanner) admobBanner = true;
    tw::log("added to load  Admob - " + tw::toText(admobBanner) + " SA - " + tw::toText(saBanner));
    startRoutine(DelaySetup());
    tw::log("Admob Banner : " + tw::toText(admobBanner));
    tw::log("SA Banner : " + tw::toText(saBanner));
    tw::log("Admob Weight : " + tw::toText(AdmobWeight));
    tw::log("SA Video Weight : " + tw::toText(SuperAVideoWeight));
    tw::log("SA Intertitial Weight : " + tw::toText(SuperAIntertitialWeight));
}

tw::Routine AdManager::DelaySetup() {
    co_await tw::WaitSeconds{kSetupDelay};
    // The flags are read after the wait, so the values in force at that moment decide, not those
    // at the call.
    if (admobBanner) {
        // Raised before InitAds so that the driver already allows its banner when the load report
        // comes in; a report that came first would not show it.
        StartBanners.raise();
        InitAds.raise();
    } else if (saBanner) {
        tw::log("Admanager SA Start Banners");
        SuperAStartBanners.raise();
    }
    loadAllInterstituals();
}

void AdManager::loadAllInterstituals() {
    // The child-directed network is not part of the preload: this class asks it to load only from
    // an ad check that found nothing ready or after a not-loaded report.
    LoadAdmobInterstitual.raise();
    LoadThirdNetworkInterstitual.raise();
    LoadFourthNetworkInterstitual.raise();
}

}  // namespace tapwise
