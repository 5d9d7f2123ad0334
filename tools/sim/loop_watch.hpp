#pragma once
// The simulator's watch over the question loop: it follows the loop through
// GameDecider's and NewTouch's diagnostic events and reports every broken
// invariant. Header-only so the tests can drive it on scenes of their own.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ads/ad_manager.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_game.hpp"
#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/adnet/child_directed_network.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/text.hpp"
#include "engine/render/particles.hpp"

namespace tapwise::sim {

/**
 * Invariants:
 * - two questions running at once: a game's SetupQuestion while the previous
 *   question has not called decideWhichGame();
 * - objects of a finished question left behind: when the next question is set
 *   up, objects made since the previous one was set up are still there
 *   (particle bursts and the ad networks' banners and panels excepted: they
 *   go by their own lifetime);
 * - no question started within 10 s of the previous one ending, checked only
 *   when every game the category can draw is on "GameManager";
 * - two questions at once around an ad: a question set up while a
 *   full-screen ad is on screen, or the ad manager restarting the loop while
 *   a question is running;
 * - the loop left stopped after an ad: a full-screen ad closed while the loop
 *   waited between questions, and no decideWhichGame() or set-up followed
 *   within 2 s;
 * - praise cut off: a part of the spoken question started after a praise or
 *   an encouragement and before the next question was set up;
 * - play stalled (only when a player is asked for, see watchForStalls): no
 *   question set up for kStall seconds, whatever screen is open. With nobody
 *   playing a question rightly waits for ever.
 * A scene change starts the watch afresh (the stall clock runs on).
 */
class LoopWatch {
  public:
    using Report = std::function<void(const std::string&)>;
    static constexpr double kMaxGap = 10.0;
    /** The resume comes 0.3 s after the close is reported; this leaves room for the report's frame. */
    static constexpr double kMaxResume = 2.0;
    /** Three simulated minutes without a new question, while someone plays, is a stall. */
    static constexpr double kStall = 180.0;

    /** `report` gets one line per broken invariant: "t=12.30 s: what". */
    LoopWatch(tw::Engine& e, Report report) : engine_(e), report_(std::move(report)) {
        decideToken_ = GameDecider::OnDecide.subscribe([this](GameDecider&) { onDecide(); });
        setupToken_ = GameDecider::OnGameSetup.subscribe([this](GameDecider&, QuizGame& g) { onSetup(g); });
        tapToken_ = NewTouch::OnAnswerTapped.subscribe(
            [this](NewTouch&, bool right) { ++(right ? right_ : wrong_); });
        judgedToken_ = QuestionGame::OnAnswerJudged.subscribe(
            [this](QuestionGame&, bool right) { ++(right ? right_ : wrong_); });
        restartToken_ = AdManager::OnLoopRestart.subscribe([this](AdManager&) { onLoopRestart(); });
        adToken_ = AdManager::OnAdStarted.subscribe([this](AdManager&, bool) { ++ads_; });
        spokenToken_ = QuestionAnswerAudio::OnSpoken.subscribe(
            [this](QuestionAnswerAudio::Spoken what, const std::string& path) { onSpoken(what, path); });
    }
    ~LoopWatch() {
        GameDecider::OnDecide.unsubscribe(decideToken_);
        GameDecider::OnGameSetup.unsubscribe(setupToken_);
        NewTouch::OnAnswerTapped.unsubscribe(tapToken_);
        QuestionGame::OnAnswerJudged.unsubscribe(judgedToken_);
        AdManager::OnLoopRestart.unsubscribe(restartToken_);
        AdManager::OnAdStarted.unsubscribe(adToken_);
        QuestionAnswerAudio::OnSpoken.unsubscribe(spokenToken_);
    }
    LoopWatch(const LoopWatch&) = delete;
    LoopWatch& operator=(const LoopWatch&) = delete;

    /**
     * Someone plays (the random or the right player): from now on a run in
     * which no question is set up for `limit` simulated seconds is broken.
     */
    void watchForStalls(double limit = kStall) {
        stallLimit_ = limit;
        lastSetup_ = engine_.time();
    }

    /** Call after every frame: follows scene changes and the wait for the next question. */
    void afterFrame() {
        if (stallLimit_ && engine_.time() - lastSetup_ > *stallLimit_) {
            broken("no question started for " + tw::toFixed(*stallLimit_, 0) + " s of play (" +
                   (engine_.sceneName().empty() ? std::string("no scene") : engine_.sceneName()) + " open)");
            lastSetup_ = engine_.time();
        }
        if (engine_.sceneName() != scene_) {
            scene_ = engine_.sceneName();
            running_ = false;
            lastEnd_.reset();
            baseline_.clear();
            haveBaseline_ = false;
            adClosedAt_.reset();
        }
        if (!running_ && lastEnd_ && engine_.time() - *lastEnd_ > kMaxGap && mustKeepAsking()) {
            broken("no question started within 10 s of the previous one ending");
            lastEnd_.reset();
        }
        const bool adNow = adOnScreen();
        if (adShown_ && !adNow && !running_ && engine_.findObjectOfType<GameDecider>())
            adClosedAt_ = engine_.time();
        adShown_ = adNow;
        if (adClosedAt_ && engine_.time() - *adClosedAt_ > kMaxResume) {
            broken("the question loop stayed stopped after an ad closed");
            adClosedAt_.reset();
        }
    }

