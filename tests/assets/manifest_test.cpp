// The assembled data folder: every clip of the manifest spoken into a real WAV,
// the clips the question services ask for all present, the synthesised sounds
// in shape, and an index that matches the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/resources.hpp"

namespace fs = std::filesystem;

namespace {

// Compares three views of the sound data: the manifest in the source tree, the index in the built
// data folder and the WAV files themselves. readManifest and readIndex turn the two lists into
// path look-ups, and readWav decodes a file strictly enough to judge its length, rate and
// loudness. The ClipManifest tests need the source tree alone, while the DataFolder tests need the
// assets to be built first. The last test also points the engine's resource root at the built
// folder and then puts the earlier root back.
const fs::path kSource = TAPWISE_SOURCE_DIR;
const fs::path kData = fs::path(TAPWISE_BINARY_DIR) / "data";

struct ManifestLine {
    int line;
    std::string path, text;
};

// Returns the well-formed lines with their place in the file. A line needs exactly one tab, so "a
// TAB b TAB c" is left out like a line with no tab; the reason is recorded only if the caller
// passes a list. A file that cannot be opened gives an empty result.
std::vector<ManifestLine> readManifest(std::vector<std::string>* problems = nullptr) {
    std::ifstream in(kSource / "resources/clips.tsv");
    std::vector<ManifestLine> out;
    std::string line;
    // The counter also advances over blank and comment lines, so a reported number is the one an
    // editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
            if (problems) problems->push_back("line " + std::to_string(n) + ": not <path> TAB <words>");
            continue;
        }
        out.push_back({n, line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

// A lenient reader for look-ups: lines without a tab are passed over and a repeated key keeps its
// last value. The strict checks of the index format read the file themselves.
std::map<std::string, std::string> readIndex() {
    std::ifstream in(kData / "index.txt");
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;  // first channel
    // One sample is stored per frame, whatever the channel count, so dividing by the rate is
    // enough: 22050 samples at 44100 Hz last 0.5 s. A rate of 0 gives 0 instead of a division by
    // zero.
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

/** Strict reader: RIFF/WAVE, PCM fmt chunk, sizes that fit the file. */
std::optional<Wav> readWav(const fs::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WAV numbers are stored lowest byte first, so the bytes 44 AC 00 00 read as 44100. The helper
    // does not check bounds; the caller has to know that four bytes are there.
    const auto u32 = [&](std::size_t p) {
        return std::uint32_t(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | b[p + 3] << 24);
    };
    const auto u16 = [&](std::size_t p) { return std::uint16_t(b[p] | b[p + 1] << 8); };
    // 44 bytes is the smallest plain PCM file: 12 for the RIFF header, 24 for the fmt chunk and 8
    // for the data chunk's header. The size test comes first because the comparisons after it read
    // up to byte 12.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        why = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // The RIFF size leaves out its own field and the four letters before it, so a file of 1044
    // bytes must say 1036.
    if (u32(4) + 8 != b.size()) {
        why = "RIFF size does not match the file";
        return std::nullopt;
    }
    Wav w;
    bool haveFmt = false;
    // Chunks start right after the 12-byte header. The loop goes on only while a whole 8-byte
    // chunk header fits, so the id and size can be read.
    for (std::size_t p = 12; p + 8 <= b.size();) {
        const std::string id(b.begin() + long(p), b.begin() + long(p) + 4);
        const std::size_t size = u32(p + 4);
        if (p + 8 + size > b.size()) {
            why = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt ") {
            // Format tag 1 is plain PCM; the sample loop below can decode nothing else.
            if (u16(p + 8) != 1) {
                why = "not PCM";
                return std::nullopt;
            }
            w.channels = u16(p + 10);
            w.rate = int(u32(p + 12));
            w.bits = u16(p + 22);
            haveFmt = true;
        } else if (id == "data") {
            // The data can be cut into samples only once the channel count and sample width are
            // known, so fmt has to come first. Refusing 0 channels also keeps the loop below from
            // stepping by 0 bytes for ever.
            if (!haveFmt || w.bits != 16 || w.channels < 1) {
                why = "data before a 16-bit fmt chunk";
                return std::nullopt;
            }
            // Steps one frame at a time and keeps its first channel. An incomplete last frame is
            // dropped: 10 bytes of stereo data have frames at 0 and 4, and the one at 8 would need
            // 12 bytes.
            for (std::size_t i = p + 8; i + 2 * std::size_t(w.channels) <= p + 8 + size;
                 i += 2 * std::size_t(w.channels))
                w.samples.push_back(std::int16_t(u16(i)));
            return w;
        }
        // RIFF chunks are padded to an even length and the padding is not part of the stored size,
        // so a chunk of 5 bytes moves the position on by 8 + 5 + 1 = 14.
        p += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return std::nullopt;
}

// Widening to int before taking the absolute value lets the lowest sample, -32768, count as 32768.
// Without samples the peak is 0.
int peak(const Wav& w) {
    int m = 0;
    for (auto s : w.samples) m = std::max(m, std::abs(int(s)));
    return m;
}

TEST(ClipManifest, IsWellFormed) {
    // Faults are collected and reported together at the end, so one run lists all the lines that
    // need mending.
    std::vector<std::string> problems;
    const auto lines = readManifest(&problems);
    ASSERT_GT(lines.size(), 200u) << "clips.tsv missing or nearly empty";
    std::map<std::string, int> seen;
    for (const auto& l : lines) {
        const std::string at = "clips.tsv:" + std::to_string(l.line) + " ";
        if (!tw::Resources::isSafePath(l.path)) problems.push_back(at + "unsafe path " + l.path);
        if (l.path.find(' ') != std::string::npos) problems.push_back(at + "space in path " + l.path);
        if (l.path.ends_with(".wav")) problems.push_back(at + "path has an extension");
        if (l.text.empty() || l.text.front() == ' ' || l.text.back() == ' ')
            problems.push_back(at + "words empty or padded: \"" + l.text + "\"");
        // emplace leaves an existing entry alone, so a third copy of a path is still reported
        // against the line where it first appeared.
        if (auto [it, added] = seen.emplace(l.path, l.line); !added)
            problems.push_back(at + l.path + " repeats line " + std::to_string(it->second));
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

// The clips the question services load by path; a typo here would silence a question.
TEST(ClipManifest, HoldsEveryClipTheQuestionsAskFor) {
    std::set<std::string> paths;
    for (const auto& l : readManifest()) paths.insert(l.path);

    std::vector<std::string> required;
    for (const char* q : {"plus",
                          "minus",
                          "times",
                          "equals",
                          "what-is-the-missing-number",
                          "what-is-the-value-of",
                          "digit",
                          "pop-bubble-even-number",
                          "pop-bubble-odd-number",
                          "pop-bubble-positive-number",
                          "pop-bubble-negative-number",
                          "pop-bubbles-greater-than",
                          "pop-bubbles-less-than",
                          "which-coin-is-this",
                          "which-note-is-this",
                          "how-much-money-is-there",
                          "what-time-is-it",
                          "which-clock-half-past",
                          "which-clock-reads",
                          "oclock",
                          "set-hourhand-to",
                          "set-minutehand-to",
                          "choose-the-nouns-in-the-sentence",
                          "choose-the-verbs-in-the-sentence",
                          "choose-the-adjectives-in-the-sentence",
                          "drag-punctuation-complete-sentence",
                          "choose-past-tense",
                          "choose-present-tense",
                          "choose-future-tense",
                          "is-the-sentence-in-past-present-future-tense",
                          "spell-the-word",
                          "find-the-Synonym-of",
                          "find-the-Antonym-of",
                          "arrange-alphabetical",
                          "which-one-is-different",
                          "which",
                          "is",
                          "bigger",
                          "smaller",
                          "which-number-is",
                          "which-shape-is-a",
                          "which-letter-is",
                          "which-color-is"})
        required.push_back(std::string("audio/questions/") + q);
    // 0 to 100 gives 101 clips and -1 to -20 another 20. The exact count of 121 in the index test
    // below rests on these two ranges, so change them together.
    for (int n = 0; n <= 100; ++n) required.push_back("audio/numbers/" + std::to_string(n));
    for (int n = 1; n <= 20; ++n) required.push_back("audio/numbers/-" + std::to_string(n));
    for (int n = 1; n <= 7; ++n) {
        required.push_back("audio/positive/positive-" + std::to_string(n));
        required.push_back("audio/negative/negative-" + std::to_string(n));
    }
    // Both cases are asked for as separate clips, 52 in all, with paths that differ only in letter
    // case.
    for (char c = 'A'; c <= 'Z'; ++c) {
        required.push_back(std::string("audio/letters/") + c);
        required.push_back(std::string("audio/letters/") + char(c - 'A' + 'a'));
    }
    for (const auto& r : required) EXPECT_TRUE(paths.count(r)) << "clips.tsv lacks " << r;
    // Praise and encouragement are drawn from 1 to 7 only.
    EXPECT_FALSE(paths.count("audio/positive/positive-0"));
    EXPECT_FALSE(paths.count("audio/negative/negative-8"));
}

TEST(ClipManifest, NegativeNumbersSayMinus) {
    for (const auto& l : readManifest()) {
        // The dash straight after the folder picks out the negative numbers.
        if (l.path.starts_with("audio/numbers/-")) {
            EXPECT_TRUE(l.text.starts_with("minus ")) << l.path << ": " << l.text;
        }
    }
}

TEST(DataFolder, EveryManifestClipIsASpokenWav) {
    ASSERT_TRUE(fs::exists(kData / "index.txt")) << "build the tapwise_assets target first: " << kData;
    const auto index = readIndex();
    for (const auto& l : readManifest()) {
        const fs::path file = kData / (l.path + ".wav");
        std::string why;
        const auto wav = readWav(file, why);
        // An unreadable file is reported and skipped, since the checks below use the decoded
        // sound; the remaining clips are still examined.
        if (!wav) {
            ADD_FAILURE() << l.path << ": " << why;
            continue;
        }
        EXPECT_EQ(wav->channels, 1) << l.path;
        EXPECT_GE(wav->rate, 16000) << l.path;
        EXPECT_GT(wav->seconds(), 0.05) << l.path;
        EXPECT_LT(wav->seconds(), 8.0) << l.path << " is suspiciously long";
        EXPECT_GT(peak(*wav), 3000) << l.path << " is (nearly) silent";
        const auto it = index.find(l.path);
        // This one ends the whole test at the first clip absent from the index, because the next
        // line reads the entry found.
        ASSERT_NE(it, index.end()) << l.path << " not in index.txt";
        EXPECT_EQ(it->second, l.path + ".wav");
    }
}

TEST(DataFolder, SynthesisedSoundsHaveTheirShape) {
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"audio/fx/correct", 0.3, 0.8},
                          {"audio/fx/mini-wrong", 0.15, 0.5},
                          {"audio/fx/pop", 0.04, 0.2},
                          {"audio/music/theme", 16.0, 30.0}};
    for (const auto& c : cases) {
        std::string why;
        const auto wav = readWav(kData / (std::string(c.path) + ".wav"), why);
        ASSERT_TRUE(wav) << c.path << ": " << why;
        EXPECT_EQ(wav->rate, 44100) << c.path;
        EXPECT_EQ(wav->channels, 1) << c.path;
        EXPECT_GE(wav->seconds(), c.minSeconds) << c.path;
        EXPECT_LE(wav->seconds(), c.maxSeconds) << c.path;
        EXPECT_GT(peak(*wav), 2000) << c.path << " is (nearly) silent";
        // A 16-bit sample reaches 32767 at most, so staying below 32000 leaves a small margin
        // before the loudest value.
        EXPECT_LT(peak(*wav), 32000) << c.path << " clips";
    }
    std::string why;
    const auto theme = readWav(kData / "audio/music/theme.wav", why);
    const auto speech = readWav(kData / "audio/questions/plus.wav", why);
    ASSERT_TRUE(theme && speech);
    // The music sits under the voice.
    EXPECT_LT(peak(*theme), peak(*speech) / 2);
    // Seamless loop: the wrap from the last sample to the first is no bigger a
    // step than the music takes anywhere else.
    int maxStep = 0;
    for (std::size_t i = 1; i < theme->samples.size(); ++i)
        maxStep = std::max(maxStep, std::abs(theme->samples[i] - theme->samples[i - 1]));
    // If the theme's biggest step is 900, a last sample of -300 and a first of 100 pass with a
    // step of 400, while a jump of 1000 at the wrap would be heard as a click and fails.
    EXPECT_LE(std::abs(theme->samples.front() - theme->samples.back()), maxStep);
}

TEST(DataFolder, IndexIsSortedExactAndMatchesTheFiles) {
    std::ifstream in(kData / "index.txt");
    ASSERT_TRUE(in) << "no " << kData / "index.txt";
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string key = line.substr(0, tab), file = line.substr(tab + 1);
        EXPECT_TRUE(tw::Resources::isSafePath(key)) << key;
        EXPECT_TRUE(fs::is_regular_file(kData / file)) << file;
        // The key must be the file name without its extension: "audio/fx/pop.wav" belongs to
        // "audio/fx/pop". Two different keys therefore cannot share a file.
        EXPECT_EQ(fs::path(file).replace_extension().generic_string(), key);
        keys.push_back(key);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Looking at neighbours finds all duplicates only in a sorted list, which is why the order is
    // checked first.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "duplicate resource path";

    // Every file of the folder is listed: nothing is loadable by accident or lost.
    std::size_t files = 0;
    for (const auto& f : fs::recursive_directory_iterator(kData))
        if (f.is_regular_file() && f.path().filename() != "index.txt") ++files;
    // The listed files exist and have distinct keys, so equal counts mean that no file in the
    // folder is left out. The index itself is not counted, as it has no entry of its own.
    EXPECT_EQ(files, keys.size());

    // And the engine's look-up reads it: exact case, "A" and "a" apart.
    const fs::path before = tw::Resources::root();
    // The root is shared by the whole process, so the former one is kept and set again at the end,
    // unless there was none or it was this same folder.
    ASSERT_TRUE(tw::Resources::setRoot(kData));
    EXPECT_EQ(tw::Resources::find("audio/letters/A"), kData / "audio/letters/A.wav");
    EXPECT_EQ(tw::Resources::find("audio/letters/a"), kData / "audio/letters/a.wav");
    EXPECT_EQ(tw::Resources::find("audio/questions/find-the-Antonym-of"),
              kData / "audio/questions/find-the-Antonym-of.wav");
    // Only the capital A differs from the path found above; a look-up that ignored case would find
    // it and fail here.
    EXPECT_FALSE(tw::Resources::exists("audio/questions/find-the-antonym-of"));
    EXPECT_EQ(tw::Resources::list("audio/numbers/").size(), 121u);
    if (!before.empty() && before != kData) tw::Resources::setRoot(before);
}

}  // namespace
