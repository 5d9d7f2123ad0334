// The clip step on small manifests of its own: real flite for what flite does
// right, and stand-ins that fail the way flite fails without saying so (no
// sound, the wrong voice, silence), each of which must stop the build and
// name the clip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/clipgen/clips.hpp"
#include "tools/clipgen/wav.hpp"

namespace fs = std::filesystem;

namespace {

class ClipGenTest : public ::testing::Test {
  protected:
    fs::path dir;
    std::ostringstream log;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapwise-clipgen-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /** Settings for a run over `lines` (path TAB words) with the real flite. */
    clipgen::ClipSettings settings(const std::vector<std::string>& lines) {
        std::ofstream out(dir / "clips.tsv");
        out << "# a test manifest\n\n";
        for (const auto& l : lines) out << l << "\n";
        clipgen::ClipSettings s;
        s.manifest = dir / "clips.tsv";
        s.out = dir / "data";
        s.stamps = dir / "stamps";
        s.flite = TAPWISE_FLITE;
        s.jobs = 2;
        return s;
    }

    clipgen::ClipRun run(const clipgen::ClipSettings& s) {
        log.str("");
        return clipgen::makeClips(s, log);
    }

    clipgen::Pcm clip(const std::string& path) {
        std::string error;
        auto pcm = clipgen::readWav(dir / "data" / (path + ".wav"), error);
        EXPECT_TRUE(pcm) << path << ": " << error;
        return pcm.value_or(clipgen::Pcm{});
    }
};

/** A 16-bit PCM WAV of a tone (or silence at amplitude 0), any rate and channel count. */
std::string toneWav(int rate, int channels, double seconds, double amplitude) {
    const auto frames = std::uint32_t(rate * seconds);
    const std::uint32_t bytes = frames * std::uint32_t(channels) * 2;
    std::string w;
    const auto put = [&w](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
    };
    w += "RIFF";
    put(36 + bytes, 4);
    w += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(std::uint32_t(channels), 2);
    put(std::uint32_t(rate), 4);
    put(std::uint32_t(rate * channels * 2), 4);
    put(std::uint32_t(channels * 2), 2);
    put(16, 2);
    w += "data";
    put(bytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v =
            std::int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * 440.0 * i / rate)));
        for (int c = 0; c < channels; ++c) put(std::uint16_t(v), 2);
    }
    return w;
}

TEST_F(ClipGenTest, SaysOneWordsAndPhrasesAndRemakesOnlyWhatChanged) {
    // "cat" alone is the trap: given without -t, flite looks for a file named
    // cat, says nothing, and exits 0.
    auto s = settings({"audio/t/cat\tcat", "audio/t/seven\tseven", "audio/t/time\tWhat time is it?"});
    auto r = run(s);
    ASSERT_TRUE(r.ok) << log.str();
    EXPECT_EQ(r.clips, 3u);
    EXPECT_EQ(r.spoken, 3u);
    EXPECT_TRUE(r.failed.empty());
    std::size_t timeSamples = 0;
    for (const char* path : {"audio/t/cat", "audio/t/seven", "audio/t/time"}) {
        const auto pcm = clip(path);
        EXPECT_EQ(pcm.sampleRate, 16000) << path;
        EXPECT_EQ(pcm.channels, 1) << path;
        EXPECT_EQ(clipgen::speechProblem(pcm), "") << path;
        const double seconds = double(pcm.samples.size()) / 16000.0;
        EXPECT_GT(seconds, 0.2) << path;
        EXPECT_LT(seconds, 3.0) << path;
        if (std::string(path) == "audio/t/time") timeSamples = pcm.samples.size();
    }
    // Nothing left over that the index could pick up.
    for (const auto& f : fs::recursive_directory_iterator(dir / "data")) {
        if (f.is_regular_file()) {
            EXPECT_EQ(f.path().extension(), ".wav") << f.path();
        }
    }

    // Nothing changed: nothing is said again.
    r = run(s);
    EXPECT_TRUE(r.ok) << log.str();
    EXPECT_EQ(r.spoken, 0u);

    // New words for one clip, one clip gone: only that one is said, the other removed.
    s = settings({"audio/t/cat\tcats", "audio/t/time\tWhat time is it?"});
    r = run(s);
    EXPECT_TRUE(r.ok) << log.str();
    EXPECT_EQ(r.spoken, 1u);
    EXPECT_EQ(r.removed, 1u);
    EXPECT_FALSE(fs::exists(dir / "data/audio/t/seven.wav"));

    // Another pace is part of the stamp: every clip is said again, and the
    // stretch reaches flite (its own pace is 1.25 times quicker).
    s.stretch = 1.0;
    r = run(s);
    EXPECT_TRUE(r.ok) << log.str();
    EXPECT_EQ(r.spoken, 2u);
    const double ratio = double(timeSamples) / double(clip("audio/t/time").samples.size());
    EXPECT_GT(ratio, 1.12);
    EXPECT_LT(ratio, 1.38);
}

