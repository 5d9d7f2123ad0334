/*
 * Runs the shared naming game on the row of coins.
 */
#include "games/clock_money/coin_recognition_game.hpp"

namespace tapwise {

CoinRecognitionGame::CoinRecognitionGame() : MoneyNamingGame(kCoinRecognitionGameVariant) {}

}  // namespace tapwise
