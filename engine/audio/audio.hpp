#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"

namespace tw {

/**
 * A sound by resource path: where its file is and how long it lasts. Only
 * the WAV header is read here (rate, channels, frame count); the back end
 * decodes the samples when it plays.
 */
struct AudioClip {
    std::string path;  // resource path ("audio/numbers/3")
    std::string file;  // file on disk
    int sampleRate = 0;
    /** Sample frames (one sample of every channel). */
    int64_t samples = 0;
    int channels = 1;
    int bitsPerSample = 16;
    bool floatSamples = false;
    /** Length in seconds: samples / rate. */
    [[nodiscard]] double length() const {
        return sampleRate > 0 ? static_cast<double>(samples) / sampleRate : 0.0;
    }

    /**
     * The clip of a resource path, found through Resources and read from its
     * WAV header (PCM 8, 16, 24 or 32 bits, or 32/64-bit float). nullptr when
     * the path names no resource (Resources logs that) or the file is not a
     * readable WAV (one log line per file). Headers are cached by file, size
     * and modification time, so loading at every call is cheap.
     */
    [[nodiscard]] static std::shared_ptr<const AudioClip> load(std::string_view path);
    /** Reads a WAV header from a file directly; nullptr (and one log line) when unreadable. */
    [[nodiscard]] static std::shared_ptr<const AudioClip> fromFile(const std::string& file,
                                                                   std::string_view path = {});
    /** Forgets the cached headers (tests that rewrite files in place). */
    static void clearCache();
};
using ClipPtr = std::shared_ptr<const AudioClip>;

/**
 * Plays one clip at a time. Play restarts from 0; setting a clip (even an
 * empty one) stops what plays; an empty clip is silence. Sources never play
 * on creation. A source stops when its object is disabled or destroyed; a
 * survivor's plays across scenes. Whether it plays is derived from engine
 * time and the clip's length, the same in headless runs and in the window.
 */
class AudioSource : public Component {
  public:
    bool loop = false;
    /** 0..1; a change while playing reaches the output at the end of the frame. */
    float volume = 1.f;

    [[nodiscard]] const ClipPtr& clip() const { return clip_; }
    /** Stops what plays, then takes the clip (nullptr allowed: the source is silent). */
    void setClip(ClipPtr c);
    /** Starts the clip from its beginning (restarting it if it plays); with no clip nothing sounds. */
    void play();
    /** Stops the clip; nothing happens when none plays. */
    void stop();
    /** Playing and, unless looping, the clip's length not yet over on the engine clock. */
    [[nodiscard]] bool isPlaying() const;
    /** Engine time of the last start; -1 before any. */
    [[nodiscard]] double startedAt() const { return startedAt_; }
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class AudioSystem;
    ClipPtr clip_;
    double startedAt_ = -1;
    bool playing_ = false;
    float sentVolume_ = 1.f;
};

/** Where sound goes: the SDL mixer, or a recorder in headless runs. */
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(const AudioSource& src) = 0;
    virtual void setVolume(const AudioSource& src, float volume) { (void)src, (void)volume; }
};

/** One line of the headless audio record. */
struct AudioEvent {
    double time;
    std::string source;  // the source's object name
    std::string clip;    // resource path, empty for a stop
    bool start;
};

/**
 * Engine-wide audio: the output in use, the mute switch and the record of
 * starts and stops. Every start and stop is recorded, muted or not (the
 * newest kMaxEvents of them are kept); only the output is silenced by the
 * mute switch.
 */
class AudioSystem : public Subsystem {
  public:
    explicit AudioSystem(Engine& e) : engine_(e) {}
    /** Takes the output; sources playing at that moment are not carried over to it. */
    void setOutput(std::unique_ptr<AudioOutput> out) { output_ = std::move(out); }
    [[nodiscard]] AudioOutput* output() const { return output_.get(); }
    /** Muting stops what the output plays; clips go on being timed and recorded. Unmuting resumes nothing. */
    void setMuted(bool m);
    [[nodiscard]] bool muted() const { return muted_; }
    [[nodiscard]] const std::vector<AudioEvent>& events() const { return events_; }
    /** The recorded starts and stops of the sources on objects with this name. */
    [[nodiscard]] std::vector<AudioEvent> eventsOf(std::string_view sourceName) const;
    /** Clip paths started, in order (all sources, or those on objects with this name). */
    [[nodiscard]] std::vector<std::string> startedClips(std::string_view sourceName = {}) const;
    void clearEvents() { events_.clear(); }
    /** The record keeps at most this many events: hours of play must not grow it without end. */
    static constexpr size_t kMaxEvents = 1024;
    /** Appends one event; a full record first drops its older half. */
    void record(AudioEvent e) {
        if (events_.size() >= kMaxEvents)
            events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
        events_.push_back(std::move(e));
    }
    [[nodiscard]] Engine& engine() const { return engine_; }

    /** Sends changed volumes of playing sources to the output. */
    void onLateUpdate() override;

  private:
    friend class AudioSource;
    void add(AudioSource* s);
    void remove(AudioSource* s);

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<AudioEvent> events_;
    std::vector<AudioSource*> sources_;  // enabled sources on active objects
    bool muted_ = false;
};

}  // namespace tw