    /** Whether either ad network has a full-screen ad up. */
    [[nodiscard]] bool adOnScreen() const {
        auto* a = engine_.findSystem<tw::adnet::BannerInterstitialNetwork>();
        auto* b = engine_.findSystem<tw::adnet::ChildDirectedNetwork>();
        return (a && a->showing()) || (b && b->showing());
    }

    [[nodiscard]] int questions() const { return questions_; }
    [[nodiscard]] int rightTaps() const { return right_; }
    [[nodiscard]] int wrongTaps() const { return wrong_; }
    [[nodiscard]] int breaks() const { return breaks_; }
    /** Ads the ad manager started. */
    [[nodiscard]] int ads() const { return ads_; }
    /** Praise and encouragement clips the voice started. */
    [[nodiscard]] int praises() const { return praises_; }
    /** Of those, the ones a later part of the question cut off. */
    [[nodiscard]] int praisesCut() const { return praisesCut_; }

  private:
    static bool isBurst(const tw::GameObject& obj) {
        for (const tw::GameObject* o = &obj; o; o = o->parent())
            if (o->getComponent<tw::ParticleSystem>()) return true;
        return false;
    }
    /** The ad networks' banners and panels: theirs, not a question's, whenever they come and go. */
    static bool isAdPlaceholder(const tw::GameObject& obj) {
        const tw::GameObject* root = &obj;
        while (root->parent()) root = root->parent();
        return root->name == "AdBanners" || root->name == "AdPanels";
    }

    void onDecide() {
        running_ = false;
        lastEnd_ = engine_.time();
        adClosedAt_.reset();
    }

    void onSpoken(QuestionAnswerAudio::Spoken what, const std::string& path) {
        if (what != QuestionAnswerAudio::Spoken::QuestionPart) {
            ++praises_;
            praised_ = true;
            return;
        }
        if (!praised_) return;
        praised_ = false;  // one report per praise
        ++praisesCut_;
        broken("the question's clip " + (path.empty() ? std::string("(empty)") : path) +
               " cut off the praise before the next question");
    }

    void onLoopRestart() {
        if (running_)
            broken("two questions running at once (the loop was restarted after an ad over a running one)");
    }

    void onSetup(QuizGame& game) {
        ++questions_;
        praised_ = false;
        lastSetup_ = engine_.time();
        adClosedAt_.reset();
        if (running_)
            broken("two questions running at once (" + game.gameName() + " started over a running one)");
        if (adOnScreen()) broken("a question started under an ad on screen (" + game.gameName() + ")");
        if (haveBaseline_) reportLeftovers();
        baseline_.clear();
        for (auto* o : engine_.objects())
            if (!o->destroyed()) baseline_.emplace_back(o);
        haveBaseline_ = true;
        running_ = true;
        lastEnd_.reset();
    }

    void reportLeftovers() {
        std::unordered_set<const tw::GameObject*> before;
        for (auto& h : baseline_)
            if (auto* o = h.get()) before.insert(o);
        std::string names;
        int count = 0;
        for (auto* o : engine_.objects()) {
            if (o->destroyed() || before.count(o) || isBurst(*o) || isAdPlaceholder(*o)) continue;
            // A new object under a new parent is counted with that parent.
            if (o->parent() && !before.count(o->parent()) && !o->parent()->destroyed()) continue;
            ++count;
            if (count <= 5) names += (names.empty() ? "" : ", ") + o->name;
        }
        if (count > 0)
            broken(tw::toText(count) + " object(s) of the finished question left behind: " + names +
                   (count > 5 ? ", ..." : ""));
    }

    bool mustKeepAsking() const {
        auto* decider = engine_.findObjectOfType<GameDecider>();
        auto* holder = MainAppManager::Instance();
        return decider && holder && decider->hasGamesFor(holder->getLevel());
    }

    void broken(const std::string& what) {
        ++breaks_;
        if (report_) report_("t=" + tw::toFixed(engine_.time(), 2) + " s: " + what);
    }

    tw::Engine& engine_;
    Report report_;
    tw::EventToken decideToken_, setupToken_, tapToken_, judgedToken_, restartToken_, adToken_, spokenToken_;
    std::string scene_;
    bool running_ = false;
    std::optional<double> lastEnd_;
    std::vector<tw::Handle<tw::GameObject>> baseline_;
    bool haveBaseline_ = false;
    bool adShown_ = false;
    std::optional<double> adClosedAt_;
    bool praised_ = false;
    std::optional<double> stallLimit_;
    double lastSetup_ = 0;
    int questions_ = 0, right_ = 0, wrong_ = 0, breaks_ = 0, ads_ = 0, praises_ = 0, praisesCut_ = 0;
};

}  // namespace tapwise::sim
