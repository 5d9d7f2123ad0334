#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace tw {

/**
 * The local date and time as 100 ns ticks since the start of year 1. The
 * window reads the system clock; headless runs inject a source that moves
 * with simulated time, and tests can pin the seed.
 */
class Clock {
  public:
    using TickSource = std::function<int64_t()>;

    [[nodiscard]] static int64_t ticks();
    /** The low 32 bits of ticks(), or the pinned seed when one is set. */
    [[nodiscard]] static uint32_t seedFromClock();
    /** Reseeds the shared generator from the clock (what every question does). */
    static void reseedRandom();

    static void setTickSource(TickSource src);
    static void useSystemClock();
    /** Every reseed from the clock uses this value instead (tests); empty to clear. */
    static void pinSeed(std::optional<uint32_t> seed);

    /** Ticks of the system clock, local time. */
    [[nodiscard]] static int64_t systemTicks();
};

}  // namespace tw