TEST_F(ClipGenTest, MisspeltVoiceFailsNamingEveryClip) {
    // flite says a voice name it does not know with its 8 kHz voice, and exits 0.
    auto s = settings({"audio/t/cat\tcat", "audio/t/time\tWhat time is it?"});
    s.voice = "sltt";
    const auto r = run(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failed, (std::vector<std::string>{"audio/t/cat", "audio/t/time"}));
    for (const char* expected :
         {"audio/t/cat (clips.tsv:3)", "audio/t/time (clips.tsv:4)", "8000 Hz", "\"sltt\""})
        EXPECT_NE(log.str().find(expected), std::string::npos) << expected << " not in:\n" << log.str();
    EXPECT_FALSE(fs::exists(dir / "data/audio/t/cat.wav"));
    EXPECT_FALSE(fs::exists(dir / "stamps/audio/t/cat.stamp"));

    // Mended, the same folder builds.
    s.voice = "slt";
    EXPECT_TRUE(run(s).ok) << log.str();
}

// Stand-ins for flite that misbehave on the word "cat" only, and say every
// other clip with a clean 16 kHz tone: the run fails, names that one clip and
// says why, and still makes the others.
TEST_F(ClipGenTest, FailsTheClipFliteGotWrongSilently) {
    struct Case {
        const char* name;
        const char* action;  // shell run for "cat"; $out is the WAV flite was asked to write
        const char* why;     // expected in the message
    };
    const Case cases[] = {
        {"word taken as a file name", "echo 'failed to open file \"cat\" for reading' >&2",
         "wrote no sound for \"cat\" (flite said: failed to open file \"cat\" for reading)"},
        {"empty file", ": > \"$out\"", "wrote no sound"},
        {"fallback voice", "cp \"$dir/8k.wav\" \"$out\"", "8000 Hz"},
        {"two channels", "cp \"$dir/stereo.wav\" \"$out\"", "2 channels"},
        {"silence", "cp \"$dir/silent.wav\" \"$out\"", "silent"},
        {"a click only", "cp \"$dir/click.wav\" \"$out\"", "click"},
        {"not a WAV", "echo hello > \"$out\"", "no usable WAV"},
        {"crash", "exit 3", "exit code 3"},
    };
    std::ofstream(dir / "8k.wav", std::ios::binary) << toneWav(8000, 1, 0.5, 8000);
    std::ofstream(dir / "stereo.wav", std::ios::binary) << toneWav(16000, 2, 0.5, 8000);
    std::ofstream(dir / "silent.wav", std::ios::binary) << toneWav(16000, 1, 0.5, 0);
    std::ofstream(dir / "click.wav", std::ios::binary) << toneWav(16000, 1, 0.01, 8000);
    std::ofstream(dir / "good.wav", std::ios::binary) << toneWav(16000, 1, 0.5, 8000);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path fake = dir / "fake-flite";
        fs::remove(fake);
        std::ofstream(fake)
            << "#!/bin/sh\n"
            << "dir='" << dir.string() << "'\n"
            << "if [ \"$1\" = --version ]; then echo '  version: flite-2.2-current'; exit 1; fi\n"
            << "while [ $# -gt 0 ]; do\n"
            << "  case \"$1\" in -o) out=$2; shift ;; -t) text=$2; shift ;; esac; shift\n"
            << "done\n"
            << "if [ \"$text\" = cat ]; then " << c.action << "; exit 0; fi\n"
            << "cp \"$dir/good.wav\" \"$out\"\n";
        fs::permissions(fake, fs::perms::owner_all);
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "stamps");

        auto s = settings({"audio/t/dog\ta dog", "audio/t/cat\tcat", "audio/t/bird\ta bird"});
        s.flite = fake.string();
        const auto r = run(s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failed, std::vector<std::string>{"audio/t/cat"});
        const std::string text = log.str();
        EXPECT_NE(text.find("audio/t/cat (clips.tsv:4): "), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(dir / "data/audio/t/cat.wav"));
        EXPECT_TRUE(fs::exists(dir / "data/audio/t/dog.wav"));
        EXPECT_TRUE(fs::exists(dir / "data/audio/t/bird.wav"));
    }
}

