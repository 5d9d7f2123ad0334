// One engine frame with 1,000 objects, 1,000 running routines and 100 listeners.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"

namespace {

class Ticker : public tw::Component {
  public:
    int ticks = 0;
    void update() override { ++ticks; }
};

// Has no end of its own: each pass sleeps half a second of engine time, then adds one, so the
// counter must stay alive as long as the routine can resume.
tw::Routine sleeper(int* counter) {
    for (;;) {
        co_await tw::WaitSeconds{0.5};
        ++*counter;
    }
}

void BM_CoreFrame(benchmark::State& state) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    int woke = 0, heard = 0;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 1000; ++i)
        tickers.push_back(e.createObject("obj" + std::to_string(i))->addComponent<Ticker>());
    for (int i = 0; i < 1000; ++i) tickers[static_cast<size_t>(i)]->startRoutine(sleeper(&woke));
    for (int i = 0; i < 100; ++i) e.dispatcher().add("PING", [&](const tw::Value&) { ++heard; });
    e.dispatcher().setRecording(false);
    // Two untimed frames come first, so that first-frame work of the new objects and routines
    // stays out of the measurement.
    run.frames(2);
    for (auto _ : state) {
        e.step(tw::HeadlessRunner::kFrame);
        // Sent outside step(), so one iteration is a frame plus a call to each of the 100
        // listeners.
        e.dispatcher().send("PING", 1.0f);
    }
    benchmark::DoNotOptimize(woke);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
