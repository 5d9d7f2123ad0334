/*
 * Defines the rows that make the shared counting and naming games into coin or note games. Each
 * row ties a value table to the functions or units that fit it, so the two must change together.
 */
#include "games/clock_money/money_variant.hpp"

#include "games/clock_money/money_tables.hpp"

namespace tapwise {

namespace {
// Gives notes the same test signature as coins, so all of them take the row's picture scale.
bool everyNote(int) {
    return true;
}
}  // namespace

const MoneyCountingVariant kCoinCoutingGameVariant{
    "CoinCoutingGame",
    "CoinCounting",
    money::kCoinCents,
    money::centsLabel,
    {{{3.5f, 5.f, 0.f}, {6.5f, 5.f, 0.f}, {6.5f, 3.2f, 0.f}, {3.5f, 3.2f, 0.f}}},
    money::shownAtHalfSize,
    {0.5f, 0.5f, 0.f},
    {{{2.3f, 2.118f, 0.f}, {5.12f, 2.118f, 0.f}, {7.9f, 2.118f, 0.f}}},
    2.8f,
    {1.f, 1.5f, 1.f}};

// Four different notes add up to between 18 and 180 dollars, so the plural label always fits.
const MoneyCountingVariant kNoteCoutingGameVariant{
    "NoteCoutingGame",
    "NoteCounting",
    money::kNoteDollars,
    money::dollarsLabel,
    {{{3.2f, 5.f, 0.f}, {7.f, 5.f, 0.f}, {7.f, 3.4f, 0.f}, {3.2f, 3.4f, 0.f}}},
    everyNote,
    {0.6f, 0.6f, 0.f},
    {{{2.3f, 2.3f, -0.1f}, {5.12f, 2.3f, -0.1f}, {7.9f, 2.3f, -0.1f}}},
    2.8f,
    {1.f, 1.4f, 1.f}};

// Uses the naming table, where index 2 is 1 with the unit " Dollar"; the cents table holds 100
// there.
const MoneyNamingVariant kCoinRecognitionGameVariant{
    "CoinRecognitionGame", "coinRecognition", "What coin is it?", money::kCoinNames, money::kCoinNameUnits};
const MoneyNamingVariant kNoteRecognitionGameVariant{
    "NoteRecognitionGame", "noteRecognition", "What note is this?", money::kNoteDollars, money::kNoteUnits};

}  // namespace tapwise
