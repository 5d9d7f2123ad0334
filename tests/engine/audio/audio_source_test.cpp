// Audio sources: one clip at a time, restart on play, silence for no clip,
// timing from the engine clock, stop with their object, and the mute switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/headless_output.hpp"
#include "engine/backend/headless/runner.hpp"

using namespace tw;

namespace {

// Checks audio sources on a frame-stepped engine, mostly through the audio system's event log,
// where a start or a stop is one entry with time, source and clip. Tests give a source a clip,
// play it, move the engine's clock and compare isPlaying with the log; a clip that runs out adds
// no entry, so the number of entries tells a stop from a natural end. The clips made here hold no
// sound, only a path and a length: at 1000 samples a second, 0.3 s becomes 300 samples. The last
// test also swaps in a recording output to see which calls get past the mute switch.
ClipPtr clipOf(std::string path, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->path = std::move(path);
    c->sampleRate = 1000;
    c->samples = static_cast<int64_t>(seconds * 1000);
    return c;
}

// Each test gets its own engine and so an empty event log, which lets tests check exact counts and
// indexes.
class AudioSourceTest : public ::testing::Test {
  protected:
    HeadlessRunner run;
    // Must stay below run, from which it is initialised.
    AudioSystem& audio = run.engine().system<AudioSystem>();

    // The object's name is what the log gives as the event's source. The component belongs to its
    // object, so tests that destroy an object look it up in the log by name afterwards and leave
    // this pointer alone.
    AudioSource* source(const std::string& objectName) {
        return run.engine().createObject(objectName)->addComponent<AudioSource>();
    }
};

// The three frames show that neither creating a source nor giving it a clip starts it. The start
// is then recorded inside play, with the current engine time and no frame needed.
TEST_F(AudioSourceTest, NeverPlaysOnCreationAndPlaysFromStartOnAsk) {
    auto* s = source("Voice");
    s->setClip(clipOf("audio/numbers/7", 1.0));
    run.frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio.events().empty());

    s->play();
    ASSERT_EQ(audio.events().size(), 1u);
    const AudioEvent& e = audio.events()[0];
    EXPECT_DOUBLE_EQ(e.time, run.time());
    EXPECT_EQ(e.source, "Voice");
    EXPECT_EQ(e.clip, "audio/numbers/7");
    EXPECT_TRUE(e.start);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, EachStartIsLoggedWithItsSourceAndClipMutedOrNot) {
    auto* voice = source("QuestionAudio");
    auto* quiet = source("Dormant");
    run.frames(1);
    voice->setClip(clipOf("audio/numbers/7", 0.2));
    voice->play();
    audio.setMuted(true);
    voice->setClip(clipOf("audio/questions/plus", 0.2));
    voice->play();  // timed and told while muted too: the log shows what the child was to hear
    quiet->play();  // no clip: nothing starts, nothing is told
    quiet->gameObject().setActive(false);
    quiet->setClip(clipOf("audio/numbers/8", 0.2));
    quiet->play();  // inactive: ignored
    std::vector<std::string> started;
    // Keeps only the start lines, since other messages, such as one for an ignored play, may be in
    // the same log.
    for (const auto& line : run.logs().lines())
        if (line.starts_with("Clip started")) started.push_back(line);
    EXPECT_EQ(started, (std::vector<std::string>{"Clip started on QuestionAudio: audio/numbers/7",
                                                 "Clip started on QuestionAudio: audio/questions/plus"}));
}

TEST_F(AudioSourceTest, PlayingEndsExactlyWhenTheClipLengthHasPassed) {
    auto* s = source("Voice");
    s->setClip(clipOf("audio/questions/plus", 0.3));
    run.frames(1);
    s->play();
    run.frames(8);  // 0.2667 s
    EXPECT_TRUE(s->isPlaying());
    run.frames(1);  // 0.3 s: the sum of 1/30 steps may fall a hair short of 0.3
    EXPECT_FALSE(s->isPlaying());
    // A natural end is not a stop; stopping afterwards records nothing either.
    s->stop();
    EXPECT_EQ(audio.events().size(), 1u);
}

