/*
 * Plays sounds through the core sound manager after setting the volume on those of its audio
 * sources that hold the clip. An effect record is unpacked into PlaySoundEffect, which adjusts the
 * volume, may drop a clip that is still playing, and otherwise hands it to the manager. Music
 * takes the same volume step but leaves the rest to the manager. The mute component works apart
 * from this, on the sources of its own object.
 */
#include "shell/ui/sound_components.h"

namespace Shell {

using namespace engine;

namespace {

// Sets the volume of the manager's sources that hold the clip; true when one of them plays.
bool VolumeOfSourcesWith(SoundsManager* soundsManager, const AudioClipPtr& clip, float volume) {
    // The loop does not stop at the first playing source, since every source with the clip has to
    // get the volume.
    bool playing = false;
    for (AudioSource* source : soundsManager->gameObject()->GetComponents<AudioSource>()) {
        if (source->clip() != clip) continue;
        source->SetVolume(volume);
        playing = playing || source->isPlaying();
    }
    return playing;
}

}  // namespace

void SoundManagerExtension::PlaySoundEffect(SoundsManager* soundsManager, const AudioClipPtr& clip,
                                            bool randomizePitch, float volume, bool isImportantSound,
                                            bool discardSameSoundsInOneFrame,
                                            std::optional<Kestrova::Runtime::Data::FloatRange> customPitchRange) {
    if (!soundsManager || !clip) return;
    const bool playing = VolumeOfSourcesWith(soundsManager, clip, volume);
    // Tested after the volume was set, so a discarded request still changes the volume of the
    // sound that is playing: a repeat at 0.5 starts nothing but brings the running one to 0.5.
    if (discardSameSoundsInOneFrame && playing) return;
    soundsManager->PlaySoundEffect(clip, randomizePitch, isImportantSound, discardSameSoundsInOneFrame,
                                   customPitchRange);
}

void SoundManagerExtension::PlayImproveSoundEffect(SoundsManager* soundsManager,
                                                   const ImprovedSoundConfig* improvedSoundConfig,
                                                   bool isImportantSound, bool discardSameSoundsInOneFrame,
                                                   std::optional<Kestrova::Runtime::Data::FloatRange> customPitchRange) {
    if (!soundsManager || !improvedSoundConfig) return;
    // A record without a clip needs no check here, as PlaySoundEffect returns on a null clip.
    PlaySoundEffect(soundsManager, improvedSoundConfig->FirstClip(), improvedSoundConfig->RandomizePitch(),
                    improvedSoundConfig->volume, isImportantSound, discardSameSoundsInOneFrame, customPitchRange);
}

void SoundManagerExtension::PlayImproveMusic(SoundsManager* soundsManager,
                                             const ImprovedSoundConfig* improvedSoundConfig) {
    if (!soundsManager || !improvedSoundConfig) return;
    AudioClipPtr clip = improvedSoundConfig->FirstClip();
    // Music goes straight to the manager and not through PlaySoundEffect, so the null clip is
    // caught here.
    if (!clip) return;
    VolumeOfSourcesWith(soundsManager, clip, improvedSoundConfig->volume);
    soundsManager->PlayMusic(clip);
}

void SoundEventsHandler::PlaySoundEffectWitDiscardSoundsInOneFrame(const ImprovedSoundConfig* soundConfig) {
    // Passed as not important and with discarding on; a null manager or record is ignored further
    // down.
    SoundManagerExtension::PlayImproveSoundEffect(SoundsManager::Instance(), soundConfig, false, true);
}

void SoundsMuteController::Awake() {
    // The list is taken once, so sources added to the object after Awake are not muted.
    for (AudioSource* source : gameObject()->GetComponents<AudioSource>()) audioSources.emplace_back(source);
}

void SoundsMuteController::OnApplicationPause(bool paused) {
    for (auto& source : audioSources)
        if (source) source->SetMute(paused);
}

}  // namespace Shell
