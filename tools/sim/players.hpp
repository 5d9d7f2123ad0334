#pragma once
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "tools/sim/drag_player.hpp"
#include "tools/sim/simulator.hpp"

namespace tapwise {
class QuizGame;
}

namespace tapwise::sim {

/** One element of `from` (which must not be empty), drawn with `rng`. */
template <class T>
const T& pickOne(const std::vector<T>& from, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, from.size() - 1);
    return from[pick(rng)];
}

/** What a player sees at its turn. */
struct Turn {
    tw::Engine& engine;
    /** Who plays: random or right (never None; nobody is asked then). */
    Player who;
    std::mt19937& rng;
    /** The drag in hand; a player that starts one ends its turn. */
    DragPlayer& drag;
    /** The game of the running question; nullptr before the first or when it went. */
    QuizGame* game;
};

/** A family's player for one game: acts once per turn (a tap, or the start of a drag). */
using GamePlayer = std::function<void(Turn&)>;

/**
 * The players of the games answered some other way than tapping an answer
 * object (dragging a hand, a mark, a letter, a card), by the game's catalogue
 * name. Games without one are played by tapAnswer, which reads the catalogue
 * row's shape.
 */
class Players {
  public:
    /** The simulator's players, with every family's registered. */
    static Players& all();

    void add(std::string_view gameName, GamePlayer player);
    [[nodiscard]] const GamePlayer* find(std::string_view gameName) const;

  private:
    std::map<std::string, GamePlayer, std::less<>> players_;
};

/**
 * One turn: the running game's own player when it has one, otherwise a tap
 * on one answer object (any live one, or a right one), and with none left a
 * tap on a score pop-up's Play Again or a level-up menu button.
 */
void playTurn(Turn& turn);
/** The tap player of the games answered by tapping (also the fallback of every turn). */
void tapAnswer(Turn& turn);

/**
 * On the settings, credits and progress screens: taps one of the screen's
 * buttons, or answers the parental gate or the rating pop-up when one is
 * open. On the sticker screen: drags a sticker still on offer. False
 * (nothing done) on any other screen.
 */
bool playParentScreen(Turn& turn);

// Each family's players join the registry in a file of their own (players_<family>.cpp).
void addClockMoneyPlayers(Players& players);
void addGrammarPlayers(Players& players);
void addWordPlayers(Players& players);

}  // namespace tapwise::sim
