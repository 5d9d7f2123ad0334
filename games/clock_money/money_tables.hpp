#pragma once
#include <span>
#include <string>
#include <string_view>

namespace tapwise {

/**
 * The money index of the money games: one number names a coin or a note,
 * picking both its picture in the game's sprite list and its value in the
 * game's table. Index 2 of the coins is the one-dollar coin, which the
 * counting table holds in cents and the naming table in dollars.
 */
namespace money {

/** Coins in cents, as the counting game adds them: 1, 10, 100 (one dollar), 50, 5, 25. */
inline constexpr int kCoinCents[] = {1, 10, 100, 50, 5, 25};
/** Coins as the naming game names them: one cent, 10, one dollar, 50, 5 and 25 cents. */
inline constexpr int kCoinNames[] = {1, 10, 1, 50, 5, 25};
/** The units of kCoinNames, by index. */
inline constexpr std::string_view kCoinNameUnits[] = {" Cent",  " Cents", " Dollar",
                                                      " Cents", " Cents", " Cents"};
/** Notes in dollars, for counting and naming alike. */
inline constexpr int kNoteDollars[] = {1, 2, 5, 10, 20, 50, 100};
/** The units of kNoteDollars, by index. */
inline constexpr std::string_view kNoteUnits[] = {" Dollar",  " Dollars", " Dollars", " Dollars",
                                                  " Dollars", " Dollars", " Dollars"};

/** The coin indices the counting game shows at half size (the larger pictures). */
[[nodiscard]] bool shownAtHalfSize(int coinIndex);

/**
 * An amount of coins, A cents: "66 Cents" below 100, "1 Dollar" at 100,
 * A / 100 with two decimals and " Dollars" above ("1.16 Dollars", "1.40
 * Dollars"). The decimal point is '.' whatever the locale.
 */
[[nodiscard]] std::string centsLabel(int cents);
/** An amount of notes, A dollars: "A Dollars" (the counting game's totals start at 18). */
[[nodiscard]] std::string dollarsLabel(int dollars);
/** The name of a money index from a naming table and its units ("1 Cent", "25 Cents"); "" off the table. */
[[nodiscard]] std::string nameOf(std::span<const int> values, std::span<const std::string_view> units,
                                 int index);

}  // namespace money

}  // namespace tapwise
