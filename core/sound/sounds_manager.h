#pragma once
// The one player of sound effects and background music.
//
// Add it once to a scene object (later copies remove themselves) and reach it through
// SoundsManager::Instance(). Effects play on a pool of sources that grows on the manager's own
// object up to maxSoundSources; music plays on musicSource. The sound and music switches are
// stored as 1 or 0 under "Zub_soundEnabled" and "Zub_musicEnabled" and read at Start (a missing
// key reads as on). Main thread only.

#include <optional>
#include <unordered_set>
#include <vector>

#include "core/events/singleton_stagelet.h"
#include "core/sound/sound_config.h"
#include "core/utils/data_records.h"
#include "engine/audio/audio.h"

namespace Rezuvoro::Managers::Sounds {

using Kestrova::Runtime::Data::FloatRange;

class SoundsManager : public Kestrova::Runtime::Singletons::SingletonStagelet<SoundsManager> {
  public:
    static constexpr const char* k_soundEnabled = "Zub_soundEnabled";
    static constexpr const char* k_musicEnabled = "Zub_musicEnabled";

    // Set by the scene builder. The pool may be pre-filled; sources added to it stay for the run.
    std::vector<engine::Ref<engine::AudioSource>> effectsSources;
    engine::Ref<engine::AudioSource> musicSource;
    // Pitch range of randomised effects without a range of their own.
    FloatRange pitchRange{0.95f, 1.05f};
    int maxSoundSources = 10;
    // Seconds during which a clip asked with discarding plays at most once.
    float identicalSoundsDiscardPeriod = 0.1f;

    bool SoundEnabled() const { return soundEnabled_; }
    bool MusicEnabled() const { return musicEnabled_; }
    bool MusicIsMuted() const;
    // Both store the switch and flush the preference store; switching music pauses or resumes it.
    void SetSoundEnabled(bool soundEnabled);
    void SetMusicEnabled(bool musicEnabled);

    // Plays on a free pool source at pitch 1, or a random pitch in the range (customPitchRange,
    // else pitchRange). A full pool cuts off source 0 for an important sound and drops any other.
    void PlaySoundEffect(const engine::AudioClipPtr& clip, bool randomizePitch,
                         bool isImportantSound, bool discardSameSoundsInOneFrame,
                         std::optional<FloatRange> customPitchRange = std::nullopt);
    // One clip as an important sound with the config's pitch flag; several: one at random.
    void PlaySoundEffect(const SoundConfig* soundConfig);
    void PlayRandomSoundEffect(const std::vector<engine::AudioClipPtr>& clips, bool randomizePitch,
                               bool isImportantSound, bool discardSameSoundsInOneFrame,
                               std::optional<FloatRange> customPitchRange = std::nullopt);

    // Keeps a clip that already plays; with music off only sets the clip for a later resume.
    void PlayMusic(const engine::AudioClipPtr& clip);
    void PlayMusic(const SoundConfig* soundConfig);
    void StopMusic();
    // Only when the source plays the config's first clip.
    void StopMusic(const SoundConfig* soundConfig);
    void PauseMusic();
    // Continues a paused track, or starts the source's clip; only while music is on.
    void ResumeMusic();
    // A random clip, leaving out the one last started when asked; nothing when none is left.
    void PlayRandomMusic(const std::vector<engine::AudioClipPtr>& clips,
                         bool excludeLastPlayedClip);
    void MuteMusic(bool mute);
    engine::AudioSource* GetMusicSource() const { return musicSource.get(); }
    // A source for an effect by the pool rule, or null.
    engine::AudioSource* GetSoundEffectsSource(bool isImportantSound);

    void Start() override;
    void LateUpdate() override;

  protected:
    void OnSingletonAwake() override;

  private:
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    std::unordered_set<const engine::AudioClip*> currentRestrictedSounds_;
    float soundsDiscardPeriodCount_ = 0;
    engine::AudioClipPtr lastPlayedClip_;
};

}  // namespace Rezuvoro::Managers::Sounds
