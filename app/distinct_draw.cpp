/*
 * Draws a whole set of answer values at random until they are all allowed and have different keys,
 * and falls back to a predictable ascending fill when that cannot work or takes too long. Both
 * paths use fits() as their one test, so they follow the same rules. The overload without a key
 * passes the identity, which makes equal keys mean equal values.
 */
#include "app/distinct_draw.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "engine/core/log.hpp"

namespace tapwise {

namespace {

bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

/** Whether `v` may join `out`: not excluded and no value of `out` shares its key. */
bool fits(int v, std::span<const int> out, const std::vector<int>& excluded,
          const std::function<int(int)>& key) {
    if (contains(excluded, v)) return false;
    const int k = key(v);
    for (int o : out)
        if (key(o) == k) return false;
    return true;
}

/** Whether a draw may stand: each value fits beside the ones before it. */
bool acceptable(const std::vector<int>& values, const std::vector<int>& excluded,
                const std::function<int(int)>& key) {
    // Each value is compared only with those before it, which still covers every pair once.
    const std::span<const int> all(values);
    for (size_t i = 0; i < values.size(); ++i)
        if (!fits(values[i], all.first(i), excluded, key)) return false;
    return true;
}

std::vector<int> fillInOrder(int count, const std::vector<int>& excluded, const std::vector<int>& reachable,
                             const std::function<int(int)>& key) {
    std::vector<int> sorted = reachable;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> out;
    for (int v : sorted) {
        if (static_cast<int>(out.size()) == count) break;
        if (fits(v, out, excluded, key)) out.push_back(v);
    }
    // Past the reachable values the fill counts upwards, from 1 when there were none. For count 3,
    // excluded {2} and reachable {1, 2, 3} with the identity key, the first loop takes 1 and 3,
    // next starts at 4, and the result is 1, 3, 4. The key must keep giving unused numbers here,
    // or the loop does not end.
    int next = sorted.empty() ? 1 : sorted.back() + 1;
    while (static_cast<int>(out.size()) < count) {
        if (fits(next, out, excluded, key)) out.push_back(next);
        ++next;
    }
    return out;
}

/** How many values of `reachable` can stand together: allowed ones with different keys. */
int allowedCount(const std::vector<int>& excluded, const std::vector<int>& reachable,
                 const std::function<int(int)>& key) {
    // Taking values greedily gives the true maximum, because sharing a key splits the values into
    // groups and each group can supply just one.
    std::vector<int> taken;
    for (int v : reachable)
        if (fits(v, taken, excluded, key)) taken.push_back(v);
    return static_cast<int>(taken.size());
}

}  // namespace

std::vector<int> drawDistinct(int count, const std::function<int()>& draw, const std::vector<int>& excluded,
                              const std::vector<int>& reachable, std::string_view who) {
    return drawDistinct(count, draw, excluded, reachable, who, [](int v) { return v; });
}

std::vector<int> drawDistinct(int count, const std::function<int()>& draw, const std::vector<int>& excluded,
                              const std::vector<int>& reachable, std::string_view who,
                              const std::function<int(int)>& key) {
    if (count <= 0) return {};
    std::vector<int> values(static_cast<size_t>(count));
    if (allowedCount(excluded, reachable, key) >= count) {
        for (int attempt = 0; attempt < kMaxDistinctDraws; ++attempt) {
            // The whole set is redrawn, not just the clashing value, so every accepted set comes
            // from one unbroken run of draws.
            for (auto& v : values) v = draw();
            if (acceptable(values, excluded, key)) return values;
        }
    }
    tw::log(std::string(who) + ": no " + std::to_string(count) +
            " distinct allowed choices could be drawn; " + "using the first allowed values in order");
    return fillInOrder(count, excluded, reachable, key);
}

std::vector<int> sumsOfTwoDraws(int lo, int hi) {
    // A reversed range shrinks to lo alone, so (5, 3) gives just 10, while (1, 3) gives 2, 3, 4,
    // 5, 6.
    if (hi < lo) hi = lo;
    std::vector<int> out;
    for (int s = 2 * lo; s <= 2 * hi; ++s) out.push_back(s);
    return out;
}

}  // namespace tapwise
