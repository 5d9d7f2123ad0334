#pragma once
// A small game scene for the arithmetic games: the real loop, answer slot,
// question services, mascot and the games as the game scene configures them,
// with a camera so taps land where the layouts put the buttons. Category 14
// starts nothing, so a test can set up exactly the question it wants.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_checker.hpp"
#include "app/new_touch.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "games/arithmetic/digital_values.hpp"
#include "games/arithmetic/math_add_game.hpp"
#include "games/arithmetic/math_add_missing_game.hpp"
#include "games/arithmetic/math_level.hpp"
#include "games/arithmetic/math_minius_missing_game.hpp"
#include "games/arithmetic/math_minus_game.hpp"
#include "games/arithmetic/multiply_game.hpp"
#include "scenes/arithmetic_templates.hpp"
#include "scenes/register.hpp"
#include "tests/support/game_world.hpp"

namespace arithtest {

/** The category number that starts no game: the test drives SetupQuestion itself. */
inline constexpr int kNoCategory = 14;

/**
 * An ad manager that counts the "QUESTIONOVER" points it hears and reports
 * an ad as started once they reach `threshold`, noting the points at each check.
 */
class PointAds : public tw::Component, public tapwise::AdChecker {
  public:
    float threshold = 1e9f;
    float points = 0;
    std::vector<float> pointsAtCheck;
    std::vector<std::string>* journal = nullptr;

    void awake() override {
        listenWhileEnabled("QUESTIONOVER", [this](const tw::Value& v) {
            points += v.floatOr(0.f);
            if (journal) journal->push_back("QUESTIONOVER");
        });
    }
    bool OnCheckAds() override {
        pointsAtCheck.push_back(points);
        if (journal) journal->push_back("check");
        return points >= threshold;
    }
};

/** The scene, its run and the things tests reach for. */
class World : public gametest::GameRun {
  public:
    explicit World(int category = kNoCategory, bool withAds = false,
                   std::function<void(tw::GameObject&)> configure = {})
        : GameRun(gametest::builtData(), "Arithmetic", sceneParts(withAds, std::move(configure))) {
        tw::Engine& e = run->engine();
        tapwise::MainAppManager::Instance()->setLevel(category);
        run->frames(1);  // starts: the loop, the games, the mascot
        decideToken_ = tapwise::GameDecider::OnDecide.subscribe([this](tapwise::GameDecider&) {
            ++decides;
            note("decide");
        });
        setupToken_ =
            tapwise::GameDecider::OnGameSetup.subscribe([this](tapwise::GameDecider&, tapwise::QuizGame& g) {
                setups.push_back(g.gameName());
                setupTimes.push_back(run->time());
            });
        questionOver_ = e.dispatcher().add("QUESTIONOVER", [this](const tw::Value& v) {
            questionOvers.push_back(run->time());
            questionOverValues.push_back(v.floatOr(-1.f));
        });
        if (auto* ads = this->ads()) ads->journal = &journal;
    }
    ~World() {
        tapwise::GameDecider::OnDecide.unsubscribe(decideToken_);
        tapwise::GameDecider::OnGameSetup.unsubscribe(setupToken_);
        run->engine().dispatcher().remove(questionOver_);
        run.reset();  // while the records below still exist, as components may point into them
    }
    /** decideWhichGame calls, the class names of the games the loop set up, "QUESTIONOVER" times and values.
     */
    int decides = 0;
    std::vector<std::string> setups;
    std::vector<double> setupTimes;
    std::vector<double> questionOvers;
    std::vector<float> questionOverValues;
    /** "decide", "check" and "QUESTIONOVER" (the latter two with an ad manager) in the order they came. */
    std::vector<std::string> journal;

    tapwise::mathLevel& ladder() { return *manager().getComponent<tapwise::mathLevel>(); }
    tapwise::GameDecider& decider() { return *manager().getComponent<tapwise::GameDecider>(); }
    PointAds* ads() {
        auto* o = run->find("AdManager");
        return o ? o->getComponent<PointAds>() : nullptr;
    }

    /** Sets up one question of a game with the shared generator pinned to `seed`. */
    template <class G>
    G& setUp(uint32_t seed) {
        return gametest::setUpPinned(game<G>(), seed);
    }

    /** Presses and releases on an object's collider; the press reaches it in the next frame. */
    void tap(tw::GameObject* o) {
        engine().system<tw::PointerSystem>().tapObject(o);
        run->frames(1);
    }
    /** The live answer object whose answerNumber is the answer slot's. */
    tw::GameObject* rightButton() {
        for (auto* t : engine().findObjectsOfType<tapwise::NewTouch>())
            if (!t->gameObject().destroyed() && t->answerNumber == slot().correctAnswer)
                return &t->gameObject();
        return nullptr;
    }
    /** An answer object with another number that still takes a tap. */
    tw::GameObject* wrongButton() {
        for (auto* t : engine().findObjectsOfType<tapwise::NewTouch>()) {
            auto* c = t->gameObject().getComponent<tw::BoxCollider2D>();
            if (!t->gameObject().destroyed() && c && c->enabled() && t->answerNumber != slot().correctAnswer)
                return &t->gameObject();
        }
        return nullptr;
    }
    /** The buttons of the open level-up menu. */
    std::vector<tapwise::mathLevel*> menuButtons() {
        std::vector<tapwise::mathLevel*> out;
        for (auto* m : engine().findObjectsOfType<tapwise::mathLevel>())
            if (!m->btnTapped.empty() && !m->gameObject().destroyed()) out.push_back(m);
        return out;
    }
    tapwise::mathLevel* menuButton(const std::string& btnTapped) {
        for (auto* m : menuButtons())
            if (m->btnTapped == btnTapped) return m;
        return nullptr;
    }
    /** Clip paths started on the sources of one object since the last clear. */
    std::vector<std::string> clipsOn(const std::string& object) { return audio().startedClips(object); }

    void note(const std::string& what) { journal.push_back(what); }

  private:
    /** The arithmetic games on "GameManager" (then `configure`), with an ad manager before it if asked. */
    static gametest::GameSceneParts sceneParts(bool withAds, std::function<void(tw::GameObject&)> configure) {
        gametest::GameSceneParts parts;
        if (withAds)
            parts.beforeManager = [](tw::Engine& en) {
                en.createObject("AdManager")->addComponent<PointAds>();
            };
        parts.onManager = [configure = std::move(configure)](tw::GameObject& manager) {
            tapwise::addArithmeticGames(manager);
            if (configure) configure(manager);
        };
        return parts;
    }

    tw::EventToken decideToken_, setupToken_;
    tw::ListenerToken questionOver_;
};

using gametest::textOf;
inline tw::TextMesh* textMeshOf(tw::GameObject* o) {
    return o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
}
inline tw::SpriteRenderer* spriteOf(tw::GameObject* o) {
    return o ? o->getComponent<tw::SpriteRenderer>() : nullptr;
}
inline bool colliderOn(tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return c && c->enabled();
}
inline int framesOf(double seconds) {
    return static_cast<int>(seconds * 30 + 0.5);
}

}  // namespace arithtest
