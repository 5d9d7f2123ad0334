// The simulator's players of the grammar games.
#include "tools/sim/players.hpp"

namespace tapwise::sim {

void addGrammarPlayers(Players& players) {
    (void)players;
}

}  // namespace tapwise::sim
