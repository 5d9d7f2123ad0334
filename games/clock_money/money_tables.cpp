/*
 * Turns money values and indices into the texts on the buttons, and tells which coin pictures are
 * shrunk.
 */
#include "games/clock_money/money_tables.hpp"

#include "engine/core/text.hpp"

namespace tapwise::money {

namespace {
constexpr int kCentsPerDollar = 100;
}  // namespace

// These are the 10 cent, one-dollar, 50 and 25 cent coins; 1 and 5 cents keep their full size.
bool shownAtHalfSize(int coinIndex) {
    return coinIndex == 1 || coinIndex == 2 || coinIndex == 3 || coinIndex == 5;
}

std::string centsLabel(int cents) {
    if (cents < kCentsPerDollar) return tw::toText(cents) + " Cents";
    if (cents == kCentsPerDollar) return "1 Dollar";
    // The division is done in double to keep the cents: 116 becomes 1.16, where whole numbers
    // would give 1.
    return tw::toFixed(static_cast<double>(cents) / kCentsPerDollar, 2) + " Dollars";
}

std::string dollarsLabel(int dollars) {
    return tw::toText(dollars) + " Dollars";
}

std::string nameOf(std::span<const int> values, std::span<const std::string_view> units, int index) {
    if (index < 0 || static_cast<size_t>(index) >= values.size() ||
        static_cast<size_t>(index) >= units.size())
        return {};
    const auto i = static_cast<size_t>(index);
    return tw::toText(values[i]) + std::string(units[i]);
}

}  // namespace tapwise::money
