#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace tw {

/**
 * An output that keeps every call it gets instead of sounding: what a mixer
 * would have been asked to do. Headless runs need none (the AudioSystem's
 * record covers starts and stops); tests use it to see what reaches an
 * output, e.g. that muting sends nothing.
 */
class HeadlessAudioOutput : public AudioOutput {
  public:
    struct Call {
        enum class Kind { Play, Stop, Volume };
        Kind kind;
        std::string source;  // the source's object name
        std::string clip;    // Play only
        bool loop = false;   // Play only
        float volume = 1.f;  // Play and Volume
    };

    void play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) override;
    void stop(const AudioSource& src) override;
    void setVolume(const AudioSource& src, float volume) override;

    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
};

}  // namespace tw
