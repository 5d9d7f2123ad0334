// The audio record stays bounded over hours of play and keeps the newest events.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/backend/headless/runner.hpp"

namespace {

TEST(AudioRecord, AFullRecordDropsItsOldestHalfAndKeepsTheNewestInOrder) {
    tw::HeadlessRunner run;
    auto& audio = run.engine().system<tw::AudioSystem>();
    const size_t events = tw::AudioSystem::kMaxEvents * 3 + 7;
    for (size_t i = 0; i < events; ++i) {
        audio.record({static_cast<double>(i), "Voice", "audio/clip" + std::to_string(i), true});
        ASSERT_LE(audio.events().size(), tw::AudioSystem::kMaxEvents);
    }
    const auto started = audio.startedClips("Voice");
    ASSERT_GE(started.size(), tw::AudioSystem::kMaxEvents / 2);
    // What is kept is the unbroken tail, ending with the newest.
    const size_t firstKept = events - started.size();
    for (size_t i = 0; i < started.size(); ++i)
        ASSERT_EQ(started[i], "audio/clip" + std::to_string(firstKept + i)) << i;
}

}  // namespace
