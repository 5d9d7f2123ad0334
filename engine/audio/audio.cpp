#include "engine/audio/audio.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

// A clip ending within this of the engine time counts as over (frame times are sums of 1/30).
constexpr double kTimeEpsilon = 1e-9;
// Chunks looked at before giving up on finding "fmt " and "data".
constexpr int kMaxChunks = 4096;
// Distinct files whose headers are remembered; the cache starts over past this.
constexpr std::size_t kMaxCached = 4096;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavInfo {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    // One frame holds a sample for every channel, so 44100 frames at a rate of 44100 last one
    // second in mono and stereo alike.
    int64_t frames = 0;
};

/** Reads `n` bytes at `pos`; false when the file ends first. */
bool readAt(std::ifstream& in, uint64_t pos, unsigned char* buf, std::size_t n) {
    // An earlier short read leaves the end-of-file and fail flags set, and reads would keep
    // failing without this.
    in.clear();
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in) return false;
    in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
    return in.gcount() == static_cast<std::streamsize>(n);
}

/**
 * Walks the RIFF chunks for the format and the data size without reading
 * the samples, so a huge file costs a few small reads. A data chunk that
 * claims more bytes than the file holds is cut to what is there (what a
 * player can actually play). Returns the reason on failure.
 */
std::optional<WavInfo> parseWav(std::ifstream& in, uint64_t fileSize, std::string& why) {
    std::array<unsigned char, 12> head{};
    if (fileSize < head.size() || !readAt(in, 0, head.data(), head.size())) {
        why = "too short for a WAV header";
        return std::nullopt;
    }
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
        why = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    bool haveFmt = false, haveData = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t dataBytes = 0;
    uint64_t pos = head.size();
    // Accepts the two chunks in either order and stops once both are known. The bound on pos also
    // ensures that body is at most fileSize, so the subtraction for the data size cannot wrap.
    for (int n = 0; n < kMaxChunks && pos + 8 <= fileSize && !(haveFmt && haveData); ++n) {
        std::array<unsigned char, 8> ch{};
        if (!readAt(in, pos, ch.data(), ch.size())) break;
        const uint64_t size = le32(ch.data() + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(ch.data(), "fmt ", 4) == 0) {
            if (size < 16) {
                why = "format chunk too small";
                return std::nullopt;
            }
            std::array<unsigned char, 40> f{};
            // Reads at most the 40 bytes used below; a plain 16-byte chunk fills only the first
            // part of f.
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(size, f.size()));
            if (!readAt(in, body, f.data(), want)) {
                why = "format chunk cut short";
                return std::nullopt;
            }
            format = le16(f.data());
            channels = le16(f.data() + 2);
            rate = le32(f.data() + 4);
            blockAlign = le16(f.data() + 12);
            bits = le16(f.data() + 14);
            if (format == kFormatExtensible) {
                if (want < 40) {
                    why = "extensible format chunk too small";
                    return std::nullopt;
                }
                format = le16(f.data() + 24);  // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(ch.data(), "data", 4) == 0) {
            // With the body at 44 in a file of 1044 bytes, a claimed size of 5000 is cut to 1000.
            dataBytes = std::min<uint64_t>(size, fileSize - body);
            haveData = true;
        }
        // RIFF pads odd chunks to an even length: a chunk at 12 with size 5 has its body at 20,
        // and the next one starts at 26, not 25. The sum is 64-bit, so large claimed sizes do not
        // wrap; they just end the loop.
        pos = body + size + (size & 1);
    }
    if (!haveFmt) {
        why = "no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        why = "no data chunk";
        return std::nullopt;
    }
    const bool pcmOk = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatOk = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcmOk && !floatOk) {
        why =
            "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    if (channels < 1 || channels > 32) {
        why = "bad channel count " + std::to_string(channels);
        return std::nullopt;
    }
    if (rate < 1 || rate > 1'000'000) {
        why = "bad sample rate " + std::to_string(rate);
        return std::nullopt;
    }
    // Two channels of 16 bits must give 4. Since channels and bits were checked above, a match
    // also means blockAlign is not zero, which the division below relies on.
    if (blockAlign != channels * (bits / 8)) {
        why = "block size " + std::to_string(blockAlign) + " does not match the format";
        return std::nullopt;
    }
    WavInfo w;
    w.rate = static_cast<int>(rate);
    w.channels = channels;
    w.bits = bits;
    w.isFloat = format == kFormatFloat;
    // Rounds down, dropping an incomplete last frame: 1002 bytes in blocks of 4 make 250 frames.
    w.frames = static_cast<int64_t>(dataBytes / blockAlign);
    return w;
}

// Valid only while the size and write time both match the file, so an edited file is parsed again,
// including one that failed before.
struct CacheEntry {
    uintmax_t size = 0;
    fs::file_time_type mtime{};
    ClipPtr clip;  // nullptr: known unreadable (already logged)
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, CacheEntry, std::less<>> entries;  // key: path + '\n' + file
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

// ---------------------------------------------------------------- clip

ClipPtr AudioClip::load(std::string_view path) {
    const auto file = Resources::find(path);  // logs a missing or unsafe path once
    if (!file) return nullptr;
    return fromFile(file->string(), path);
}

ClipPtr AudioClip::fromFile(const std::string& file, std::string_view path) {
    const std::string shown = path.empty() ? file : std::string(path);
    // Opened by its path below and again by the sound device: a FIFO, a folder or a huge file is
    // turned away here, before anything waits on it or reads it.
    const FileRead check = checkOwnFile(file, filecap::kMedia);
    if (!check) {
        if (check.refusal == ReadRefusal::Missing)
            log("Audio clip " + shown + " cannot be read: " + file);
        else
            warnRefused("Audio clip", file, check, "it is not played");
        return nullptr;
    }
    std::error_code ec;
    const uintmax_t size = check.size;
    const fs::file_time_type mtime = fs::last_write_time(file, ec);
    std::string key = std::string(path) + '\n' + file;

    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.entries.find(key);
        it != c.entries.end() && it->second.size == size && it->second.mtime == mtime)
        return it->second.clip;

