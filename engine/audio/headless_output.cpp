/*
 * Appends each call to calls_ in the order it comes, with the object's name copied, so the list
 * can still be read after the source is gone.
 */
#include "engine/audio/headless_output.hpp"

namespace tw {

void HeadlessAudioOutput::play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) {
    calls_.push_back({Call::Kind::Play, src.gameObject().name, clip.path, loop, volume});
}

void HeadlessAudioOutput::stop(const AudioSource& src) {
    calls_.push_back({Call::Kind::Stop, src.gameObject().name, {}, false, 0.f});
}

void HeadlessAudioOutput::setVolume(const AudioSource& src, float volume) {
    calls_.push_back({Call::Kind::Volume, src.gameObject().name, {}, false, volume});
}

}  // namespace tw
