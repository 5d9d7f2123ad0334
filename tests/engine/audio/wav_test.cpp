// Clip loading: WAV headers of every supported sample format give rate,
// channels and length; broken, cut or foreign files give nullptr and one log line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

using namespace tw;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Builds small WAV files byte by byte, stores them in a temporary resource folder and checks what
// the clip loader makes of them. The helpers nest: numbers written low byte first, as here, go
// into chunks, and chunks into a RIFF file. A test adds its files, publishes the folder with its
// index as the resource root, and only then loads clips by path. The resource root and the clip
// cache are shared by the whole process, so the fixture resets them around each test.
void put16(Bytes& b, uint32_t v) {
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
}
// Low half first, which makes the whole number little-endian: 0x12345678 is written as 78 56 34
// 12.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// The id must have four characters, hence the blank in "fmt ". UINT32_MAX stands for the body's
// true size; another value lets a test claim a false one. An odd body gets a padding byte that the
// size does not count: 7 bytes are stored as 8 with size 7.
Bytes chunk(const char* id, const Bytes& body, uint32_t claimedSize = UINT32_MAX) {
    Bytes b(id, 4);
    put32(b, claimedSize == UINT32_MAX ? static_cast<uint32_t>(body.size()) : claimedSize);
    b += body;
    if (body.size() % 2) b += '\0';
    return b;
}
// Writes the 16-byte format block. By default the block alignment is derived, so 2 channels of 16
// bits give 4 bytes per frame; tests pass their own value to make it wrong, or to keep it
// plausible while another field is wrong.
Bytes fmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    const uint16_t align =
        blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : static_cast<uint16_t>(channels * bits / 8);
    Bytes b;
    put16(b, format);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    return b;
}
// Adds 24 bytes to the plain block, 40 in all. The real format stands in the first two bytes of
// the GUID; the rest is filler, so a reader that compared the whole GUID would reject the
// "extensible" case.
Bytes extensibleBody(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes b = fmtBody(0xFFFE, channels, rate, bits);
    put16(b, 22);    // extension size
    put16(b, bits);  // valid bits
    put32(b, 0);     // channel mask
    put16(b, subFormat);
    b += Bytes(14, '\x01');  // rest of the GUID
    return b;
}
Bytes riff(const Bytes& chunks) {
    Bytes b = "RIFF";
    // The RIFF size counts the four letters of "WAVE" and the chunks, but not the eight bytes
    // before them.
    put32(b, static_cast<uint32_t>(4 + chunks.size()));
    return b + "WAVE" + chunks;
}
// Sizes the data from the frame count: 12000 mono frames of 24 bits are 36000 bytes. The samples
// are zeros, since only the header and the length are examined.
Bytes wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    return riff(chunk("fmt ", fmtBody(format, channels, rate, bits)) +
                chunk("data", Bytes(static_cast<size_t>(frames) * channels * bits / 8, '\0')));
}

// Gives each test its own folder, named after process and test so that parallel runs do not share
// files.
class WavTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path previousRoot;
    // Collects one line per added file and reaches the disk only in publish.
    std::string index;

    void SetUp() override {
        // Read before publish changes the root, so that TearDown can put it back.
        previousRoot = Resources::root();
        dir = fs::temp_directory_path() / ("tapwise-wav-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "audio");
        // Clips cached by an earlier test could otherwise answer for the same path.
        AudioClip::clearCache();
    }
    void TearDown() override {
        if (!previousRoot.empty()) Resources::setRoot(previousRoot);
        fs::remove_all(dir);
        AudioClip::clearCache();
    }
    /** Writes audio/<name>.wav and indexes it as "audio/<name>". */
    void add(const std::string& name, const Bytes& content) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. Binary mode keeps the bytes unchanged.
        std::ofstream(dir / "audio" / (name + ".wav"), std::ios::binary) << content;
        index += "audio/" + name + "\taudio/" + name + ".wav\n";
    }
    // Call it after the last add, because files added later are missing from the written index.
    void publish() {
        std::ofstream(dir / "index.txt", std::ios::binary) << index;
        ASSERT_TRUE(Resources::setRoot(dir));
    }
};

TEST_F(WavTest, ReadsRateChannelsAndLengthOfEverySupportedFormat) {
    struct Case {
        const char* name;
        Bytes content;
        int rate, channels, bits;
        int64_t frames;
        bool isFloat;
    };
    const Bytes listChunk = chunk("LIST", Bytes(7, 'x'));  // odd size: padded to 8
    // The expected frames are the data bytes actually present divided by the block alignment,
    // rounded down. In "cutData" 2000 bytes are claimed but 600 are there, giving 300 frames of 2
    // bytes; in "halfFrame" 42 bytes at 4 per frame give 10.
    const std::vector<Case> cases = {
        {"pcm8", wav(1, 1, 8000, 8, 800), 8000, 1, 8, 800, false},
        {"pcm16", wav(1, 2, 44100, 16, 22050), 44100, 2, 16, 22050, false},
        {"pcm24", wav(1, 1, 48000, 24, 12000), 48000, 1, 24, 12000, false},
        {"pcm32", wav(1, 2, 22050, 32, 2205), 22050, 2, 32, 2205, false},
        {"float32", wav(3, 1, 16000, 32, 4000), 16000, 1, 32, 4000, true},
        {"float64", wav(3, 2, 16000, 64, 1600), 16000, 2, 64, 1600, true},
        {"extensible",
         riff(chunk("fmt ", extensibleBody(1, 2, 32000, 16)) + chunk("data", Bytes(32000 * 4, '\0'))), 32000,
         2, 16, 32000, false},
        // Other chunks before and between, one of odd size.
        {"withList",
         riff(listChunk + chunk("fmt ", fmtBody(1, 1, 10000, 16)) + listChunk +
              chunk("data", Bytes(5000 * 2, '\0'))),
         10000, 1, 16, 5000, false},
        // A data chunk that claims more than the file holds plays what is there.
        {"cutData",
         riff(chunk("fmt ", fmtBody(1, 1, 1000, 16)) + chunk("data", Bytes(300 * 2, '\0'), 1000 * 2)), 1000,
         1, 16, 300, false},
        // A trailing half frame is not a frame.
        {"halfFrame", riff(chunk("fmt ", fmtBody(1, 2, 1000, 16)) + chunk("data", Bytes(10 * 4 + 2, '\0'))),
         1000, 2, 16, 10, false},
    };
    for (const auto& c : cases) add(c.name, c.content);
    publish();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::load(std::string("audio/") + c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path, std::string("audio/") + c.name);
        EXPECT_EQ(fs::path(clip->file), dir / "audio" / (std::string(c.name) + ".wav"));
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->bitsPerSample, c.bits);
        EXPECT_EQ(clip->samples, c.frames);
        EXPECT_EQ(clip->floatSamples, c.isFloat);
        // For "pcm24" this is 12000 / 48000 = 0.25 s.
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.rate);
    }
}

