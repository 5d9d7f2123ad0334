// The simulator's players of the word games answered by dragging: the
// spelling tiles.
#include <vector>

#include "engine/input/collider.hpp"
#include "games/words/spelling_game.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

bool colliderOn(const tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return c && c->enabled() && !o->destroyed();
}

template <class T>
const T& pickOne(const std::vector<T>& v, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, v.size() - 1);
    return v[pick(rng)];
}

float uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

/**
 * Spelling: the right player drags a loose tile onto an open slot of its
 * letter; the random player drags a loose tile onto any slot, or anywhere
 * on the left of the screen.
 */
void playSpelling(Turn& turn) {
    auto* game = dynamic_cast<SpellingGame*>(turn.game);
    if (!game || game->complete()) return;
    const int n = game->totalLetterLenght;
    if (static_cast<int>(game->toDragLetters.size()) != n || static_cast<int>(game->letterBg.size()) != n)
        return;

    std::vector<int> loose;
    for (int i = 0; i < n; ++i)
        if (colliderOn(game->toDragLetters[static_cast<size_t>(i)].get())) loose.push_back(i);
    if (loose.empty()) return;

    const auto slotAt = [&](int s) { return game->letterBg[static_cast<size_t>(s)]->transform().position(); };
    if (turn.who == Player::Right) {
        for (int tile : loose)
            for (int s = 0; s < n; ++s) {
                const auto slot = static_cast<size_t>(s);
                if (game->word[slot] != game->word[static_cast<size_t>(tile)] ||
                    !colliderOn(game->letterObject[slot].get()))
                    continue;
                turn.drag.start(game->toDragLetters[static_cast<size_t>(tile)]->transform().position(),
                                slotAt(s));
                return;
            }
        return;
    }
    const int tile = pickOne(loose, turn.rng);
    const tw::Vec3 from = game->toDragLetters[static_cast<size_t>(tile)]->transform().position();
    std::uniform_int_distribution<int> slot(0, n - 1);
    const tw::Vec3 to = std::bernoulli_distribution(0.6)(turn.rng)
                            ? slotAt(slot(turn.rng))
                            : tw::Vec3{uniform(turn.rng, 1.2f, 5.8f), uniform(turn.rng, 3.f, 6.5f), 0};
    turn.drag.start(from, to);
}

}  // namespace

void addWordPlayers(Players& players) {
    players.add("SpellingGame", playSpelling);
}

}  // namespace tapwise::sim