// Only a flite that is not there asks for the package; one that cannot run,
// or a program that does not say it is flite, is named with the real reason.
TEST_F(ClipGenTest, RefusesToStartWithoutFliteOrWithBadSettings) {
    struct Case {
        const char* name;
        std::string flite;   // the program, or the stand-in's name when `script` is set
        const char* script;  // shell body of a stand-in written at `flite` in the test folder
        bool executable;
        std::string voice;
        double stretch;
        const char* why;
        bool asksForPackage;
    };
    const Case cases[] = {
        {"no flite", (dir / "no-such-flite").string(), nullptr, true, "slt", 1.25,
         "Install the Debian package \"flite\"", true},
        {"no flite on PATH", "tapwise-no-such-flite", nullptr, true, "slt", 1.25,
         "flite was not found (\"tapwise-no-such-flite\")", true},
        {"not flite", "/bin/true", nullptr, true, "slt", 1.25,
         "\"/bin/true --version\" printed \"true (GNU coreutils)", false},
        {"prints nothing", "silent", "exit 0", true, "slt", 1.25,
         "printed nothing (exit code 0), which names no flite release", false},
        {"not executable", "plain-file", "exit 0", false, "slt", 1.25, "cannot run", false},
        {"bad interpreter", "bad-interpreter", "#!/no/such/shell", true, "slt", 1.25, "cannot run", false},
        {"another program", "other", "echo 'other 9.1 (GNU coreutils)'", true, "slt", 1.25,
         "printed \"other 9.1 (GNU coreutils)\" (exit code 0), which names no flite release", false},
        {"complains on stderr", "usage", "echo 'usage: other FILE' >&2; exit 2", true, "slt", 1.25,
         "printed \"usage: other FILE\" (exit code 2)", false},
        {"killed", "killed", "kill -9 $$", true, "slt", 1.25, "was ended by signal 9", false},
        {"no voice", TAPWISE_FLITE, nullptr, true, "", 1.25, "no voice", false},
        {"stretch 0", TAPWISE_FLITE, nullptr, true, "slt", 0.0, "duration stretch", false},
        {"stretch 9", TAPWISE_FLITE, nullptr, true, "slt", 9.0, "duration stretch", false},
        {"stretch NaN", TAPWISE_FLITE, nullptr, true, "slt", std::numeric_limits<double>::quiet_NaN(),
         "duration stretch", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = settings({"audio/t/cat\tcat"});
        s.flite = c.flite;
        if (c.script != nullptr) {
            const fs::path standIn = dir / c.flite;
            const std::string body = c.script;
            std::ofstream(standIn) << (body.rfind("#!", 0) == 0 ? body : "#!/bin/sh\n" + body) << "\n";
            fs::permissions(standIn, c.executable ? fs::perms::owner_all
                                                  : fs::perms::owner_read | fs::perms::owner_write);
            s.flite = standIn.string();
        }
        s.voice = c.voice;
        s.stretch = c.stretch;
        const auto r = run(s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.spoken, 0u);
        EXPECT_NE(log.str().find(c.why), std::string::npos) << log.str();
        EXPECT_EQ(log.str().find("Install the Debian package") != std::string::npos, c.asksForPackage)
            << log.str();
        EXPECT_FALSE(fs::exists(dir / "data/audio/t/cat.wav"));
    }
}

// Two runs on one folder at once (two builds, or a test beside a build): the
// stand-in's version probe starts a whole second run of the built tool on the
// same folders before it answers, so the second run's probe, its clips and
// its clean-up all happen while the first one waits for its answer. Both must
// pass, and neither may leave a scratch file behind.
TEST_F(ClipGenTest, TwoRunsAtOnceOnOneFolderBothPass) {
    const fs::path tool = fs::path(TAPWISE_BINARY_DIR) / "tools" / "clipgen" / "tapwise-clipgen";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    std::ofstream(dir / "good.wav", std::ios::binary) << toneWav(16000, 1, 0.5, 8000);
    const fs::path scratch = dir / "tmp";
    fs::create_directories(scratch);

    auto s = settings({"audio/t/dog\ta dog", "audio/t/cat\tcat"});
    const fs::path fake = dir / "fake-flite";
    std::ofstream(fake) << "#!/bin/sh\n"
                        << "dir='" << dir.string() << "'\n"
                        << "if [ \"$1\" = --version ]; then\n"
                        << "  if [ -z \"$TAPWISE_SECOND_RUN\" ]; then\n"
                        << "    TAPWISE_SECOND_RUN=1 '" << tool.string()
                        << "' clips --manifest \"$dir/clips.tsv\""
                        << " --out \"$dir/data\" --stamps \"$dir/stamps\" --flite \"$0\" --jobs 1"
                        << " > \"$dir/second.log\" 2>&1; echo $? > \"$dir/second.status\"\n"
                        << "  fi\n"
                        << "  echo '  version: flite-2.2-current'; exit 1\n"
                        << "fi\n"
                        << "while [ $# -gt 0 ]; do\n"
                        << "  case \"$1\" in -o) out=$2; shift ;; esac; shift\n"
                        << "done\n"
                        << "cp \"$dir/good.wav\" \"$out\"\n";
    fs::permissions(fake, fs::perms::owner_all);
    s.flite = fake.string();

    // Scratch files go to the temporary folder; this run's is one the test can look into.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", scratch.c_str(), 1);
    const auto r = run(s);
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    EXPECT_TRUE(r.ok) << log.str();
    std::ifstream secondStatus(dir / "second.status");
    int status = -1;
    secondStatus >> status;
    std::ifstream secondLog(dir / "second.log");
    const std::string second((std::istreambuf_iterator<char>(secondLog)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << second;
    EXPECT_TRUE(fs::exists(dir / "data/audio/t/dog.wav"));
    EXPECT_TRUE(fs::exists(dir / "data/audio/t/cat.wav"));
    EXPECT_TRUE(fs::is_empty(scratch)) << "a run left its scratch files in " << scratch;
    for (const auto& f : fs::recursive_directory_iterator(dir / "stamps"))
        if (f.is_regular_file()) {
            EXPECT_EQ(f.path().extension(), ".stamp") << f.path();
        }
}

}  // namespace
