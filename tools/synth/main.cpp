// tapwise-synth OUTDIR: writes the app's synthesised sounds as 16-bit mono
// 44.1 kHz WAV files below OUTDIR:
//   audio/fx/correct     rising three-note chime for a right answer
//   audio/fx/mini-wrong  soft low "bonk" for a wrong answer (friendly, not a buzzer)
//   audio/fx/pop         short button pop
//   audio/music/theme    gentle looping tune that sits under the speech
// Everything is computed from fixed numbers, so each run writes the same files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "tools/clipgen/wav.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

/** A struck, bell-like tone: quick attack, exponential decay, a few fading partials. */
struct Bell {
    double freq;
    double decay;       // 1/s
    double brightness;  // weight of the upper partials
    double attack = 0.004;

    double operator()(double t) const {
        if (t < 0) return 0;
        const double env = std::min(1.0, t / attack) * std::exp(-decay * t);
        const double s = std::sin(kTau * freq * t) +
                         brightness * 0.5 * std::sin(kTau * 2 * freq * t) * std::exp(-6 * t) +
                         brightness * 0.2 * std::sin(kTau * 3 * freq * t) * std::exp(-10 * t);
        return env * s;
    }
};

/** Scales so the largest magnitude is `peak`, and fades the last `fadeSeconds` to zero. */
void finish(std::vector<double>& buf, double peak, double fadeSeconds) {
    double maxAbs = 1e-9;
    for (double v : buf) maxAbs = std::max(maxAbs, std::abs(v));
    const auto fade = std::size_t(fadeSeconds * kRate);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        buf[i] *= peak / maxAbs;
        const std::size_t left = buf.size() - 1 - i;
        if (fade > 0 && left < fade) buf[i] *= double(left) / double(fade);
    }
}

