// The simulator's players of the word games.
#include "tools/sim/players.hpp"

namespace tapwise::sim {

void addWordPlayers(Players& players) {
    (void)players;
}

}  // namespace tapwise::sim
