#pragma once
// A small game scene for the bubble games: the real loop, answer slot,
// question services, mascot, NumberScore and the six games as the game scene
// configures them, with a camera so that taps land where the bubbles fly.
// Category 14 starts nothing, so a test sets up exactly the round it wants and
// switches the category the rounds read while they run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/new_touch.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "games/bubbles/bubble_game.hpp"
#include "games/bubbles/even_number_game.hpp"
#include "games/bubbles/greater_number_game.hpp"
#include "games/bubbles/less_number_game.hpp"
#include "games/bubbles/negative_number_game.hpp"
#include "games/bubbles/number_score.hpp"
#include "games/bubbles/odd_number_game.hpp"
#include "games/bubbles/positive_number_game.hpp"
#include "scenes/bubble_templates.hpp"
#include "scenes/register.hpp"
#include "tests/support/game_world.hpp"

namespace bubbletest {

/** The category number that starts no game; every category but 0 and 13 counts rounds as category 2. */
inline constexpr int kNoCategory = 14;

/** The six games in one table: class name, tap key and a way to reach the component. */
struct GameRow {
    const char* className;
    const char* tapKey;
    std::function<tapwise::BubbleGame*(tw::GameObject&)> of;
};

template <class G>
std::function<tapwise::BubbleGame*(tw::GameObject&)> componentOf() {
    return [](tw::GameObject& o) -> tapwise::BubbleGame* { return o.getComponent<G>(); };
}

inline const std::vector<GameRow>& games() {
    static const std::vector<GameRow> rows{
        {"EvenNumberGame", "evenNumberGame", componentOf<tapwise::EvenNumberGame>()},
        {"OddNumberGame", "oddNumberGame", componentOf<tapwise::OddNumberGame>()},
        {"PositiveNumberGame", "positiveNumberGame", componentOf<tapwise::PositiveNumberGame>()},
        {"NegativeNumberGame", "negativeNumberGame", componentOf<tapwise::NegativeNumberGame>()},
        {"GreaterNumberGame", "greaterNumberGame", componentOf<tapwise::GreaterNumberGame>()},
        {"LessNumberGame", "lessNumberGame", componentOf<tapwise::LessNumberGame>()},
    };
    return rows;
}

/**
 * Answers every completion name of the six games beside them on "GameManager"
 * and records each call, so a test sees when and with what a completion came.
 */
class CompletionProbe : public tw::Component {
  public:
    struct Call {
        std::string method;
        int index;  // "myNum" or "myNumFx"; -1 when missing
        double time;
    };
    std::vector<Call> calls;

    CompletionProbe() {
        for (const auto* v : {&tapwise::kEvenNumberGameVariant, &tapwise::kOddNumberGameVariant,
                              &tapwise::kPositiveNumberGameVariant, &tapwise::kNegativeNumberGameVariant,
                              &tapwise::kGreaterNumberGameVariant, &tapwise::kLessNumberGameVariant})
            for (auto name : {v->completeTween, v->completeDelete, v->completeTweenFx, v->completeDeleteFx}) {
                std::string method(name);
                defineMethod(method, [this, method](const tw::Params& p) {
                    int i = -1;
                    for (const char* key : {"myNum", "myNumFx"})
                        if (auto it = p.find(key); it != p.end()) i = it->second.intOr(-1);
                    calls.push_back({method, i, engine().time()});
                });
            }
    }
    [[nodiscard]] std::vector<Call> of(std::string_view method) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
};

inline bool colliderOn(tw::GameObject* o);

/** The scene, its run and the things tests reach for. */
class World : public gametest::GameRun {
  public:
    explicit World(int category = kNoCategory, bool withProbe = false)
        : GameRun(gametest::builtData(), "Bubbles", sceneParts(withProbe)) {
        tw::Engine& e = run->engine();
        setCategory(category);
        run->frames(1);  // starts: the loop, the games, the score holder, the mascot
        decideToken_ = tapwise::GameDecider::OnDecide.subscribe(
            [this](tapwise::GameDecider&) { decideTimes.push_back(run->time()); });
        setupToken_ = tapwise::GameDecider::OnGameSetup.subscribe(
            [this](tapwise::GameDecider&, tapwise::QuizGame& g) { setups.push_back(g.gameName()); });
        finishToken_ = tapwise::GameDecider::subscribeQuestionFinished([this] { ++finishes; });
        questionOver_ = e.dispatcher().add("QUESTIONOVER", [this](const tw::Value& v) {
            questionOvers.push_back(v.floatOr(-1.f));
            questionOverTimes.push_back(run->time());
        });
    }
    ~World() {
        tapwise::GameDecider::OnDecide.unsubscribe(decideToken_);
        tapwise::GameDecider::OnGameSetup.unsubscribe(setupToken_);
        tapwise::GameDecider::unsubscribeQuestionFinished(finishToken_);
        run->engine().dispatcher().remove(questionOver_);
        run.reset();  // while the records below still exist, as components may point into them
    }
    /** When decideWhichGame ran, the games the loop set up, "QUESTIONOVER" values and times, finishQuestion
     * calls. */
    std::vector<double> decideTimes;
    std::vector<std::string> setups;
    std::vector<float> questionOvers;
    std::vector<double> questionOverTimes;
    int finishes = 0;

