#include "engine/core/random.hpp"

namespace tw {
namespace {
struct State {
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

namespace {
/**
 * One splitmix64 step: a full-avalanche mix, so seeds that differ by a
 * constant step (the loop reseeds from an evenly stepping clock) give
 * unrelated states instead of correlated first draws.
 */
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::seed(uint32_t s) {
    auto& st = state();
    uint64_t x = s;
    const uint64_t a = splitmix64(x), b = splitmix64(x);
    st.x = static_cast<uint32_t>(a);
    st.y = static_cast<uint32_t>(a >> 32);
    st.z = static_cast<uint32_t>(b);
    st.w = static_cast<uint32_t>(b >> 32);
    // xorshift128 must not start from all zeros.
    if ((st.x | st.y | st.z | st.w) == 0) st.w = 88675123u;
}

uint32_t Random::next() {
    auto& st = state();
    uint32_t t = st.x ^ (st.x << 11);
    st.x = st.y;
    st.y = st.z;
    st.z = st.w;
    st.w = st.w ^ (st.w >> 19) ^ t ^ (t >> 8);
    return st.w;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(next() % span));
}

float Random::value() {
    // 23 bits over 2^23 - 1 reaches both 0 and 1.
    return static_cast<float>(next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace tw
