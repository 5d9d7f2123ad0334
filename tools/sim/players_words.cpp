// The simulator's players of the word games answered by dragging: the
// spelling tiles and the alphabet cards. The balloon and tense games are
// tapped, so the tap player plays them (a balloon takes taps once it carries
// its tap handler, after the rise).
#include <algorithm>
#include <array>
#include <vector>

#include "engine/input/collider.hpp"
#include "games/words/alphabet_order.hpp"
#include "games/words/drag_alphabet.hpp"
#include "games/words/spelling_game.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

bool colliderOn(const tw::GameObject* o) {
    auto* c = o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
    return c && c->enabled() && !o->destroyed();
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

/**
 * Alphabetical order: the right player drags the card that belongs highest
 * among those out of place up into its slot (an insertion sort, one card a
 * turn); the random player mostly drags a card in play to a random height,
 * and now and then makes the right move (random drags alone find one order
 * of 120 so rarely that a run would see next to no questions).
 */
void playAlphabet(Turn& turn) {
    auto* game = dynamic_cast<AlphabetOrder*>(turn.game);
    if (!game || game->solved) return;
    std::array<tw::GameObject*, 6> cards{};
    for (int s = 1; s <= 5; ++s) {
        cards[static_cast<size_t>(s)] = game->cardAt(s);
        if (!colliderOn(cards[static_cast<size_t>(s)])) return;
    }
    const auto keyOf = [](tw::GameObject* c) { return c->getComponent<DragAlphabet>()->sortNum; };

    if (turn.who == Player::Right || std::bernoulli_distribution(1.0 / 3.0)(turn.rng)) {
        std::vector<int> keys;
        for (int s = 1; s <= 5; ++s) keys.push_back(keyOf(cards[static_cast<size_t>(s)]));
        std::sort(keys.begin(), keys.end());
        for (int i = 1; i <= 5; ++i) {
            if (keyOf(cards[static_cast<size_t>(i)]) == keys[static_cast<size_t>(i - 1)]) continue;
            for (int j = i + 1; j <= 5; ++j) {
                tw::GameObject* c = cards[static_cast<size_t>(j)];
                if (keyOf(c) != keys[static_cast<size_t>(i - 1)]) continue;
                // Just above the card now in slot i, still below the one above it.
                const tw::Vec3 from = c->transform().position();
                turn.drag.start(from, {from.x, AlphabetOrder::posY[static_cast<size_t>(i)] + 0.3f, 0});
                return;
            }
        }
        // In order already: a press and release in place tests it.
        const tw::Vec3 at = cards[1]->transform().position();
        turn.drag.start(at, at, 1);
        return;
    }
    std::uniform_int_distribution<int> slot(1, 5);
    const tw::Vec3 from = cards[static_cast<size_t>(slot(turn.rng))]->transform().position();
    turn.drag.start(from, {from.x, uniform(turn.rng, 1.8f, 6.6f), 0});
}

}  // namespace

void addWordPlayers(Players& players) {
    players.add("SpellingGame", playSpelling);
    players.add("AlphabetOrder", playAlphabet);
}

}  // namespace tapwise::sim
