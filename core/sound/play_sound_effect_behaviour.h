#pragma once
// Plays a configured sound at a point of an animation state's normalized time.
//
// The engine has no animation state machine, so whatever runs the state calls OnStateUpdate
// once a frame with the state's normalized time and OnStateExit when the state ends. The clip
// plays each time the (wrapped) time crosses `time` upwards, and again after a new entry.

#include <memory>

#include "core/sound/sound_config.h"
#include "core/utils/data_records.h"

namespace Rezuvoro::Managers::Sounds {

class PlaySoundEffectBehaviour {
  public:
    // Set by the scene builder.
    float time = 0.5f;
    // When above zero the normalized time is taken modulo this, so a looping state repeats the
    // clip.
    float modulus = 0;
    std::shared_ptr<SoundConfig> soundEffectConfig;
    bool randomizePitch = false;
    Kestrova::Runtime::Data::FloatRange pitchRange{0.95f, 1.05f};
    bool isImportantSound = true;
    bool discardSameSoundsInOneFrame = false;

    void OnStateUpdate(float normalizedTime);
    void OnStateExit() { previousTime_ = -1; }

    float previousTime() const { return previousTime_; }

  private:
    float previousTime_ = -1;
};

}  // namespace Rezuvoro::Managers::Sounds
