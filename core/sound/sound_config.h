#pragma once
// One configured sound: alternative clips and whether their pitch is varied.
//
//   auto config = engine::Resources::LoadConfig<SoundConfig>("Sounds/Configs/popup_show");
//
// The JSON file names the clips by resource path:
//   {"audioClips": ["Sounds/popup_show"], "_randomizePitch": true}

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Rezuvoro::Managers::Sounds {

class SoundConfig {
  public:
    std::vector<engine::AudioClipPtr> audioClips;

    bool RandomizePitch() const { return randomizePitch_; }
    void SetRandomizePitch(bool on) { randomizePitch_ = on; }

    // The first clip, or null when there is none.
    engine::AudioClipPtr FirstClip() const {
        return audioClips.empty() ? nullptr : audioClips.front();
    }

  private:
    friend void from_json(const nlohmann::json& j, SoundConfig& config);
    bool randomizePitch_ = false;
};

// Clips that do not load are logged and left out.
void from_json(const nlohmann::json& j, SoundConfig& config);

}  // namespace Rezuvoro::Managers::Sounds
