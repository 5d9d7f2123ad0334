#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.hpp"

struct Mix_Chunk;

namespace tw {

/**
 * Plays sources through SDL_mixer: one mixer channel per AudioSource (made
 * on its first play, given back when it stops), looping with the mixer's own
 * loop count, volume per channel. The engine times clips from their decoded
 * length on its own clock, so nothing here feeds back into the game.
 *
 * Decoded clips are kept by file and dropped, least recently played first,
 * once they pass a memory budget (never while a channel plays them).
 */
class SdlMixerOutput : public AudioOutput {
public:
    /** Opens the audio device; nullptr (and `error` set) when there is none. */
    static std::unique_ptr<SdlMixerOutput> open(const AudioSystem& system, std::string* error);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    void play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) override;
    void stop(const AudioSource& src) override;
    void setVolume(const AudioSource& src, float volume) override;

    /** Channels in use by sources right now (tests). */
    [[nodiscard]] size_t activeSources() const { return channels_.size(); }
    /** The mixer channel a source plays on; -1 when it has none (tests). */
    [[nodiscard]] int channelOf(const AudioSource& src) const {
        auto it = channels_.find(&src);
        return it == channels_.end() ? -1 : it->second;
    }
    /** Decoded clips held (tests). */
    [[nodiscard]] size_t cachedClips() const { return chunks_.size(); }
    /** Bytes of decoded sound held before older clips are dropped. */
    static constexpr size_t kChunkBudget = 24u << 20;

private:
    explicit SdlMixerOutput(const AudioSystem& system);
    struct Cached {
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    Mix_Chunk* chunkFor(const AudioClip& clip);
    void trimCache(const Mix_Chunk* keep);
    [[nodiscard]] int mixVolume(float volume) const;

    const AudioSystem& system_;
    std::unordered_map<const AudioSource*, int> channels_;
    std::vector<int> freeChannels_;
    int allocated_ = 0;
    std::unordered_map<std::string, Cached> chunks_;
    size_t chunkBytes_ = 0;
    uint64_t useCounter_ = 0;
};

}  // namespace tw
