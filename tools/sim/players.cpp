#include "tools/sim/players.hpp"

#include <vector>

#include "app/answer_vars.hpp"
#include "app/game_catalogue.hpp"
#include "app/new_touch.hpp"
#include "app/quiz_game.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "games/arithmetic/math_level.hpp"
#include "games/bubbles/number_score.hpp"

namespace tapwise::sim {

namespace {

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
    e.system<tw::PointerSystem>().tapObject(pickOne(buttons, rng));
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
    auto& pointer = e.system<tw::PointerSystem>();
    for (auto* t : e.findObjectsOfType<NewTouch>()) {
        if (!tappable(*t)) continue;
        // An answer drifting under the home button: the tap would leave the game, not answer.
        if (leavesTheGame(pointer.pick(tw::PointerSystem::screenCenterOf(t->gameObject())))) continue;
        if (player == Player::Right && (t->answerNumber != correct || !onTop(e, t->gameObject()))) continue;
        candidates.push_back(t);
    }
    if (candidates.empty()) {
        if (!tapPlayAgain(e)) tapMenuButton(e, rng);
        return;
    }
    pointer.tapObject(&pickOne(candidates, rng)->gameObject());
}

}  // namespace

Players& Players::all() {
    static Players players = [] {
        Players p;
        addClockMoneyPlayers(p);
        addGrammarPlayers(p);
        addWordPlayers(p);
        return p;
    }();
    return players;
}

void Players::add(std::string_view gameName, GamePlayer player) {
    players_[std::string(gameName)] = std::move(player);
}

const GamePlayer* Players::find(std::string_view gameName) const {
    auto it = players_.find(gameName);
    return it == players_.end() ? nullptr : &it->second;
}

void tapAnswer(Turn& turn) {
    playerTap(turn.engine, turn.who, turn.rng);
}

void playTurn(Turn& turn) {
    if (turn.drag.busy()) return;
    if (playParentScreen(turn)) return;
    if (turn.game)
        if (const GamePlayer* own = Players::all().find(turn.game->gameName())) {
            (*own)(turn);
            return;
        }
    tapAnswer(turn);
}

}  // namespace tapwise::sim
