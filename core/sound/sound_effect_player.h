#pragma once
// Plays one configured sound through the SoundsManager, on demand or at its start. Its own
// pitch settings apply; the config's pitch flag is not used.

#include <memory>

#include "core/sound/sound_config.h"
#include "core/utils/data_records.h"
#include "engine/core/engine.h"

namespace Rezuvoro::Managers::Sounds {

class SoundEffectPlayer : public engine::Component {
  public:
    // Set by the scene builder.
    std::shared_ptr<SoundConfig> soundEffectConfig;
    bool randomizePitch = false;
    bool playOnStart = false;
    Kestrova::Runtime::Data::FloatRange pitchRange{0.95f, 1.05f};
    bool isImportantSound = true;
    bool discardSameSoundsInOneFrame = false;

    // One clip, or one of several at random.
    void PlayEffect();

    void Start() override;
};

}  // namespace Rezuvoro::Managers::Sounds
