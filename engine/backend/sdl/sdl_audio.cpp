#include "engine/backend/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/log.hpp"

namespace tw {

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::open(const AudioSystem& system, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0);
    return std::unique_ptr<SdlMixerOutput>(new SdlMixerOutput(system));
}

SdlMixerOutput::SdlMixerOutput(const AudioSystem& system) : system_(system) {}

SdlMixerOutput::~SdlMixerOutput() {
    Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerOutput::mixVolume(float volume) const {
    if (system_.muted()) return 0;
    float v = std::clamp(volume, 0.f, 1.f);
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

Mix_Chunk* SdlMixerOutput::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
        if (!chunk) {
            log("Sound " + clip.path + " could not be decoded: " + Mix_GetError());
            return nullptr;
        }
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
            for (int ch = 0; ch < allocated_ && !inUse; ++ch)
                inUse = Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
            if (inUse) continue;
            if (victim == chunks_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        if (victim == chunks_.end()) return;
        chunkBytes_ -= victim->second.chunk->alen;
        Mix_FreeChunk(victim->second.chunk);
        chunks_.erase(victim);
    }
}

void SdlMixerOutput::play(const AudioSource& src, const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel;
    if (auto it = channels_.find(&src); it != channels_.end()) {
        channel = it->second;
    } else if (!freeChannels_.empty()) {
        channel = freeChannels_.back();
        freeChannels_.pop_back();
        channels_[&src] = channel;
    } else {
        channel = allocated_;
        allocated_ = Mix_AllocateChannels(allocated_ + 1);
        if (channel >= allocated_) {
            log("No free sound channel for " + clip.path);
            return;
        }
        channels_[&src] = channel;
    }
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) log("Sound " + clip.path + " did not start: " + Mix_GetError());
}

void SdlMixerOutput::stop(const AudioSource& src) {
    auto it = channels_.find(&src);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second);
    freeChannels_.push_back(it->second);
    channels_.erase(it);
}

void SdlMixerOutput::setVolume(const AudioSource& src, float volume) {
    if (auto it = channels_.find(&src); it != channels_.end()) Mix_Volume(it->second, mixVolume(volume));
}

}  // namespace tw
