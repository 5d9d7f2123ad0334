#pragma once
// A small game scene for the grammar games: the real loop, answer slot,
// question services and mascot, and the four games with their canvas, groups
// and word template as the game scene configures them, with a camera so that
// taps and drags land where the words are drawn. Category 14 starts nothing,
// so a test sets up exactly the sentence it wants.
#include <cmath>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "app/new_touch.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/random.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/adjective_game.hpp"
#include "games/grammar/noun_game.hpp"
#include "games/grammar/punctuation_game.hpp"
#include "games/grammar/sentence_group.hpp"
#include "games/grammar/verb_game.hpp"
#include "scenes/grammar_templates.hpp"
#include "tests/support/game_world.hpp"

namespace grammartest {

inline constexpr int kNoCategory = 14;

/** A seed that makes the first draw of 0..rows-1 after reseeding land on `row`. */
inline uint32_t seedForRow(int rows, int row) {
    for (uint32_t s = 1;; ++s) {
        tw::Random::seed(s);
        if (tw::Random::range(0, rows) == row) return s;
    }
}

/** Frames that cover `seconds` of simulated time at 30 frames a second. */
inline int framesOf(double seconds) {
    return static_cast<int>(std::lround(seconds * 30));
}

class World : public gametest::GameRun {
  public:
    World() : GameRun(gametest::builtData(), "Grammar", parts()) {
        tapwise::MainAppManager::Instance()->setLevel(kNoCategory);
        run->frames(1);
        decideToken_ = tapwise::GameDecider::OnDecide.subscribe([this](tapwise::GameDecider&) {
            ++decides;
            journal.push_back("decide");
        });
        finishToken_ = tapwise::GameDecider::OnQuestionFinished.subscribe([this] { ++finishes; });
        questionOver_ = engine().dispatcher().add("QUESTIONOVER", [this](const tw::Value& v) {
            questionOvers.push_back(run->time());
            questionOverValues.push_back(v.floatOr(-1.f));
            journal.push_back("QUESTIONOVER");
        });
        decides = 0;
    }
    ~World() {
        tapwise::GameDecider::OnDecide.unsubscribe(decideToken_);
        tapwise::GameDecider::OnQuestionFinished.unsubscribe(finishToken_);
        engine().dispatcher().remove(questionOver_);
        run.reset();
    }

    int decides = 0;
    int finishes = 0;
    std::vector<double> questionOvers;
    std::vector<float> questionOverValues;
    /** "decide" and "QUESTIONOVER" in the order they came. */
    std::vector<std::string> journal;

    /** Sets up a question of `G` on sentence `row` (of `rows`) and lets it build until it is shown. */
    template <class G>
    G& setUpRow(int rows, int row, bool waitUntilShown = true) {
        G& g = gametest::setUpPinned(game<G>(), seedForRow(rows, row));
        if (waitUntilShown)
            for (int i = 0; i < 60 && !g.answering(); ++i) run->frames(1);
        return g;
    }

    /** Presses and releases on an object's collider; the press reaches whatever lies on top there. */
    void tap(tw::GameObject* o) {
        pointer().tapObject(o);
        run->frames(2);
    }
    /** A drag from one world point to another over `moves` frames, then the release (one frame each). */
    void drag(tw::Vec3 from, tw::Vec3 to, int moves = 6) { GameRun::drag(from, to, moves); }

    /** The drawn text items, in painting order. */
    std::vector<tw::DrawItem> texts() {
        std::vector<tw::DrawItem> out;
        for (const auto& it : engine().system<tw::RenderSystem>().rebuild().items)
            if (it.kind == tw::DrawItem::Kind::Text && !it.screenSpace) out.push_back(it);
        return out;
    }

  private:
    static gametest::GameSceneParts parts() {
        gametest::GameSceneParts p;
        p.onManager = [](tw::GameObject& manager) { tapwise::addGrammarGames(manager); };
        return p;
    }

    tw::EventToken decideToken_, finishToken_;
    tw::ListenerToken questionOver_;
};

inline std::string textOf(tw::GameObject* o) {
    auto* t = tapwise::grammar::textOf(o);
    return t ? t->text : std::string("<none>");
}
inline tw::Color colorOf(tw::GameObject* o) {
    auto* t = tapwise::grammar::textOf(o);
    return t ? t->color : tw::Color{-1, -1, -1, -1};
}
inline tw::Vec3 colliderCentre(tw::GameObject* o) {
    auto* box = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return box ? box->worldCenter() : tw::Vec3{};
}

}  // namespace grammartest