bool write(const fs::path& out, const std::string& path, const std::vector<double>& buf) {
    clipgen::Pcm pcm;
    pcm.sampleRate = kRate;
    pcm.samples.reserve(buf.size());
    for (double v : buf) pcm.samples.push_back(std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    const fs::path file = out / (path + ".wav");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    const fs::path part = file.string() + ".part";
    if (!clipgen::writeWav(part, pcm, error)) {
        std::cerr << "synth: " << error << "\n";
        return false;
    }
    fs::rename(part, file, ec);
    return !ec;
}

std::vector<double> correctChime() {
    // E5, G5, C6 in quick succession: a bright "ta-da" that resolves upward.
    std::vector<double> buf(std::size_t(0.55 * kRate));
    const int notes[] = {76, 79, 84};
    for (int k = 0; k < 3; ++k) {
        const double start = 0.085 * k;
        const Bell bell{midiToHz(notes[k]), k == 2 ? 5.5 : 9.0, 0.8};
        for (std::size_t i = 0; i < buf.size(); ++i)
            buf[i] += (k == 2 ? 1.0 : 0.8) * bell(double(i) / kRate - start);
    }
    finish(buf, 0.6, 0.04);
    return buf;
}

std::vector<double> softBonk() {
    // A low, round tone that bends gently down, like tapping a hollow toy.
    std::vector<double> buf(std::size_t(0.3 * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        const double freq = 130.0 + 90.0 * std::exp(-t * 14.0);
        phase += kTau * freq / kRate;
        const double env = std::min(1.0, t / 0.008) * std::exp(-t * 11.0);
        buf[i] = env * (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
    }
    finish(buf, 0.5, 0.03);
    return buf;
}

std::vector<double> buttonPop() {
    // A quick upward chirp that dies away fast: a bubble popping.
    std::vector<double> buf(std::size_t(0.1 * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        const double freq = 1400.0 - 850.0 * std::exp(-t * 60.0);
        phase += kTau * freq / kRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t * 42.0);
        buf[i] = env * (std::sin(phase) + 0.15 * std::sin(2 * phase));
    }
    finish(buf, 0.55, 0.01);
    return buf;
}

struct Note {
    int midi;
    double beats;
};

std::vector<double> themeLoop() {
    // Eight bars of 4/4 at 100 beats a minute: a beat is exactly 26460 samples,
    // the loop 19.2 s. Every note is added modulo the loop length, so tails
    // that ring past the end fold back onto the start: the loop is seamless.
    constexpr double kBeat = 0.6;
    constexpr int kBars = 8;
    const std::size_t beatSamples = std::size_t(std::lround(kBeat * kRate));
    const std::size_t total = beatSamples * 4 * kBars;
    std::vector<double> buf(total, 0.0);

    const auto addTone = [&](double startBeat, double seconds, double gain, const auto& voice) {
        const auto start = std::size_t(std::lround(startBeat * double(beatSamples)));
        const auto length = std::size_t(seconds * kRate);
        for (std::size_t i = 0; i < length; ++i) buf[(start + i) % total] += gain * voice(double(i) / kRate);
    };

    const std::vector<std::vector<Note>> melody = {
        {{76, 1}, {79, 1}, {84, 1}, {79, 1}},                   // C
        {{81, 1.5}, {79, 0.5}, {76, 1}, {72, 1}},               // Am
        {{74, 1}, {77, 1}, {81, 1}, {77, 1}},                   // Dm
        {{79, 1.5}, {77, 0.5}, {76, 1}, {74, 1}},               // G
        {{76, 1}, {79, 1}, {84, 1}, {88, 1}},                   // C
        {{86, 1}, {84, 1}, {81, 1}, {77, 1}},                   // F
        {{79, 1}, {83, 1}, {86, 1}, {83, 1}},                   // G
        {{81, 0.5}, {79, 0.5}, {77, 0.5}, {76, 0.5}, {74, 2}},  // G7, leading back to the top
    };
    const int bass[kBars] = {48, 45, 50, 43, 48, 41, 43, 43};
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {62, 65, 69}, {59, 62, 67},
                                                  {60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {59, 62, 65}};

    for (int bar = 0; bar < kBars; ++bar) {
        double beat = bar * 4.0;
        for (const Note& n : melody[std::size_t(bar)]) {
            const Bell tone{midiToHz(n.midi), 2.6, 0.45, 0.006};
            addTone(beat, n.beats * kBeat + 0.8, 0.24, tone);
            beat += n.beats;
        }
        // Bass on beats 1 and 3, soft chord plucks on 2 and 4: a light "oom-pah".
        for (int b : {0, 2}) {
            const double f = midiToHz(bass[bar]);
            addTone(bar * 4.0 + b, 1.5, 0.2, [f](double t) {
                const double env = std::min(1.0, t / 0.02) * std::exp(-2.2 * t);
                return env * (std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 2 * f * t));
            });
        }
        for (int b : {1, 3})
            for (int c : chords[std::size_t(bar)]) {
                const Bell pluck{midiToHz(c), 6.0, 0.2, 0.01};
                addTone(bar * 4.0 + b, 0.8, 0.07, pluck);
            }
    }
    finish(buf, 0.22, 0.0);
    return buf;
}

constexpr const char* kUsage =
    "Usage: tapwise-synth OUTDIR\n"
    "Writes the app's synthesised sounds (audio/fx/correct, audio/fx/mini-wrong, audio/fx/pop and\n"
    "audio/music/theme) as 16-bit mono 44.1 kHz WAV files below OUTDIR; every run writes the same.\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 written, 1 a file not written, 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (const std::string_view a = argv[i]; a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
    // A folder whose name begins with "-" is given as ./-name: a mistyped flag never becomes a folder.
    if (argc != 2 || argv[1][0] == '-') {
        if (argc >= 2 && argv[1][0] == '-') std::cerr << "tapwise-synth: unknown flag " << argv[1] << "\n";
        std::cerr << kUsage;
        return 2;
    }
    const fs::path out = argv[1];
    bool ok = write(out, "audio/fx/correct", correctChime());
    ok = write(out, "audio/fx/mini-wrong", softBonk()) && ok;
    ok = write(out, "audio/fx/pop", buttonPop()) && ok;
    ok = write(out, "audio/music/theme", themeLoop()) && ok;
    if (!ok) return 1;
    std::cout << "synth: wrote 4 sounds\n";
    return 0;
}
