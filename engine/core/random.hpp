#pragma once
#include <cstdint>

namespace tw {

/**
 * The one shared generator. Its own algorithm (xorshift128), so every
 * standard library draws the same numbers from the same seed.
 */
class Random {
  public:
    /** Reseeds the shared generator. */
    static void seed(uint32_t s);
    /** Integer from a to b-1; b <= a gives a. */
    static int range(int a, int b);
    /** Float from a to b, both ends included. */
    static float range(float a, float b);
    /** Float in [0, 1], both ends included. */
    static float value();
    /** Next raw 32 bits. */
    static uint32_t next();
};

}  // namespace tw
