#include "tools/sim/simulator.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <random>
#include <string_view>

#include "app/answer_vars.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "games/arithmetic/math_level.hpp"
#include "games/bubbles/number_score.hpp"
#include "scenes/register.hpp"
#include "tools/sim/loop_watch.hpp"

namespace tapwise::sim {

namespace {

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool parseSeconds(std::string_view text, double& out) {
    // from_chars for double is not in every standard library this builds with.
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

/** An answer object the player may tap: active, not going, with its handler and a live collider. */
bool tappable(const NewTouch& t) {
    const auto& obj = t.gameObject();
    if (obj.destroyed() || !obj.activeInHierarchy() || !t.enabled()) return false;
    for (auto* c : obj.getComponents<tw::Collider2D>())
        if (c->enabled()) return true;
    return false;
}

/**
 * With no answer object left, a level-up menu of the equation games may be
 * waiting for a tap: any player taps one of its buttons (a mathLevel that
 * names its action, on an object with a live collider), chosen at random.
 */
void tapMenuButton(tw::Engine& e, std::mt19937& rng) {
    std::vector<tw::GameObject*> buttons;
    for (auto* m : e.findObjectsOfType<mathLevel>()) {
        const auto& obj = m->gameObject();
        if (m->btnTapped.empty() || obj.destroyed()) continue;
        for (auto* c : obj.getComponents<tw::Collider2D>())
            if (c->enabled()) {
                buttons.push_back(&m->gameObject());
                break;
            }
    }
    if (buttons.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, buttons.size() - 1);
    e.system<tw::PointerSystem>().tapObject(buttons[pick(rng)]);
}

/**
 * A bubble game's score pop-up in category 2 waits for its Play Again button
 * (a NumberScore that names its game, on an object with a live collider):
 * any player presses it once nothing else is left to tap. Returns whether it did.
 */
bool tapPlayAgain(tw::Engine& e) {
    for (auto* s : e.findObjectsOfType<NumberScore>()) {
        const auto& obj = s->gameObject();
        if (s->currentGame.empty() || obj.destroyed()) continue;
        for (auto* c : obj.getComponents<tw::Collider2D>())
            if (c->enabled()) {
                e.system<tw::PointerSystem>().tapObject(&s->gameObject());
                return true;
            }
    }
    return false;
}

/**
 * Whether a tap at the object's centre reaches the object itself and not
 * something lying over it (bubbles and decoys drift across one another; a
 * bubble still growing from nothing has no area to hit yet).
 */
bool onTop(tw::Engine& e, const tw::GameObject& obj) {
    auto& pointer = e.system<tw::PointerSystem>();
    return pointer.pick(tw::PointerSystem::screenCenterOf(obj)) == &obj;
}

/** Taps one answer object: any live one (random) or one whose answerNumber is the answer slot's (right). */
void playerTap(tw::Engine& e, Player player, std::mt19937& rng) {
    std::vector<NewTouch*> candidates;
    int correct = 0;
    if (player == Player::Right) {
        auto* holder = e.find("GameManager");
        auto* slot = holder ? holder->getComponent<AnswerVars>() : nullptr;
        if (!slot) return;
        correct = slot->correctAnswer;
    }
    for (auto* t : e.findObjectsOfType<NewTouch>()) {
        if (!tappable(*t)) continue;
        if (player == Player::Right && (t->answerNumber != correct || !onTop(e, t->gameObject()))) continue;
        candidates.push_back(t);
    }
    if (candidates.empty()) {
        if (!tapPlayAgain(e)) tapMenuButton(e, rng);
        return;
    }
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    e.system<tw::PointerSystem>().tapObject(&candidates[pick(rng)]->gameObject());
}

}  // namespace

std::string Result::summary() const {
    return "questions=" + tw::toText(questions) + " right=" + tw::toText(right) +
           " wrong=" + tw::toText(wrong) + " questionover=" + tw::toText(questionOver) +
           " alive=" + tw::toText(static_cast<long long>(alive)) +
           " peak_alive=" + tw::toText(static_cast<long long>(peakAlive));
}

std::optional<Options> parseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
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
            if (!parseNumber(v, n)) {
                error = "--category needs a whole number, not '" + std::string(v) + "'";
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
        } else if (a == "--log") {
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
    if (logOut) sink = tw::Log::addSink([logOut](std::string_view line) { *logOut << line << '\n'; });

    auto data = tw::locateDataDir(argv0, options.dataDir);
    if (data.empty() || !tw::Resources::setRoot(data))
        errOut << "tapwise-sim: no data folder found (build the assets or pass --datadir); "
                  "running without clips and sprites\n";

    {
        tw::HeadlessRunner runner(options.seed.value_or(tw::HeadlessRunner::kDefaultBaseTicks));
        tw::Engine& e = runner.engine();
        bootstrap(e, {});  // no preference folder: the run writes nothing to disk
        if (!e.hasScene(options.scene)) {
            result.error = "no scene named '" + options.scene +
                           "' (MenuScreenScene, LevelScreenScene, GameScene, ProgressScene)";
            if (sink) tw::Log::removeSink(sink);
            return result;
        }
        auto questionOver = e.dispatcher().add("QUESTIONOVER", [&](const tw::Value& v) {
            if (auto f = v.asFloat())
                result.questionOver += *f;
            else if (auto n = v.asInt())
                result.questionOver += *n;
        });
        LoopWatch watch(e, [&](const std::string& line) {
            if (result.violations.size() < 50) errOut << "tapwise-sim: invariant broken at " << line << '\n';
            result.violations.push_back(line);
        });
        std::mt19937 rng(static_cast<uint32_t>(options.seed.value_or(0)));

        // The title scene makes the survivors (category holder, music, button sound).
        runner.load(kFirstScene);
        runner.frames(1);
        if (options.scene != kFirstScene) {
            if (options.category) {
                if (auto* holder = MainAppManager::Instance()) holder->setLevel(*options.category);
            }
            runner.load(options.scene);
        } else if (options.category) {
            if (auto* holder = MainAppManager::Instance()) holder->setLevel(*options.category);
        }

        const double end = e.time() + options.seconds - 1e-9;
        const int tapFrames =
            std::max(1, static_cast<int>(std::lround(options.tapEvery / tw::HeadlessRunner::kFrame)));
        long long frame = 0;
        while (e.time() < end) {
            if (options.player != Player::None && ++frame % tapFrames == 0) playerTap(e, options.player, rng);
            e.step(tw::HeadlessRunner::kFrame);
            watch.afterFrame();
            result.peakAlive = std::max(result.peakAlive, e.aliveCount());
            runner.logs().clear();
        }
        result.questions = watch.questions();
        result.right = watch.rightTaps();
        result.wrong = watch.wrongTaps();
        result.alive = e.aliveCount();
        e.dispatcher().remove(questionOver);
    }
    if (sink) tw::Log::removeSink(sink);
    return result;
}

}  // namespace tapwise::sim
