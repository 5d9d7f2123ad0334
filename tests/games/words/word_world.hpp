#pragma once
// A small game scene for the word games: the real loop, answer slot, question
// services, button sound, mascot and the five games as the game scene
// configures them, with a camera so that presses and drags land where the
// games put their objects. Category 14 starts nothing, so a test sets up
// exactly the question it wants.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/audio_manager.hpp"
#include "app/new_touch.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/particles.hpp"
#include "games/words/alphabet_order.hpp"
#include "games/words/spelling_game.hpp"
#include "games/words/syn_antonyms.hpp"
#include "games/words/tenses_sentence.hpp"
#include "games/words/tenses_word.hpp"
#include "scenes/word_templates.hpp"
#include "tests/support/game_world.hpp"

namespace wordtest {

/** The category number that starts no game. */
inline constexpr int kNoCategory = 14;

/** The scene, its run and the things tests reach for. */
class World : public gametest::GameRun {
  public:
    explicit World(int category = kNoCategory) : GameRun(gametest::builtData(), "Words", sceneParts()) {
        tw::Engine& e = run->engine();
        tapwise::MainAppManager::Instance()->setLevel(category);
        run->frames(1);  // starts: the loop, the games, the mascot, the sound sources
        decideToken_ = tapwise::GameDecider::OnDecide.subscribe(
            [this](tapwise::GameDecider&) { decideTimes.push_back(run->time()); });
        setupToken_ = tapwise::GameDecider::OnGameSetup.subscribe(
            [this](tapwise::GameDecider&, tapwise::QuizGame& g) { setups.push_back(g.gameName()); });
        finishToken_ = tapwise::GameDecider::subscribeQuestionFinished([this] { ++finishes; });
        questionOver_ = e.dispatcher().add("QUESTIONOVER", [this](const tw::Value& v) {
            questionOvers.push_back(v.floatOr(-1.f));
            questionOverTimes.push_back(run->time());
        });
        audio().clearEvents();
    }
    ~World() {
        tapwise::GameDecider::OnDecide.unsubscribe(decideToken_);
        tapwise::GameDecider::OnGameSetup.unsubscribe(setupToken_);
        tapwise::GameDecider::unsubscribeQuestionFinished(finishToken_);
        run->engine().dispatcher().remove(questionOver_);
        run.reset();
    }

    /** When decideWhichGame ran, the games the loop set up, "QUESTIONOVER" values and times, finishQuestion
     * calls. */
    std::vector<double> decideTimes;
    std::vector<std::string> setups;
    std::vector<float> questionOvers;
    std::vector<double> questionOverTimes;
    int finishes = 0;

    [[nodiscard]] std::string mascotState() { return mascot().currentState(); }

    /** Sets up one question with the shared generator pinned to `seed` while it is built. */
    template <class G>
    G& setUp(uint32_t seed) {
        return gametest::setUpPinned(game<G>(), seed);
    }

    /** A press and release on an object (the press in the next frame, the release in the one after). */
    void tap(tw::GameObject* o) {
        pointer().tapObject(o);
        run->frames(2);
    }
    /** A finger drag from one world point to another over `moves` frames, then the release. */
    void drag(tw::Vec3 from, tw::Vec3 to, int moves = 8) { GameRun::drag(from, to, moves); }
    /** Steps until the simulated clock reaches `t` (the first frame at or after it). */
    void runUntil(double t) {
        while (run->time() < t - 1e-9) run->frames(1);
    }

    /** Clip paths started on a source (or on all), in order. */
    std::vector<std::string> clips(std::string_view source = {}) { return audio().startedClips(source); }
    /** The starts of one source since the events were cleared, with their times. */
    std::vector<tw::AudioEvent> startsOf(std::string_view source) {
        std::vector<tw::AudioEvent> out;
        for (const auto& e : audio().eventsOf(source))
            if (e.start) out.push_back(e);
        return out;
    }

  private:
    static gametest::GameSceneParts sceneParts() {
        gametest::GameSceneParts parts;
        parts.beforeManager = [](tw::Engine& en) {
            auto* buttons = en.createObject("AudioManager");
            buttons->addComponent<tapwise::AudioManager>();
            buttons->addComponent<tw::AudioSource>()->setClip(tw::AudioClip::load("audio/fx/pop"));
        };
        parts.onManager = [](tw::GameObject& manager) { tapwise::addWordGames(manager); };
        return parts;
    }

    tw::EventToken decideToken_, setupToken_, finishToken_;
    tw::ListenerToken questionOver_;
};

inline bool alive(const tw::Handle<tw::GameObject>& h) {
    return h && !h->destroyed();
}
inline bool boxOn(const tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return c && c->enabled();
}
inline tw::Color spriteColour(const tw::GameObject* o) {
    auto* s = o ? o->getComponent<tw::SpriteRenderer>() : nullptr;
    return s ? s->color : tw::Color{-1, -1, -1, -1};
}
inline tw::Color textColour(const tw::GameObject* o) {
    auto* t = o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
    return t ? t->color : tw::Color{-1, -1, -1, -1};
}
inline bool startsWith(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}
inline int countStartingWith(const std::vector<std::string>& v, std::string_view prefix) {
    int n = 0;
    for (const auto& s : v) n += startsWith(s, prefix) ? 1 : 0;
    return n;
}

}  // namespace wordtest
