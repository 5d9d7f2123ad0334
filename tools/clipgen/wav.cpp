/*
 * Turns WAV bytes into samples and back, and shapes the samples in between. The reader loads the
 * whole file and walks its chunks up to the audio, so the format chunk must come before the data
 * chunk. The writer builds the complete file in memory and writes it in one go. Bytes are put
 * together by hand, lowest first, so the result does not depend on the machine's byte order.
 */
#include "tools/clipgen/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace clipgen {
namespace {

std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

}  // namespace

std::optional<Pcm> readWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        error = file.string() + " is not a WAV file";
        return std::nullopt;
    }
    int channels = 0, bits = 0, rate = 0, format = 0;
    std::size_t pos = 12;
    // Each chunk is a 4-byte name, a 4-byte size and a body. Fewer than 8 bytes left cannot hold a
    // header, which ends the walk.
    while (pos + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + long(pos), bytes.begin() + long(pos) + 4);
        std::size_t size = u32(&bytes[pos + 4]);
        const std::size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = u16(&bytes[body]);
            channels = u16(&bytes[body + 2]);
            rate = int(u32(&bytes[body + 4]));
            bits = u16(&bytes[body + 14]);
        } else if (id == "data") {
            // `format` is still 0 when no format chunk came first, so such a file is refused here
            // too.
            if (format != 1 || bits != 16 || channels < 1 || rate <= 0) {
                error = file.string() + " is not 16-bit PCM";
                return std::nullopt;
            }
            // The loop condition keeps `body` within the file, so this subtraction cannot wrap
            // below zero.
            size = std::min(size, bytes.size() - body);
            Pcm pcm;
            pcm.sampleRate = rate;
            pcm.channels = channels;
            const std::size_t frame = std::size_t(channels) * 2;
            pcm.samples.reserve(size / frame);
            // Takes the first sample of each frame: in stereo a frame is 4 bytes and the last two
            // are passed over. An incomplete final frame is dropped.
            for (std::size_t i = body; i + frame <= body + size; i += frame)
                pcm.samples.push_back(std::int16_t(u16(&bytes[i])));
            return pcm;
        }
        // Chunk bodies are padded to an even length, so a size of 5 moves on by 6.
        pos = body + size + (size & 1);
    }
    error = file.string() + " has no audio data";
    return std::nullopt;
}

bool writeWav(const std::filesystem::path& file, const Pcm& pcm, std::string& error) {
    const auto dataBytes = std::uint32_t(pcm.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, std::uint32_t(pcm.sampleRate));
    put32(out, std::uint32_t(pcm.sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (std::int16_t s : pcm.samples) put16(out, std::uint16_t(s));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), std::streamsize(out.size()));
    f.close();
    // Closing flushes the stream, so testing afterwards also catches a write that fails late.
    if (!f) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

void trimAndNormalise(Pcm& pcm, double leadPadSeconds, double tailPadSeconds, double peak, double maxGain) {
    auto& s = pcm.samples;
    // Below the quietest consonant of synthetic speech, above its noise floor.
    const auto loud = [](std::int16_t v) { return std::abs(int(v)) > kAudible; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) return;
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();  // one past the last audible sample

    const auto lead = std::ptrdiff_t(leadPadSeconds * pcm.sampleRate);
    const auto tail = std::ptrdiff_t(tailPadSeconds * pcm.sampleRate);
    // With the first loud sample at 1000 and a lead of 800 the cut falls at 200. At 500 it stops
    // at 0: pads keep existing samples and never add silence.
    const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, (first - s.begin()) - lead);
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(std::ptrdiff_t(s.size()), (last - s.begin()) + tail);
    std::vector<std::int16_t> kept(s.begin() + begin, s.begin() + end);

    int maxAbs = 1;
    for (std::int16_t v : kept) maxAbs = std::max(maxAbs, std::abs(int(v)));
    // A loudest sample of 8000 and a `peak` of 0.5 give 16383.5 / 8000, about 2.05, unless
    // `maxGain` is lower.
    const double gain = std::min(maxGain, peak * 32767.0 / maxAbs);

    // Five milliseconds, 80 samples at 16000 Hz. The limit of half the clip keeps the two ramps
    // from overlapping.
    const std::size_t fade = std::min<std::size_t>(kept.size() / 2, std::size_t(0.005 * pcm.sampleRate));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        double g = gain;
        if (i < fade) g *= double(i) / double(fade);
        if (kept.size() - 1 - i < fade) g *= double(kept.size() - 1 - i) / double(fade);
        const double v = std::clamp(std::round(kept[i] * g), -32768.0, 32767.0);
        kept[i] = std::int16_t(v);
    }
    s = std::move(kept);
}

}  // namespace clipgen
