/*
 * Reads local time as 100 ns ticks, from an injected source if one is set and otherwise from the
 * system clock, and derives random seeds from it.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <ctime>

#include "engine/core/random.hpp"

namespace tw {
namespace {
Clock::TickSource& source() {
    static Clock::TickSource s;
    return s;
}
std::optional<uint32_t>& pinned() {
    static std::optional<uint32_t> p;
    return p;
}
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kEpochDays = 719162;
constexpr int64_t kTicksPerSecond = 10'000'000;
}  // namespace

int64_t Clock::systemTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto since = duration_cast<microseconds>(now.time_since_epoch()).count();
    std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    int64_t offset = local.tm_gmtoff;  // seconds east of UTC
    // The UTC offset shifts the sum to local time: one hour east adds 3600 s, which is
    // 36'000'000'000 ticks. The microseconds since 1970 are multiplied by 10 to become ticks.
    return (kEpochDays * 86400 + offset) * kTicksPerSecond + since * 10;
}

int64_t Clock::ticks() {
    if (source()) return source()();
    return systemTicks();
}

uint32_t Clock::seedFromClock() {
    if (pinned()) return *pinned();
    // These bits wrap after 2^32 ticks, about 429 seconds.
    return static_cast<uint32_t>(static_cast<uint64_t>(ticks()) & 0xFFFFFFFFu);
}

void Clock::reseedRandom() {
    Random::seed(seedFromClock());
}

void Clock::setTickSource(TickSource src) {
    source() = std::move(src);
}
void Clock::useSystemClock() {
    source() = nullptr;
}
void Clock::pinSeed(std::optional<uint32_t> seed) {
    pinned() = seed;
}

}  // namespace tw
