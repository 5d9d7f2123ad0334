// The simulator's players of the clock and money games.
#include "tools/sim/players.hpp"

namespace tapwise::sim {

void addClockMoneyPlayers(Players& players) {
    (void)players;
}

}  // namespace tapwise::sim
