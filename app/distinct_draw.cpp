#include "app/distinct_draw.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"

namespace tapwise {

namespace {

bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

bool acceptable(const std::vector<int>& values, const std::vector<int>& excluded) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (contains(excluded, values[i])) return false;
        for (size_t j = i + 1; j < values.size(); ++j)
            if (values[i] == values[j]) return false;
    }
    return true;
}

std::vector<int> fillInOrder(int count, const std::vector<int>& excluded, const std::vector<int>& reachable) {
    std::vector<int> out;
    for (int v : reachable) {
        if (static_cast<int>(out.size()) == count) break;
        if (!contains(excluded, v) && !contains(out, v)) out.push_back(v);
    }
    int next = reachable.empty() ? 1 : *std::max_element(reachable.begin(), reachable.end()) + 1;
    while (static_cast<int>(out.size()) < count) {
        if (!contains(excluded, next) && !contains(out, next)) out.push_back(next);
        ++next;
    }
    return out;
}

}  // namespace

std::vector<int> drawDistinct(int count, const std::function<int()>& draw, const std::vector<int>& excluded,
                              const std::vector<int>& reachable, std::string_view who) {
    if (count <= 0) return {};
    int allowed = 0;
    for (size_t i = 0; i < reachable.size(); ++i)
        if (!contains(excluded, reachable[i]) &&
            std::find(reachable.begin(), reachable.begin() + static_cast<long>(i), reachable[i]) ==
                reachable.begin() + static_cast<long>(i))
            ++allowed;
    std::vector<int> values(static_cast<size_t>(count));
    if (allowed >= count) {
        for (int attempt = 0; attempt < kMaxDistinctDraws; ++attempt) {
            for (auto& v : values) v = draw();
            if (acceptable(values, excluded)) return values;
        }
    }
    tw::log(std::string(who) + ": no " + std::to_string(count) +
            " distinct allowed choices could be drawn; " + "using the first allowed values in order");
    return fillInOrder(count, excluded, reachable);
}

std::vector<int> sumsOfTwoDraws(int lo, int hi) {
    if (hi < lo) hi = lo;
    std::vector<int> out;
    for (int s = 2 * lo; s <= 2 * hi; ++s) out.push_back(s);
    return out;
}

}  // namespace tapwise
