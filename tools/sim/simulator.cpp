/*
 * Turns a command line into Options, plays the app frame by frame without a display and returns
 * the counts and broken rules in a Result. The run sets up in a fixed order: log sink, data
 * folder, engine, ad scripts, listeners, title scene, asked scene. In each frame of the loop the
 * player and the running drag act first, then the engine steps, and then the watch and the address
 * check judge the outcome. Listeners write to the run's local variables by reference, so they are
 * removed before those variables go, and the totals are read while the engine still exists.
 */
#include "tools/sim/simulator.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <random>
#include <string_view>

#include "ads/ad_manager.hpp"
#include "app/answer_vars.hpp"
#include "app/app_info.hpp"
#include "app/app_settings.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/adnet/child_directed_network.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/storage/settings.hpp"
#include "scenes/register.hpp"
#include "tools/sim/loop_watch.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

/** The stand-ins fill every request after half a second and close a full-screen ad after three. */
void scriptAdNetworks(tw::Engine& e) {
    // The casts give both networks one pointer type, without which the braced list could not be
    // deduced.
    for (tw::adnet::AdNetwork* net :
         {static_cast<tw::adnet::AdNetwork*>(&e.system<tw::adnet::BannerInterstitialNetwork>()),
          static_cast<tw::adnet::AdNetwork*>(&e.system<tw::adnet::ChildDirectedNetwork>())}) {
        for (auto format :
             {tw::adnet::AdFormat::Banner, tw::adnet::AdFormat::Interstitial, tw::adnet::AdFormat::Video}) {
            // Taken by reference so that the edits reach the network's own script and not a copy.
            auto& script = net->script(format);
            script.outcome = tw::adnet::LoadOutcome::Fill;
            script.latency = 0.5;
            if (format != tw::adnet::AdFormat::Banner) script.autoClose = 3.0;
        }
    }
}

/** Identifiers for a run with ads: anything set will do for the stand-ins; nothing leaves the process. */
void setAdIdentifiers() {
    tw::Settings::set("bannerNetworkBannerUnit", "sim-banner");
    tw::Settings::set("bannerNetworkInterstitialUnit", "sim-interstitial");
    tw::Settings::set("childNetworkBannerPlacement", "1");
    tw::Settings::set("childNetworkInterstitialPlacement", "2");
    tw::Settings::set("childNetworkVideoPlacement", "3");
}

