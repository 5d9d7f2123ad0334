#include "engine/backend/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw {

SdlMixerOutput::SdlMixerOutput(const AudioSystem& system, bool openNow, std::string threadName)
    : system_(system), threadName_(std::move(threadName)) {
    if (openNow) beginOpen();
}

void SdlMixerOutput::beginOpen() {
    if (began_) return;
    began_ = true;
    opener_ = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlMixerOutput*>(self)->openDevice();
            return 0;
        },
        threadName_.c_str(), this);
    // With no thread to report the outcome, the failure is set here, so poll() settles as it does
    // for a missing device.
    if (!opener_) {
        detail_ = std::string("no audio: ") + SDL_GetError();
        state_.store(State::Failed, std::memory_order_release);
    }
}

void SdlMixerOutput::joinOpener() {
    if (!opener_) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

void SdlMixerOutput::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The text comes before the release store: whoever reads the new state through state()
        // then also sees the finished detail_.
        detail_ = std::string("no audio: ") + SDL_GetError();
        state_.store(State::Failed, std::memory_order_release);
        return;
    }
    // One channel: every clip is mono, and each decoded clip is kept at the mixer's format, so a
    // stereo mixer would hold every sound twice over.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        detail_ = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_.store(State::Failed, std::memory_order_release);
        return;
    }
    // The mixer starts with channels of its own; dropping them makes its count agree with
    // allocated_, which startNow() raises one at a time.
    Mix_AllocateChannels(0);
    const char* driver = SDL_GetCurrentAudioDriver();
    detail_ = driver ? driver : "?";
    state_.store(State::Ready, std::memory_order_release);
}

SdlMixerOutput::~SdlMixerOutput() {
    waitUntilSettled();
    // After a failure nothing is left to close, since openDevice() undoes its own steps.
    if (state() != State::Ready) return;
    // Channels must be silent before their chunks are freed, and the chunks go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerOutput::waitUntilSettled() {
    // Without a thread state_ would stay Opening for good, and poll() would never settle.
    if (!began_) {
        detail_ = "never opened";
        state_.store(State::Failed, std::memory_order_release);
    }
    joinOpener();
    poll();
}

bool SdlMixerOutput::poll() {
    if (settled_ || state() == State::Opening) return false;
    joinOpener();
    settled_ = true;
    settle();
    return true;
}

void SdlMixerOutput::settle() {
    // The waiting plays are taken out first, so a failed device drops them too.
    auto waiting = std::move(pending_);
    pending_.clear();
    if (state() != State::Ready) return;
    // With the device ready at 1.0 s, a 2 s clip asked for at 0.3 s still starts (0.7 < 2), while
    // a 0.5 s clip from the same moment is dropped.
    const double now = system_.engine().time();
    for (auto& [src, p] : waiting)
        // What has ended meanwhile stays unheard; the rest starts late, from its beginning.
        if (p.loop || now - p.startedAt < p.clip.length()) startNow(*src, p.clip, p.loop, p.volume);
}

int SdlMixerOutput::mixVolume(float volume) const {
    if (system_.muted()) return 0;
    float v = std::clamp(volume, 0.f, 1.f);
    // Adding 0.5 rounds to the nearest step of 0..128: 0.7 gives 89.6, so 90.
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

void SdlMixerOutput::fitToSound(Mix_Chunk& chunk) {
    // SDL_mixer keeps the buffer it converted the file in, sized for the worst case of the conversion:
    // a 16 kHz clip played at 44.1 kHz holds three or more times its sound. A copy of the sound alone
    // takes its place (the chunk frees its buffer with SDL_free, as it would the original).
    if (!chunk.allocated || !chunk.abuf || chunk.alen == 0) return;
    auto* fit = static_cast<Uint8*>(SDL_malloc(chunk.alen));
    // Without memory for the copy, the chunk simply keeps its larger buffer.
    if (!fit) return;
    std::memcpy(fit, chunk.abuf, chunk.alen);
    SDL_free(chunk.abuf);
    chunk.abuf = fit;
}

Mix_Chunk* SdlMixerOutput::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it == chunks_.end()) {
        if (undecodable_.count(clip.file)) return nullptr;
        // The mixer opens the file by its path: the same checks as every file of the data folder first.
        const FileRead check = checkOwnFile(clip.file, filecap::kMedia);
        if (!check) {
            warnRefused("Sound", clip.file, check, "it is not played");
            undecodable_.insert(clip.file);
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
        if (!chunk) {
            // Told once, and not tried again on every play.
            warn("Sound " + clip.path + " could not be decoded: " + Mix_GetError());
            undecodable_.insert(clip.file);
            return nullptr;
        }
        fitToSound(*chunk);
        it = chunks_.emplace(clip.file, Cached{chunk, 0}).first;
        chunkBytes_ += chunk->alen;
        trimCache(chunk);
    }
    it->second.lastUse = ++useCounter_;
    return it->second.chunk;
}

