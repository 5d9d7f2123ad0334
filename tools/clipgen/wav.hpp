#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace clipgen {

/** Mono 16-bit PCM audio in memory. */
struct Pcm {
    int sampleRate = 0;
    /** Channels of the file it was read from (`samples` holds the first one only). */
    int channels = 1;
    std::vector<std::int16_t> samples;
};

/** Sample magnitude above which audio counts as audible: about -40 dBFS. */
inline constexpr int kAudible = 330;

/**
 * Reads a 16-bit PCM WAV file. Multi-channel input keeps only its first
 * channel. Returns nullopt and fills `error` when the file is not such a WAV.
 * A data chunk whose declared size runs past the end of the file (as written
 * by a streaming encoder) is read up to the end of the file.
 */
std::optional<Pcm> readWav(const std::filesystem::path& file, std::string& error);

/** Writes `pcm` as a canonical 44-byte-header mono 16-bit PCM WAV. */
bool writeWav(const std::filesystem::path& file, const Pcm& pcm, std::string& error);

/**
 * Shapes a spoken clip for back-to-back playback: cuts the silence before the
 * first and after the last audible sample down to short pads, fades the cut
 * edges so they do not click, and scales the peak to `peak` (0..1) without
 * boosting by more than `maxGain`. A clip with no audible sample is left as is.
 */
void trimAndNormalise(Pcm& pcm, double leadPadSeconds, double tailPadSeconds, double peak, double maxGain);

}  // namespace clipgen
