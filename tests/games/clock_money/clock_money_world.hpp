#pragma once
// A small game scene for the clock and money games: the real loop, answer
// slot, question services, mascot and the ten games as the game scene
// configures them, with a camera so taps and drags land where the layouts put
// things. Category 14 starts nothing, so a test sets up exactly the question
// it wants; categories 3 and 11 run the loop.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/new_touch.hpp"
#include "engine/core/clock.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/particles.hpp"
#include "games/clock_money/coin_couting_game.hpp"
#include "games/clock_money/coin_recognition_game.hpp"
#include "games/clock_money/note_couting_game.hpp"
#include "games/clock_money/note_recognition_game.hpp"
#include "games/clock_money/set_hour_hand.hpp"
#include "games/clock_money/set_minute.hpp"
#include "games/clock_money/what_time_basic.hpp"
#include "games/clock_money/what_time_half_basic.hpp"
#include "games/clock_money/what_time_half_hour.hpp"
#include "games/clock_money/what_time_reads.hpp"
#include "scenes/clock_money_templates.hpp"
#include "tests/support/game_world.hpp"

namespace clocktest {

/** The category number that starts no game: the test drives SetupQuestion itself. */
inline constexpr int kNoCategory = 14;

/** The scene, its run and the things tests reach for. */
class World : public gametest::GameRun {
  public:
    explicit World(int category = kNoCategory, std::function<void(tw::GameObject&)> configure = {})
        : GameRun(gametest::builtData(), "ClockMoney", parts(std::move(configure))) {
        tapwise::MainAppManager::Instance()->setLevel(category);
        // Starts (the loop, the games, the mascot) and the loop's first draw, 0.1 s later.
        run->advance(0.2);
        setupToken_ =
            tapwise::GameDecider::OnGameSetup.subscribe([this](tapwise::GameDecider&, tapwise::QuizGame& g) {
                setups.push_back(g.gameName());
                setupTimes.push_back(run->time());
            });
        questionOver_ = engine().dispatcher().add("QUESTIONOVER", [this](const tw::Value& v) {
            questionOvers.push_back(run->time());
            questionOverValues.push_back(v.floatOr(-1.f));
        });
    }
    ~World() {
        tapwise::GameDecider::OnGameSetup.unsubscribe(setupToken_);
        engine().dispatcher().remove(questionOver_);
        run.reset();
    }

    /** The class names of the games the loop set up, and when; "QUESTIONOVER" times and values. */
    std::vector<std::string> setups;
    std::vector<double> setupTimes;
    std::vector<double> questionOvers;
    std::vector<float> questionOverValues;

    std::vector<std::string> clipsOn(const std::string& object) { return audio().startedClips(object); }

    /**
     * Sets up one question of `game` with the shared generator seeded from
     * `seed`, as the loop leaves it before a set-up (the reading games draw
     * from it without reseeding themselves).
     */
    template <class G>
    G& setUp(G& game, uint32_t seed) {
        tw::Clock::pinSeed(seed);
        tw::Clock::reseedRandom();
        game.SetupQuestion();
        tw::Clock::pinSeed(std::nullopt);
        return game;
    }
    template <class G>
    G& setUp(uint32_t seed) {
        return setUp(game<G>(), seed);
    }

    /** Presses and releases on an object's collider; the press reaches it in the next frame. */
    void tap(tw::GameObject* o) {
        pointer().tapObject(o);
        run->frames(1);
    }
    /** The answer object whose answerNumber is the answer slot's, and one with another that still takes a
     * tap. */
    tw::GameObject* rightAnswer() {
        for (auto* t : engine().findObjectsOfType<tapwise::NewTouch>())
            if (!t->gameObject().destroyed() && t->answerNumber == slot().correctAnswer)
                return &t->gameObject();
        return nullptr;
    }
    tw::GameObject* wrongAnswer() {
        for (auto* t : engine().findObjectsOfType<tapwise::NewTouch>()) {
            auto* c = t->gameObject().getComponent<tw::BoxCollider2D>();
            if (!t->gameObject().destroyed() && c && c->enabled() && t->answerNumber != slot().correctAnswer)
                return &t->gameObject();
        }
        return nullptr;
    }
    /** The green bursts alive now. */
    std::vector<tw::GameObject*> bursts() {
        std::vector<tw::GameObject*> out;
        for (auto* o : engine().objects())
            if (!o->destroyed() && o->getComponent<tw::ParticleSystem>()) out.push_back(o);
        return out;
    }

  private:
    static gametest::GameSceneParts parts(std::function<void(tw::GameObject&)> configure) {
        gametest::GameSceneParts p;
        p.onManager = [configure = std::move(configure)](tw::GameObject& manager) {
            tapwise::addClockMoneyGames(manager);
            if (configure) configure(manager);
        };
        return p;
    }

    tw::EventToken setupToken_;
    tw::ListenerToken questionOver_;
};

inline bool colliderOn(const tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return c && c->enabled();
}
inline int framesOf(double seconds) {
    return static_cast<int>(seconds * 30 + 0.5);
}
inline int countPrefix(const std::vector<std::string>& clips, const std::string& prefix) {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}
using gametest::textOf;

}  // namespace clocktest
