/*
 * Passes the configured clips to the running SoundsManager, directly for one clip and as a random
 * pick for several; a missing config or manager ends in a log line, and an empty clip list in
 * silence.
 */
#include "core/sound/sound_effect_player.h"

#include "core/sound/sounds_manager.h"

namespace Rezuvoro::Managers::Sounds {

void SoundEffectPlayer::Start() {
    if (playOnStart) PlayEffect();
}

void SoundEffectPlayer::PlayEffect() {
    if (!soundEffectConfig) {
        engine::Log::Info("Missing sound effect config file");
        return;
    }
    const auto& clips = soundEffectConfig->audioClips;
    // Both branches below need at least one clip: front() on an empty vector is undefined.
    if (clips.empty()) return;
    SoundsManager* manager = SoundsManager::Instance();
    if (!manager) {
        engine::Log::Warning(
            "SoundEffectPlayer : No SoundsManager is running; add one to the first scene");
        return;
    }
    if (clips.size() > 1) {
        manager->PlayRandomSoundEffect(clips, randomizePitch, isImportantSound,
                                       discardSameSoundsInOneFrame, pitchRange);
    } else {
        manager->PlaySoundEffect(clips.front(), randomizePitch, isImportantSound,
                                 discardSameSoundsInOneFrame, pitchRange);
    }
}

}  // namespace Rezuvoro::Managers::Sounds