TEST_F(WavTest, BrokenFilesGiveNullAndOneLogLineEach) {
    struct Case {
        const char* name;
        Bytes content;
    };
    const Bytes fmt16 = chunk("fmt ", fmtBody(1, 1, 8000, 16));
    const Bytes data = chunk("data", Bytes(16, '\0'));
    // A sound file in itself, from which "headerCut" keeps 30 bytes: 12 of RIFF header, 8 of chunk
    // header and only 10 of the 16 format bytes.
    const Bytes good = riff(fmt16 + data);
    // Where the derived alignment would be off as well, a plausible one is passed: 12 bits would
    // give 1 byte and no channels 0, so both cases pass 2. "notWave" needs the s suffix because a
    // plain literal would end at its first zero byte.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"riffOnly", "RIFF"},
        {"text", "this is not a sound at all, just some words in a file"},
        {"notWave", "RIFF\x10\0\0\0AVI LIST\x04\0\0\0abcd"s},
        {"headerCut", good.substr(0, 30)},  // inside the format chunk
        {"noFormat", riff(data)},
        {"noData", riff(fmt16)},
        {"formatTooSmall", riff(chunk("fmt ", Bytes(8, '\0')) + data)},
        {"adpcm", riff(chunk("fmt ", fmtBody(2, 1, 8000, 4)) + data)},
        {"twelveBits", riff(chunk("fmt ", fmtBody(1, 1, 8000, 12, 2)) + data)},
        {"float16", riff(chunk("fmt ", fmtBody(3, 1, 8000, 16)) + data)},
        {"noChannels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 16, 2)) + data)},
        {"zeroRate", riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + data)},
        {"badBlockAlign", riff(chunk("fmt ", fmtBody(1, 2, 8000, 16, 3)) + data)},
        {"extensibleCut", riff(chunk("fmt ", fmtBody(0xFFFE, 1, 8000, 16)) + data)},
        // A junk chunk claiming 4 GB hides everything after it.
        {"hugeChunk", riff(chunk("junk", Bytes(4, 'j'), 0xFFFFFFF0u) + fmt16 + data)},
    };
    for (const auto& c : cases) add(c.name, c.content);
    publish();
    // Created after publish, so messages from setting the root are not captured.
    LogCapture logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("audio/") + c.name;
        logs.clear();
        EXPECT_EQ(AudioClip::load(path), nullptr);
        // Has to be an ASSERT, as the next line reads the first entry.
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find(path), std::string::npos) << logs.lines()[0];
        // Loading again (as the app does at every call) neither succeeds nor logs again.
        EXPECT_EQ(AudioClip::load(path), nullptr);
        EXPECT_EQ(logs.lines().size(), 1u);
    }
}

TEST_F(WavTest, MissingOrUnsafePathsAndVanishedFilesGiveNull) {
    add("gone", wav(1, 1, 8000, 16, 80));
    publish();
    // Removed only after publishing, so the index still lists a file that is no longer there.
    fs::remove(dir / "audio/gone.wav");
    LogCapture logs;
    EXPECT_EQ(AudioClip::load("audio/none"), nullptr);
    EXPECT_TRUE(logs.contains("Resource not found: audio/none"));
    EXPECT_EQ(AudioClip::load("audio/../index"), nullptr);
    EXPECT_EQ(AudioClip::load(""), nullptr);
    // Drops the messages of the three loads above, so the count below belongs to the vanished file
    // alone.
    logs.clear();
    EXPECT_EQ(AudioClip::load("audio/gone"), nullptr);  // indexed but no file
    EXPECT_EQ(logs.lines().size(), 1u);
}

// Neither the cache is cleared nor the index published again between the loads, so load itself
// must notice that the file has changed.
TEST_F(WavTest, ARewrittenFileIsReadAgain) {
    add("tone", wav(1, 1, 8000, 16, 8000));
    publish();
    auto first = AudioClip::load("audio/tone");
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->length(), 1.0);
    EXPECT_EQ(AudioClip::load("audio/tone"), first);  // the cached header
    // Half the frames at the same rate, so the length falls from 1.0 to 0.5 s and a stale header
    // would show.
    std::ofstream(dir / "audio/tone.wav", std::ios::binary | std::ios::trunc) << wav(1, 1, 8000, 16, 4000);
    auto second = AudioClip::load("audio/tone");
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->length(), 0.5);
}

}  // namespace