void SdlMixerOutput::trimCache(const Mix_Chunk* keep) {
    while (chunkBytes_ > kChunkBudget) {
        // The least recently played clip that no channel is playing.
        auto victim = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            if (it->second.chunk == keep) continue;
            bool inUse = false;
            // Both checks are needed: Mix_GetChunk still names a channel's last chunk after it has
            // finished.
            for (int ch = 0; ch < allocated_ && !inUse; ++ch)
                inUse = Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
            if (inUse) continue;
            if (victim == chunks_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        // Everything left is playing or is the chunk to keep, so the cache stays over budget for
        // now.
        if (victim == chunks_.end()) return;
        chunkBytes_ -= victim->second.chunk->alen;
        Mix_FreeChunk(victim->second.chunk);
        chunks_.erase(victim);
    }
}

void SdlMixerOutput::startNow(const AudioSource& src, const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel;
    // A source keeps the channel it has; otherwise a returned one is reused, and the mixer grows
    // only when none is free.
    if (auto it = channels_.find(&src); it != channels_.end()) {
        channel = it->second;
    } else if (!freeChannels_.empty()) {
        channel = freeChannels_.back();
        freeChannels_.pop_back();
        channels_[&src] = channel;
    } else {
        // Channels count from 0: with 3 allocated, the new one is number 3 and 4 are asked for. If
        // the mixer still has 3, the source gets no channel.
        channel = allocated_;
        allocated_ = Mix_AllocateChannels(allocated_ + 1);
        if (channel >= allocated_) {
            log("No free sound channel for " + clip.path);
            return;
        }
        channels_[&src] = channel;
    }
    Mix_HaltChannel(channel);
    // A reused channel keeps its former volume, so the new one is set before the first sample
    // plays.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        log("Sound " + clip.path + " did not start: " + Mix_GetError());
}

void SdlMixerOutput::play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) {
    switch (state()) {
        case State::Opening:
            // A later play of the same source replaces the one waiting.
            pending_[&src] = Pending{clip, loop, volume, system_.engine().time()};
            return;
        case State::Ready:
            poll();  // start what waited first, so this newer play wins on a shared source
            startNow(src, clip, loop, volume);
            return;
        case State::Failed:
            poll();
            return;
    }
}

void SdlMixerOutput::stop(const AudioSource& src) {
    // Otherwise a sound stopped while the device was opening would start once it is ready. Both
    // maps are keyed by the source's address and settle() follows it, so a source must be stopped
    // before it is destroyed.
    pending_.erase(&src);
    auto it = channels_.find(&src);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second);
    // Only here does a channel become free again; a clip that runs out leaves its source holding
    // the channel.
    freeChannels_.push_back(it->second);
    channels_.erase(it);
}

void SdlMixerOutput::setVolume(const AudioSource& src, float volume) {
    // A waiting play keeps the plain volume; mixVolume() is applied when it starts, so the mute
    // switch counts as it stands then.
    if (auto p = pending_.find(&src); p != pending_.end()) p->second.volume = volume;
    if (auto it = channels_.find(&src); it != channels_.end()) Mix_Volume(it->second, mixVolume(volume));
}

}  // namespace tw