// With a clip of 1.0 s, the second start comes 0.5 s after the first. Another 0.7 s is 1.2 s after
// the first start but only 0.7 s after the second, so the source still plays; 0.31 s more makes
// 1.01 s and it is over.
TEST_F(AudioSourceTest, ASecondPlayRestartsAndIsTimedFromItself) {
    auto* s = source("Fx");
    s->setClip(clipOf("audio/fx/correct", 1.0));
    s->play();
    const double first = run.time();
    run.advance(0.5);
    s->play();
    const double second = run.time();
    ASSERT_EQ(audio.startedClips(), (std::vector<std::string>{"audio/fx/correct", "audio/fx/correct"}));
    EXPECT_DOUBLE_EQ(audio.events()[0].time, first);
    EXPECT_DOUBLE_EQ(audio.events()[1].time, second);
    EXPECT_DOUBLE_EQ(s->startedAt(), second);
    run.advance(0.7);  // past the first start's end, not the second's
    EXPECT_TRUE(s->isPlaying());
    run.advance(0.31);
    EXPECT_FALSE(s->isPlaying());
}

// Expected log: start, stop by the new clip, start, stop by the null clip. The clips last 2.0 s
// and only a few frames pass, so neither stop can be a natural end.
TEST_F(AudioSourceTest, SettingAClipStopsTheCurrentOneEvenWhenItIsEmpty) {
    auto* s = source("Voice");
    s->setClip(clipOf("audio/numbers/3", 2.0));
    s->play();
    run.frames(3);
    s->setClip(clipOf("audio/numbers/4", 2.0));
    // The new clip does not start by itself; the play below is needed.
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_FALSE(audio.events()[1].start);
    EXPECT_EQ(audio.events()[1].source, "Voice");
    EXPECT_DOUBLE_EQ(audio.events()[1].time, run.time());

    s->play();
    run.frames(1);
    s->setClip(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.events().size(), 4u);
    EXPECT_FALSE(audio.events()[3].start);

    // Setting a clip on a source that plays nothing records no stop.
    s->setClip(clipOf("audio/numbers/5", 1.0));
    EXPECT_EQ(audio.events().size(), 4u);
}

// Covers a source that never had a clip and one explicitly given null. Both ignore play and leave
// the log empty, and a stop afterwards adds nothing.
TEST_F(AudioSourceTest, AnEmptyClipIsSilence) {
    auto* fresh = source("Fresh");  // never given a clip
    fresh->play();
    EXPECT_FALSE(fresh->isPlaying());

    auto* s = source("Voice");
    s->setClip(nullptr);
    s->play();
    EXPECT_FALSE(s->isPlaying());
    s->stop();
    EXPECT_TRUE(audio.events().empty());

    // A zero-length clip starts (and is recorded) but is over at once.
    s->setClip(clipOf("audio/empty", 0.0));
    s->play();
    EXPECT_EQ(audio.events().size(), 1u);
    // No frame has run since play: with length 0 the end time equals the start time, so it has
    // already been reached.
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysUntilStopped) {
    auto* s = source("MusicManager");
    s->loop = true;
    s->setClip(clipOf("audio/music/theme", 0.5));
    s->play();
    // Six times the clip's length of 0.5 s. The repeats are not logged as new starts, so the stop
    // below is the second entry.
    run.advance(3.0);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_FALSE(audio.events()[1].start);
    s->stop();  // a second stop records nothing
    EXPECT_EQ(audio.events().size(), 2u);
}