    tapwise::BubbleGame& game(const GameRow& row) { return *row.of(manager()); }
    tapwise::NumberScore& score() { return *manager().getComponent<tapwise::NumberScore>(); }
    tapwise::GameDecider& decider() { return *manager().getComponent<tapwise::GameDecider>(); }
    CompletionProbe& probe() { return *manager().getComponent<CompletionProbe>(); }
    void setCategory(int c) { tapwise::MainAppManager::Instance()->setLevel(c); }

    /** Sets up one round with the shared generator pinned to `seed` while it is built. */
    tapwise::BubbleGame& setUp(const GameRow& row, uint32_t seed) {
        return gametest::setUpPinned(game(row), seed);
    }

    /** Presses and releases on an object; the press reaches it in the next frame, the release in the one
     * after. */
    void tap(tw::GameObject* o) {
        engine().system<tw::PointerSystem>().tapObject(o);
        run->frames(2);
    }
    /** Whether a tap at the object's centre would reach the object itself. */
    bool onTop(tw::GameObject* o) {
        auto& p = engine().system<tw::PointerSystem>();
        return o && p.pick(tw::PointerSystem::screenCenterOf(*o)) == o;
    }
    /** A live bubble of the game's round that takes a tap and fits (or not), grown and on top; else nullptr.
     */
    tw::GameObject* bubbleToTap(tapwise::BubbleGame& g, bool fitting) {
        for (auto& h : g.bobbles) {
            tw::GameObject* o = h.get();
            if (!o || o->destroyed()) continue;
            auto* t = o->getComponent<tapwise::NewTouch>();
            auto* c = o->getComponent<tw::CircleCollider2D>();
            if (!t || !c || !c->enabled() || (t->answerNumber == 0) != fitting) continue;
            if (o->transform().localScale().x < 0.8f || !onTop(o)) continue;
            return o;
        }
        return nullptr;
    }
    /**
     * Steps until such a bubble is there (at most `seconds`), then taps it, until a tap has reached one
     * (something drifting over it in the frame before the press can take the tap instead). Returns the
     * bubble tapped (nullptr: none came). A right tap destroys it, so read it as a handle.
     */
    tw::GameObject* tapBubble(tapwise::BubbleGame& g, bool fitting, double seconds = 90) {
        const double until = run->time() + seconds;
        while (run->time() < until) {
            if (tw::GameObject* o = bubbleToTap(g, fitting)) {
                const tw::Handle<tw::GameObject> h(o);
                engine().system<tw::PointerSystem>().tapObject(o);
                run->frames(1);
                const bool reached = !h || h->destroyed() || !colliderOn(h.get());
                run->frames(1);
                if (reached) return o;
                continue;
            }
            run->frames(1);
        }
        return nullptr;
    }
    /** Ends the round as a game over now: the last life goes on a wrong tap on a live bubble (as the tap
     *  handler calls it). Returns false when the round has no live bubble yet. */
    bool gameOverNow(tapwise::BubbleGame& g) {
        for (int i = 0; i < g.numBobbles; ++i)
            if (auto* o = g.bobbles[static_cast<size_t>(i)].get(); o && !o->destroyed()) {
                score().lives = 1;
                g.wrongAnswer(i);
                return true;
            }
        return false;
    }
    /** Steps until the round has stopped spawning (its end by count or a game over), at most `seconds`. */
    bool runToRoundEnd(tapwise::BubbleGame& g, double seconds = 90) {
        const double until = run->time() + seconds;
        while (g.timerBool && run->time() < until) run->frames(1);
        return !g.timerBool;
    }
    /** The first live NumberScore that names a game (a Play Again button). */
    tw::GameObject* playAgainButton() {
        for (auto* s : engine().findObjectsOfType<tapwise::NumberScore>())
            if (!s->currentGame.empty() && !s->gameObject().destroyed()) return &s->gameObject();
        return nullptr;
    }

  private:
    /** The six games (and NumberScore) on "GameManager", with the completion probe beside them if asked. */
    static gametest::GameSceneParts sceneParts(bool withProbe) {
        gametest::GameSceneParts parts;
        parts.onManager = [withProbe](tw::GameObject& manager) {
            tapwise::addBubbleGames(manager);
            if (withProbe) manager.addComponent<CompletionProbe>();
        };
        return parts;
    }

    tw::EventToken decideToken_, setupToken_, finishToken_;
    tw::ListenerToken questionOver_;
};

using gametest::textOf;
inline std::string textOf(const tw::Handle<tw::GameObject>& h) {
    return textOf(h.get());
}
inline bool alive(const tw::Handle<tw::GameObject>& h) {
    return h && !h->destroyed();
}
inline bool colliderOn(tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::CircleCollider2D>() : nullptr;
    return c && c->enabled();
}
/** Live slots of a round's array. */
inline int liveCount(const std::array<tw::Handle<tw::GameObject>, tapwise::BubbleGame::kSlots>& slots) {
    int n = 0;
    for (auto& h : slots) n += alive(h) ? 1 : 0;
    return n;
}

}  // namespace bubbletest
