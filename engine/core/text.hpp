#pragma once
#include <string>

namespace tw {

/** Numbers as people write them, whatever the locale: 3, 2.5, -0.25. */
std::string toText(int v);
std::string toText(long long v);
/** Shortest form that reads back as the same float: 1 -> "1", 2.5 -> "2.5". */
std::string toText(float v);
std::string toText(double v);
/** "True" or "False". */
std::string toText(bool v);
/** Fixed decimals with a dot: toFixed(1.4f, 2) -> "1.40". */
std::string toFixed(double v, int decimals);

}  // namespace tw
