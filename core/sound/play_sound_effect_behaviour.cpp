/*
 * Fires a sound when an animation state's time passes a set point, by comparing each frame's time
 * with the one before.
 */
#include "core/sound/play_sound_effect_behaviour.h"

#include "core/sound/sounds_manager.h"
#include "core/utils/platform_semantics.h"

namespace Rezuvoro::Managers::Sounds {

void PlaySoundEffectBehaviour::OnStateUpdate(float normalizedTime) {
    float t = modulus > 0 ? Kestrova::Modulo(normalizedTime, modulus) : normalizedTime;
    // With time 0.5, going from 0.4 to 0.6 plays, and 0.6 to 0.9 does not. The starting value -1
    // lets even a time of 0 play on the first update.
    if (time <= t && time > previousTime_) {
        if (!soundEffectConfig) {
            engine::Log::Error(
                "PlaySoundEffectBehaviour : No sound config is set; set the sound to play");
        } else if (SoundsManager* manager = SoundsManager::Instance()) {
            manager->PlaySoundEffect(soundEffectConfig->FirstClip(), randomizePitch,
                                     isImportantSound, discardSameSoundsInOneFrame, pitchRange);
        }
    }
    previousTime_ = t;
}

}  // namespace Rezuvoro::Managers::Sounds
