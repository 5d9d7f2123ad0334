#include "engine/backend/headless/runner.hpp"

#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/net/picture_worker.hpp"

namespace tw {

HeadlessRunner::HeadlessRunner(int64_t baseTicks)
    : log_(std::make_unique<LogCapture>()), engine_(std::make_unique<Engine>()), baseTicks_(baseTicks) {
    Engine* e = engine_.get();
    int64_t base = baseTicks_;
    Clock::setTickSource([e, base] { return base + static_cast<int64_t>(std::llround(e->time() * 1e7)); });
    // Picture work asked in one frame is handed over at the next frame start, whatever the machine's speed.
    e->system<PictureWorker>().setWaitAtFrameStart(true);
}

HeadlessRunner::~HeadlessRunner() {
    engine_.reset();
    Clock::useSystemClock();
}

void HeadlessRunner::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step(kFrame);
}

void HeadlessRunner::advance(double seconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra step.
    double target = engine_->time() + seconds - 1e-9;
    while (engine_->time() < target) engine_->step(kFrame);
}

}  // namespace tw
