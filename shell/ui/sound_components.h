#pragma once
// The shell's sounds with a volume each, over the core sound manager.
//
//   SoundManagerExtension::PlayImproveSoundEffect(SoundsManager::Instance(), config, true, false);
//
// The volume goes to the manager's sources that already hold the clip; with discarding, a clip
// still playing on one of them is not started again.

#include <optional>
#include <vector>

#include "core/sound/sounds_manager.h"
#include "shell/core/app_config.h"

namespace Shell {

using Rezuvoro::Managers::Sounds::SoundsManager;

class SoundManagerExtension {
public:
    static void PlaySoundEffect(SoundsManager* soundsManager, const engine::AudioClipPtr& clip, bool randomizePitch,
                                float volume, bool isImportantSound, bool discardSameSoundsInOneFrame,
                                std::optional<Kestrova::Runtime::Data::FloatRange> customPitchRange = std::nullopt);
    // The record's first clip at the record's volume.
    static void PlayImproveSoundEffect(SoundsManager* soundsManager, const ImprovedSoundConfig* improvedSoundConfig,
                                       bool isImportantSound, bool discardSameSoundsInOneFrame,
                                       std::optional<Kestrova::Runtime::Data::FloatRange> customPitchRange = std::nullopt);
    // The record's first clip as music; a clip already playing goes on.
    static void PlayImproveMusic(SoundsManager* soundsManager, const ImprovedSoundConfig* improvedSoundConfig);
};

// For buttons to bind: a sound that plays at most once at a time.
class SoundEventsHandler : public engine::Component {
public:
    void PlaySoundEffectWitDiscardSoundsInOneFrame(const ImprovedSoundConfig* soundConfig);
};

// Mutes the audio sources of its own object while the app is paused.
class SoundsMuteController : public engine::Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
};

}  // namespace Shell
