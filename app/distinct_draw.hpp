#pragma once
#include <functional>
#include <string_view>
#include <vector>

namespace tapwise {

/**
 * How many times a set of answer choices is drawn afresh before the game
 * stops trying and takes the first allowed values in order. A draw that can
 * succeed fails this often with a vanishing chance (below 1e-280 for the
 * tightest set the games can meet), so the bound never changes the choices of
 * a question that can be drawn; it only keeps a question whose settings leave
 * too few values from spinning for ever.
 */
inline constexpr int kMaxDistinctDraws = 100'000;

/**
 * Draws `count` values with `draw`, all again whenever two are equal or one is
 * in `excluded`, until neither holds, at most kMaxDistinctDraws times.
 *
 * `reachable` lists every value `draw` can return, ascending. When fewer than
 * `count` of them are allowed (not excluded) the draws are skipped, since they
 * could never succeed; then, and when the bound is reached, the result is
 * the allowed reachable values in ascending order, followed by the integers
 * above the largest reachable value that are not excluded, so the values are
 * still distinct and never excluded. That case writes one line naming `who`.
 */
[[nodiscard]] std::vector<int> drawDistinct(int count, const std::function<int()>& draw,
                                            const std::vector<int>& excluded,
                                            const std::vector<int>& reachable, std::string_view who);

/**
 * The same draw with values that count as equal when `key` maps them to the
 * same number (two rows of a table that show the same word, say): all are
 * drawn again whenever two share a key or one is in `excluded` (by value).
 * `key` is called with values that `draw` returns or that `reachable` lists,
 * and, for the fallback, with the integers above the largest reachable
 * value; it must answer for any of them. The fallback takes the allowed
 * reachable values in ascending order, each whose key is not yet taken, then
 * the integers above in the same way.
 */
[[nodiscard]] std::vector<int> drawDistinct(int count, const std::function<int()>& draw,
                                            const std::vector<int>& excluded,
                                            const std::vector<int>& reachable, std::string_view who,
                                            const std::function<int(int)>& key);

/** Every sum of two integer draws from lo to hi (both included), ascending: 2 lo .. 2 hi. */
[[nodiscard]] std::vector<int> sumsOfTwoDraws(int lo, int hi);

}  // namespace tapwise
