/*
 * Writes numbers and truth values as text without asking the locale. The floating-point overloads
 * of toText settle NaN, infinities and zero by hand, so to_chars sees ordinary values there.
 */
#include "engine/core/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tw {

std::string toText(int v) {
    return std::to_string(v);
}
std::string toText(long long v) {
    return std::to_string(v);
}

std::string toText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0.f) return "0";  // also folds -0
    char buf[64];
    // With no precision given, to_chars picks the fewest digits that read back as the same float:
    // 0.1f gives "0.1", where the same value widened to double would need "0.10000000149011612".
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    return std::string(buf, res.ptr);
}

std::string toText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    return std::string(buf, res.ptr);
}

std::string toText(bool v) {
    return v ? "True" : "False";
}

std::string toFixed(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    char buf[128];
    // to_chars is locale-independent, unlike printf.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // A value too long for the buffer, such as 1e200, falls back to the shortest form and loses
    // the fixed decimals.
    if (res.ec != std::errc()) return toText(v);
    std::string s(buf, res.ptr);
    // Drops the sign of a result that rounded to zero: -0.001 with 2 decimals is "-0.00" and
    // becomes "0.00", while "-0.01" keeps its sign because of the 1.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

}  // namespace tw