// The two mortal sources get clips of 5.0 s, far longer than the few frames run here, so their
// second entries can only be stops caused by losing their object.
TEST_F(AudioSourceTest, SourcesEndWithTheirObjectButSurvivorsPlayAcrossScenes) {
    run.engine().registerScene("Next", [](Engine& e) { e.createObject("Other"); });
    auto* kept = source("MusicManager");
    kept->loop = true;
    kept->setClip(clipOf("audio/music/theme", 1.0));
    // Has to be called before the scene is loaded, or the object would go with the old scene.
    run.engine().dontDestroyOnLoad(&kept->gameObject());
    auto* voice = source("Voice");
    voice->setClip(clipOf("audio/questions/plus", 5.0));
    auto* doomed = source("Doomed");
    doomed->setClip(clipOf("audio/fx/mini-wrong", 5.0));
    kept->play();
    voice->play();
    doomed->play();

    run.engine().destroy(&doomed->gameObject());
    // The frame gives the destruction time to take effect before the log is read.
    run.frames(1);
    auto stops = audio.eventsOf("Doomed");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FALSE(stops[1].start);

    run.engine().loadScene("Next");
    run.frames(3);
    ASSERT_EQ(audio.eventsOf("Voice").size(), 2u);  // the scene's own source went with it
    EXPECT_FALSE(audio.eventsOf("Voice")[1].start);
    ASSERT_NE(run.find("MusicManager"), nullptr);
    EXPECT_TRUE(run.find("MusicManager")->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(audio.eventsOf("MusicManager").size(), 1u);  // no restart, no stop
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceDoesNotStart) {
    auto* s = source("Panel");
    s->setClip(clipOf("audio/fx/close", 2.0));
    s->play();
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_FALSE(audio.events()[1].start);
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.events().size(), 2u);
    EXPECT_TRUE(run.logs().contains("Panel (AudioSource): play ignored"));
    // The clip is still set after the inactive spell, so play works again without another setClip.
    s->gameObject().setActive(true);
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, TheOutputGetsPlaysStopsAndVolumesButNothingWhileMuted) {
    auto out = std::make_unique<HeadlessAudioOutput>();
    // Taken before the move, because out is empty afterwards. The audio system then owns the
    // output, so this pointer is good only while that output stays installed.
    auto* calls = out.get();
    audio.setOutput(std::move(out));
    using Kind = HeadlessAudioOutput::Call::Kind;

    auto* s = source("Voice");
    s->volume = 0.5f;
    s->setClip(clipOf("audio/numbers/1", 2.0));
    s->play();
    // Play reaches the output inside the call, with the source's volume at that moment, whereas a
    // later volume change waits for the frame's end.
    ASSERT_EQ(calls->calls().size(), 1u);
    EXPECT_EQ(calls->calls()[0].kind, Kind::Play);
    EXPECT_EQ(calls->calls()[0].clip, "audio/numbers/1");
    EXPECT_FLOAT_EQ(calls->calls()[0].volume, 0.5f);

    s->volume = 0.25f;  // reaches the output at the end of the frame
    run.frames(1);
    ASSERT_EQ(calls->calls().size(), 2u);
    EXPECT_EQ(calls->calls()[1].kind, Kind::Volume);
    EXPECT_FLOAT_EQ(calls->calls()[1].volume, 0.25f);
    run.frames(1);
    EXPECT_EQ(calls->calls().size(), 2u);  // unchanged volume: nothing sent

    // Muting silences what plays; sources go on being timed and recorded.
    audio.setMuted(true);
    ASSERT_EQ(calls->calls().size(), 3u);
    EXPECT_EQ(calls->calls()[2].kind, Kind::Stop);
    // Emptied after the Stop that muting sent, so the list stays empty only if the muted play,
    // volume change and stop send nothing.
    calls->clear();
    s->play();
    s->volume = 1.f;
    run.frames(1);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_TRUE(calls->calls().empty());
    EXPECT_EQ(audio.startedClips("Voice").size(), 2u);

    // The source was stopped while muted, so there is nothing to resume and the play below is the
    // only call the output gets.
    audio.setMuted(false);
    s->play();
    ASSERT_EQ(calls->calls().size(), 1u);
    EXPECT_EQ(calls->calls()[0].kind, Kind::Play);
}

}  // namespace
