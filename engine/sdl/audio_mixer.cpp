/*
 * Decodes each clip into a mixer chunk on first play and plays it on a mixing channel. Play hands
 * out a voice number and notes it in owner_ at the channel's index; the other calls go back from
 * voice to channel through ChannelOf and do nothing when no channel holds that voice. Cached
 * chunks are dropped when a new clip has to be loaded and their own clip is gone.
 */
#include "engine/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
int MixerVolume(float volume) {
    // The clamp also keeps out negative values, which Mix_Volume takes as a query instead of a
    // setting. With a maximum of 128, 0.5 gives 64 and 1.7 gives 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("MixerAudioBackend : no audio device: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("MixerAudioBackend : can't open audio: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // At least one channel is asked for, since allocating 0 would leave the mixer with none.
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::max(1, channels)));
}

// owner_ takes the count the mixer reports, so each index into it is a real channel.
MixerAudioBackend::MixerAudioBackend(int channels)
    : owner_(static_cast<size_t>(Mix_AllocateChannels(channels)), -1) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, loaded] : chunks_) Mix_FreeChunk(loaded.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::DropUnusedChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        // A channel may still be reading the chunk's samples, so it is halted before they are
        // freed.
        for (int ch = 0; ch < channels(); ++ch)
            if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
    }
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    // The key is a bare address that a new clip can reuse after the old one dies; the expired
    // check rejects such an entry, and DropUnusedChunks then removes it.
    if (it != chunks_.end() && !it->second.clip.expired()) return it->second.chunk;
    DropUnusedChunks();
    if (clip->file().empty()) return nullptr;  // made in code: nothing to hear
    Mix_Chunk* chunk = Mix_LoadWAV(clip->file().string().c_str());
    if (!chunk) {
        Log::Error("MixerAudioBackend : can't decode " + clip->file().string() + ": " +
                   Mix_GetError());
        return nullptr;
    }
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    if (voice < 0) return -1;
    for (int ch = 0; ch < channels(); ++ch)
        if (owner_[static_cast<size_t>(ch)] == voice) return ch;
    return -1;
}

int MixerAudioBackend::Play(const AudioClipPtr& clip, float volume, float, bool loop) {
    if (!clip) return -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    int ch = -1;
    // A paused channel still counts as playing, so it is not taken as free here.
    for (int i = 0; i < channels() && ch < 0; ++i)
        if (!Mix_Playing(i)) ch = i;
    if (ch < 0) ch = Mix_GroupOldest(-1);
    if (ch < 0) {
        Log::Warning("MixerAudioBackend : no channel for " + clip->name());
        return -1;
    }
    Mix_HaltChannel(ch);
    Mix_Volume(ch, MixerVolume(volume));  // before it starts, so there is no loud first buffer
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("MixerAudioBackend : can't play " + clip->name() + ": " + Mix_GetError());
        owner_[static_cast<size_t>(ch)] = -1;
        return -1;
    }
    // If voice 5 held channel 2 and voice 21 replaces it, ChannelOf(5) returns -1, and a late
    // Stop(5) leaves the new sound alone.
    int voice = next_voice_++;
    if (next_voice_ < 0) next_voice_ = 0;
    owner_[static_cast<size_t>(ch)] = voice;
    return voice;
}

void MixerAudioBackend::Stop(int voice) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = -1;
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused) {
        Mix_Pause(ch);
    } else {
        Mix_Resume(ch);
    }
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixerVolume(volume));
}

}  // namespace engine