    ClipPtr clip;
    std::ifstream in(file, std::ios::binary);
    std::string why;
    std::optional<WavInfo> info;
    if (!in)
        why = "cannot open the file";
    else
        info = parseWav(in, size, why);
    if (info) {
        auto made = std::make_shared<AudioClip>();
        made->path = std::string(path);
        made->file = file;
        made->sampleRate = info->rate;
        made->samples = info->frames;
        made->channels = info->channels;
        made->bitsPerSample = info->bits;
        made->floatSamples = info->isFloat;
        clip = std::move(made);
    } else {
        // A clip of the data folder is said without --verbose; the start-up ends on one the title needs.
        const std::string line =
            "Audio clip " + shown + " is not a readable WAV (" + why + "): " + escapeForLog(file, 400);
        if (path.empty()) {
            log(line);
        } else {
            Resources::noteUndecodable(path, "not a readable WAV: " + why);
            warn(line);
        }
    }
    if (c.entries.size() >= kMaxCached) c.entries.clear();
    c.entries[std::move(key)] = CacheEntry{size, mtime, clip};
    return clip;
}

void AudioClip::clearCache() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
}

// ---------------------------------------------------------------- source

void AudioSource::setClip(ClipPtr c) {
    // Must come before the swap, because stop() decides through the old clip's length whether
    // something was still audible.
    stop();
    clip_ = std::move(c);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log(toString() + ": play ignored, the source is not active");
        return;
    }
    if (!clip_) {
        // Silence: whatever played was stopped when the clip was taken away.
        playing_ = false;
        return;
    }
    auto& sys = engine().system<AudioSystem>();
    // Calling play() during a clip restarts its timing from now and records another start, with no
    // stop event between them.
    startedAt_ = engine().time();
    playing_ = true;
    // Marks this volume as delivered, so onLateUpdate() sends it again only after a change.
    sentVolume_ = volume;
    sys.record({startedAt_, gameObject().name, clip_->path, true});
    // The log shows what was said: a question's clips, one after another.
    log("Clip started on " + gameObject().name + ": " + clip_->path);
    if (auto* out = sys.output(); out && !sys.muted()) out->play(*this, *clip_, loop, volume);
}

void AudioSource::stop() {
    if (!playing_) return;
    // Taken before playing_ is cleared, since isPlaying() reads that flag. It is false for a clip
    // that ran out by itself, and then no stop event is recorded, though the output is still told
    // to stop.
    const bool audible = isPlaying();
    playing_ = false;
    auto* sys = engine().findSystem<AudioSystem>();
    if (!sys) return;
    if (audible) sys->record({engine().time(), gameObject().name, std::string(), false});
    if (auto* out = sys->output(); out && !sys->muted()) out->stop(*this);
}

bool AudioSource::isPlaying() const {
    // playing_ stays true after a clip runs out, so the end is worked out from the clock here: a
    // clip of 1 second started at 2.0 is over at 3.0. A looping clip plays until stopped, unless
    // it has no length.
    if (!playing_ || !clip_) return false;
    const double len = clip_->length();
    if (loop) return len > 0;
    return engine().time() < startedAt_ + len - kTimeEpsilon;
}

void AudioSource::onEnable() {
    engine().system<AudioSystem>().add(this);
}

void AudioSource::onDisable() {
    // Stops first, while the source is still registered with the system.
    stop();
    if (auto* sys = engine().findSystem<AudioSystem>()) sys->remove(this);
}

void AudioSource::onDestroy() {
    // After a disable this repeats harmlessly: playing_ is already false and there is nothing left
    // to remove.
    stop();
    if (auto* sys = engine().findSystem<AudioSystem>()) sys->remove(this);
}

// ---------------------------------------------------------------- system

void AudioSystem::add(AudioSource* s) {
    // Keeps each source in the list once, so muting and volume updates do not reach it twice.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
    std::erase(sources_, s);
}

void AudioSystem::setMuted(bool m) {
    if (m == muted_) return;
    muted_ = m;
    // Calls the output directly, not AudioSource::stop(), so the sources go on counting as playing
    // and no stop events appear. Unmuting sends nothing to the output.
    if (muted_ && output_)
        for (auto* s : sources_)
            if (s->isPlaying()) output_->stop(*s);
}

void AudioSystem::onLateUpdate() {
    if (!output_ || muted_) return;
    // Volume is a plain field, so changes are found by comparing it with the last value sent.
    // While muted nothing is sent and sentVolume_ keeps its old value, so a difference is still
    // noticed afterwards.
    for (auto* s : sources_)
        if (s->volume != s->sentVolume_ && s->isPlaying()) {
            s->sentVolume_ = s->volume;
            output_->setVolume(*s, s->volume);
        }
}

// Matches the name exactly, so an empty name finds only sources without a name.
std::vector<AudioEvent> AudioSystem::eventsOf(std::string_view sourceName) const {
    std::vector<AudioEvent> out;
    for (const auto& e : events_)
        if (e.source == sourceName) out.push_back(e);
    return out;
}

// Here an empty name means all sources. Clips come in the order of events_, with repeats kept.
std::vector<std::string> AudioSystem::startedClips(std::string_view sourceName) const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.start && (sourceName.empty() || e.source == sourceName)) out.push_back(e.clip);
    return out;
}

}  // namespace tw
