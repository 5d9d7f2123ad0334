/*
 * Runs the shared counting game on the row of coins.
 */
#include "games/clock_money/coin_couting_game.hpp"

namespace tapwise {

CoinCoutingGame::CoinCoutingGame() : MoneyCountingGame(kCoinCoutingGameVariant) {}

}  // namespace tapwise
