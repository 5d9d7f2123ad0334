#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace tw {

/**
 * Runs an engine with no window: fixed 1/30 s frames, a tick source that
 * moves with simulated time (so every question reseeds differently), and a
 * captured log. Tests and the simulator build on it.
 */
class HeadlessRunner {
  public:
    static constexpr double kFrame = 1.0 / 30.0;

    /** baseTicks: the clock's reading at simulated time 0 (a fixed date by default). */
    explicit HeadlessRunner(int64_t baseTicks = kDefaultBaseTicks);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] LogCapture& logs() { return *log_; }

    void load(std::string_view scene) { engine_->loadSceneNow(scene); }
    /** Steps n frames of 1/30 s. */
    void frames(int n);
    /** Steps frames until at least `seconds` more of simulated time have passed. */
    void advance(double seconds);
    [[nodiscard]] double time() const { return engine_->time(); }
    [[nodiscard]] GameObject* find(std::string_view path) const { return engine_->find(path); }

    /** 2026-01-01 00:00 local, in 100 ns ticks since year 1. */
    static constexpr int64_t kDefaultBaseTicks = 638'712'864'000'000'000LL;

  private:
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Engine> engine_;
    int64_t baseTicks_;
};

}  // namespace tw
