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

void Random::seed(uint32_t s) {
    // Spread the seed over the four words with the usual LCG step.
    auto& st = state();
    st.x = s;
    st.y = st.x * 1812433253u + 1u;
    st.z = st.y * 1812433253u + 1u;
    st.w = st.z * 1812433253u + 1u;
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