// The whole text must be the number: "12x" stops at the x and fails, as do a leading space, a plus
// sign and a value too large for T. A failed call can still have changed `out` ("12x" leaves 12
// there), so callers use it after a true result.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Copies the text because strtod needs a terminating null, which a string_view does not promise.
// Forms such as "1e3" pass; "60s" fails because the end pointer stops at the s, and "inf" and
// "nan" fail the finite test.
bool parseSeconds(std::string_view text, double& out) {
    // from_chars for double is not in every standard library this builds with.
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::string Result::summary() const {
    return "questions=" + tw::toText(questions) + " right=" + tw::toText(right) +
           " wrong=" + tw::toText(wrong) + " questionover=" + tw::toText(questionOver) +
           " alive=" + tw::toText(static_cast<long long>(alive)) +
           " peak_alive=" + tw::toText(static_cast<long long>(peakAlive)) +
           " opened=" + tw::toText(static_cast<long long>(opened.size())) + " ads=" + tw::toText(ads) +
           " praise=" + tw::toText(praise) + " praise_cut=" + tw::toText(praiseCut) +
           " back_to_game=" + tw::toText(backToGame);
}

// Flags are read from left to right, the first bad one ends the parse, and a repeated flag keeps
// its last value. The data folder and the scene name are not looked up here; run does that.
std::optional<Options> parseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves the loop's own index, so the loop goes on after the value: with "--seed 5" at 1
        // and 2, i becomes 2 and the next flag is read at 3. The next argument is taken whatever
        // it looks like, so "--scene --log" asks for a scene called "--log".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + std::string(a);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--scene needs a scene name";
                return std::nullopt;
            }
            o.scene = v;
        } else if (a == "--category") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!parseNumber(v, n) || n < 0 || n > 13) {
                error = "--category needs a whole number from 0 to 13, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.category = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!parseSeconds(v, s) || s <= 0 || s > 1e7) {
                error = "--seconds needs a number of seconds above 0 (at most 10000000), not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--player") {
            if (!value(v)) return std::nullopt;
            if (v == "none")
                o.player = Player::None;
            else if (v == "random")
                o.player = Player::Random;
            else if (v == "right")
                o.player = Player::Right;
            else {
                error = "--player is none, random or right, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            int64_t k = 0;
            if (!parseNumber(v, k) || k < 0) {
                error = "--seed needs a whole number of 0 or more, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = k;
        } else if (a == "--ads-every") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            // 0 is accepted and differs from leaving the flag out: run tests whether the optional
            // holds a value, so 0 still turns ads on.
            if (!parseNumber(v, n) || n < 0 || n > 1000) {
                error =
                    "--ads-every needs a whole number of points from 0 to 1000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.adsEvery = n;
        } else if (a == "--log") {
            // Sets the option and no more: run does not read it but logs whenever its caller
            // passes a stream.
            o.log = true;
        } else if (a == "--datadir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = std::filesystem::path(std::string(v));
        } else {
            error = "unknown flag '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    return o;
}

Result run(const Options& options, const char* argv0, std::ostream* logOut, std::ostream& errOut) {
    Result result;
    int sink = 0;
    // 0 stands for no sink. The sink holds the caller's stream pointer, so every return path has
    // to remove it before leaving.
    if (logOut) sink = tw::Log::addSink([logOut](std::string_view line) { *logOut << line << '\n'; });

    auto data = tw::locateDataDir(argv0, options.dataDir, {std::string(kAppName), {}});
    // The root is set only when a folder was located; an empty path skips setRoot and counts as no
    // data.
    const bool haveData = !data.empty() && tw::Resources::setRoot(data);
    if (!haveData && options.dataDir) {
        // Asked for by name: running without it would pass off a run of nothing as a run of the game.
        result.error = "no data folder at " + options.dataDir->string() + " (it needs an index.txt)";
        result.errorStatus = 1;
        if (sink) tw::Log::removeSink(sink);
        return result;
    }
    if (!haveData)
        errOut << "tapwise-sim: no data folder found (build the assets or pass --datadir); "
                  "running without clips and sprites\n";

    {
        // The block ends the runner's life before the sink is removed at the bottom, so lines
        // logged while the engine shuts down after a full run still reach the stream.
        tw::HeadlessRunner runner(options.seed.value_or(tw::HeadlessRunner::kDefaultBaseTicks));
        tw::Engine& e = runner.engine();
        bootstrap(e, {});  // no preference folder: the run writes nothing to disk
        scriptAdNetworks(e);
        if (options.adsEvery) setAdIdentifiers();
        if (!e.hasScene(options.scene)) {
            result.error = "no scene named '" + options.scene +
                           "' (MenuScreenScene, LevelScreenScene, GameScene, ProgressScene, SettingScreen, "
                           "StickerScene, "
                           "CreditScreen)";
            if (sink) tw::Log::removeSink(sink);
            return result;
        }
        // A payload that reads as neither a float nor an integer adds nothing to the sum.
        auto questionOver = e.dispatcher().add("QUESTIONOVER", [&](const tw::Value& v) {
            if (auto f = v.asFloat())
                result.questionOver += *f;
            else if (auto n = v.asInt())
                result.questionOver += *n;
        });
        LoopWatch watch(e, [&](const std::string& line) {
            // Printing stops after 50 breaks to keep the error stream readable, but every break is
            // stored, so the result's count stays complete.
            if (result.violations.size() < 50) errOut << "tapwise-sim: invariant broken at " << line << '\n';
            result.violations.push_back(line);
        });
        // Every outside address must follow an answer of the parental gate: never more opened than approved.
        size_t approvals = 0;
        auto countApproval = [&](const tw::Value&) { ++approvals; };
        auto gateAnswers = e.dispatcher().add("PARENTGATERETURN", countApproval);
        auto promoAnswers = e.dispatcher().add("OnGoToLink", countApproval);
        const bool playsTheGame = options.scene == "GameScene" && options.player != Player::None;
        if (playsTheGame) watch.watchForStalls();
        auto& urls = e.system<tw::UrlOpener>();
        // The players' draws use the low 32 bits of the seed: 4294967301 gives the same draws as
        // 5, though the clock starts elsewhere. Without a seed the generator starts from 0, so
        // such draws repeat from run to run as well.
        std::mt19937 rng(static_cast<uint32_t>(options.seed.value_or(0)));

        // The title scene makes the survivors (category holder, music, button sound).
        runner.load(kFirstScene);
        runner.frames(1);
        if (options.adsEvery) {
            // As if the probe had reached its address; the ad manager lives on from here.
            e.dispatcher().send("OnNetWorkCheck", true);
            if (auto* ads = AdManager::instance()) ads->numberOfActivitiesBetweenAds = *options.adsEvery;
        }
        // The category is set before the asked scene loads, so that the scene starts with it. When
        // the title scene itself is asked for it is already loaded, and just the level is set.
        if (options.scene != kFirstScene) {
            if (options.category) {
                if (auto* holder = MainAppManager::Instance()) holder->setLevel(*options.category);
            }
            runner.load(options.scene);
        } else if (options.category) {
            if (auto* holder = MainAppManager::Instance()) holder->setLevel(*options.category);
        }

        // The running question's game, for the players of games answered by dragging.
        tw::Handle<QuizGame> running;
        auto setups = GameDecider::OnGameSetup.subscribe([&](GameDecider&, QuizGame& g) { running = &g; });
        DragPlayer drag;

        // Counted from here, so the title scene's first frame is not part of the asked time. The
        // tiny subtraction keeps rounding in the summed frame times from adding an extra frame.
        const double end = e.time() + options.seconds - 1e-9;
        // At least 1, because the frame counter is divided by it: a tapEvery far shorter than a
        // frame rounds to 0 and would otherwise break the remainder below.
        const int tapFrames =
            std::max(1, static_cast<int>(std::lround(options.tapEvery / tw::HeadlessRunner::kFrame)));
        long long frame = 0;
        // A flag and not a count: several turns falling due during one settle become a single
        // turn.
        bool turnDue = false;
        auto& pointer = e.system<tw::PointerSystem>();
        std::optional<double> offTheGameSince;
        while (e.time() < end) {
            // A scene change still under way does not count as being off the game; it clears the
            // timer like a return to the game does.
            if (playsTheGame && !e.pendingScene() && e.sceneName() != "GameScene") {
                // A press found a home button: the child would come back to the game, and so does the run.
                if (!offTheGameSince) offTheGameSince = e.time();
                if (e.time() - *offTheGameSince >= kBackToGameAfter - 1e-9) {
                    if (auto* holder = MainAppManager::Instance())
                        holder->setLevel(options.category.value_or(0));
                    e.loadScene("GameScene");
                    ++result.backToGame;
                    offTheGameSince.reset();
                }
            } else {
                offTheGameSince.reset();
            }
            if (options.player != Player::None && ++frame % tapFrames == 0) turnDue = true;
            // A child looks at a new screen or card before tapping: a turn that falls in the pointer's
            // settle waits for its end, so no press of the player is dropped (and none lengthens it).
            if (turnDue && !pointer.settling()) {
                Turn turn{e, options.player, rng, drag, running.get()};
                playTurn(turn);
                turnDue = false;
            }
            // Runs every frame, not just on turns, since a drag begun in one turn is carried on
            // over later frames. It comes before the engine's step so that the step sees the
            // pointer's new state.
            drag.step(pointer);
            e.step(tw::HeadlessRunner::kFrame);
            watch.afterFrame();
            if (urls.opened().size() > approvals) {
                const std::string line = "t=" + tw::toFixed(e.time(), 2) + " s: " + urls.opened().back() +
                                         " opened without the parental gate's answer";
                errOut << "tapwise-sim: invariant broken at " << line << '\n';
                result.violations.push_back(line);
                // Raised to the number opened so that one break is reported once. With 1 approval
                // and 2 addresses opened, a line is recorded and approvals becomes 2; the next
                // frame is quiet until a third address opens.
                approvals = urls.opened().size();
            }
            result.peakAlive = std::max(result.peakAlive, e.aliveCount());
            // Emptied each frame so that a long run does not pile up log lines in memory.
            runner.logs().clear();
        }
        result.questions = watch.questions();
        result.right = watch.rightTaps();
        result.wrong = watch.wrongTaps();
        result.ads = watch.ads();
        result.praise = watch.praises();
        result.praiseCut = watch.praisesCut();
        result.alive = e.aliveCount();
        result.opened = urls.opened();
        // These handlers refer to local variables of this block. OnGameSetup belongs to the
        // GameDecider class and not to this engine, so a subscription left behind would be called
        // in a later run with `running` gone.
        e.dispatcher().remove(questionOver);
        e.dispatcher().remove(gateAnswers);
        e.dispatcher().remove(promoAnswers);
        GameDecider::OnGameSetup.unsubscribe(setups);
    }
    if (sink) tw::Log::removeSink(sink);
    return result;
}

}  // namespace tapwise::sim
