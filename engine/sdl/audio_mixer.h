#pragma once
// Plays the engine's sounds through SDL2_mixer. The window opens it and hands it over:
//
//   if (auto mixer = MixerAudioBackend::Open()) AudioSystem::Get().SetBackend(std::move(mixer));
//
// Every sound, music included, plays on one of a fixed number of mixing channels; when all are
// busy the oldest sound gives way. Clips are decoded from their file on first play. Pitch is not
// applied (the mixer has no resampling per channel); the audio system still times sounds by it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
  public:
    // Opens the default device (44.1 kHz stereo); null, logged, when there is none.
    static std::unique_ptr<MixerAudioBackend> Open(int channels = 16);
    ~MixerAudioBackend() override;

    int Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;

    int channels() const { return static_cast<int>(owner_.size()); }

  private:
    explicit MixerAudioBackend(int channels);
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void DropUnusedChunks();
    // The channel still playing `voice`, or -1.
    int ChannelOf(int voice) const;

    struct Loaded {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, Loaded> chunks_;
    std::vector<int> owner_;  // voice per channel, -1 when none
    int next_voice_ = 0;
};

}  // namespace engine
