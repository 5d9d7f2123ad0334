#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio.hpp"

struct Mix_Chunk;
struct SDL_Thread;

namespace tw {

/**
 * Plays sources through SDL_mixer: one mixer channel per AudioSource (made
 * on its first play, given back when it stops), looping with the mixer's own
 * loop count, volume per channel. The engine times clips from their decoded
 * length on its own clock, so nothing here feeds back into the game.
 *
 * The device is opened on a helper thread, because finding the sound server
 * (or finding there is none) can take a good part of a second and the first
 * frame should not wait for it. Until then the output remembers what each
 * source plays; once the device is open, poll() starts what is still
 * playing (looping music, a clip not yet over). When no device opens,
 * everything stays silent and the game runs on unchanged.
 *
 * Decoded clips are kept by file and dropped, least recently played first,
 * once they pass a memory budget (never while a channel plays them).
 */
class SdlMixerOutput : public AudioOutput {
  public:
    enum class State { Opening, Ready, Failed };

    /**
     * Starts opening the device (unless openNow is false: then beginOpen()
     * does) on a thread named `threadName` (what a process list shows). Make
     * it after SDL_Init and the window, on the main thread.
     */
    explicit SdlMixerOutput(const AudioSystem& system, bool openNow = true,
                            std::string threadName = "audio-open");
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    void play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) override;
    void stop(const AudioSource& src) override;
    void setVolume(const AudioSource& src, float volume) override;

    /**
     * Main thread, once a frame: when the device has just opened, starts the
     * sounds asked for meanwhile; returns true when it just settled (open or
     * failed), so the caller can report it once.
     */
    bool poll();
    /** Starts opening the device when the constructor was told to wait; once only. */
    void beginOpen();
    /** Blocks until the device is open or has failed (tests, shutdown); a device never asked for counts as
     * failed. */
    void waitUntilSettled();
    [[nodiscard]] State state() const { return state_.load(std::memory_order_acquire); }
    /** Why the device did not open (valid once Failed), or the driver's name once Ready. */
    [[nodiscard]] const std::string& detail() const { return detail_; }

    /** Sources with a channel right now (tests). */
    [[nodiscard]] size_t activeSources() const { return channels_.size(); }
    /** The mixer channel a source plays on; -1 when it has none (tests). */
    [[nodiscard]] int channelOf(const AudioSource& src) const {
        auto it = channels_.find(&src);
        return it == channels_.end() ? -1 : it->second;
    }
    /** Sounds waiting for the device (tests). */
    [[nodiscard]] size_t pendingSources() const { return pending_.size(); }
    /** Decoded clips held (tests). */
    [[nodiscard]] size_t cachedClips() const { return chunks_.size(); }
    /**
     * Bytes of decoded sound held before older clips are dropped: the music
     * and the clips of the last few questions (a spoken clip of a second is
     * about 90 kB at the mixer's format).
     */
    static constexpr size_t kChunkBudget = 8u << 20;

  private:
    /** Gives a decoded clip a buffer of just its size. */
    static void fitToSound(Mix_Chunk& chunk);
    struct Cached {
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    struct Pending {
        AudioClip clip;
        bool loop = false;
        float volume = 1.f;
        double startedAt = 0;  // engine time of the play
    };
    void openDevice();  // helper thread
    void joinOpener();
    void settle();
    void startNow(const AudioSource& src, const AudioClip& clip, bool loop, float volume);
    Mix_Chunk* chunkFor(const AudioClip& clip);
    void trimCache(const Mix_Chunk* keep);
    [[nodiscard]] int mixVolume(float volume) const;

    const AudioSystem& system_;
    SDL_Thread* opener_ = nullptr;  // an SDL thread, so SDL frees its per-thread data when it ends
    std::atomic<State> state_{State::Opening};
    bool began_ = false;
    std::string threadName_;
    bool settled_ = false;  // main thread: poll() has seen the outcome
    std::string detail_;    // written by the opener before state_ changes
    std::unordered_map<const AudioSource*, Pending> pending_;
    std::unordered_map<const AudioSource*, int> channels_;
    std::vector<int> freeChannels_;
    int allocated_ = 0;
    std::unordered_map<std::string, Cached> chunks_;
    std::unordered_set<std::string> undecodable_;  // files that failed once
    size_t chunkBytes_ = 0;
    uint64_t useCounter_ = 0;
};

}  // namespace tw
