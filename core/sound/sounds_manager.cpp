/*
 * Keeps effects and music on separate paths. Effect requests in every form end in the single-clip
 * PlaySoundEffect, which applies the sound switch and the discard set, takes a source from the
 * pool and starts the clip there; LateUpdate empties the discard set as time passes. Music lives
 * on one source whose clip serves as the memory of what to play: PlayMusic sets it even while
 * music is off, so that ResumeMusic can start it once the switch is turned on.
 */
#include "core/sound/sounds_manager.h"

#include <algorithm>

#include "core/persistence/player_prefs_helper.h"
#include "engine/platform/prefs.h"

namespace Rezuvoro::Managers::Sounds {

using Kestrova::Runtime::Utils::PlayerPrefsHelper;

namespace {

// A paused source continues; any other starts its clip from the beginning.
void PlayOrContinue(engine::AudioSource* source) {
    // The order matters: after UnPause a paused source reports that it is playing, so Play, which
    // would rewind it, is skipped.
    source->UnPause();
    if (!source->isPlaying()) source->Play();
}

}  // namespace

void SoundsManager::OnSingletonAwake() {
    if (!musicSource)
        engine::Log::Warning("SoundsManager : No music source is set; music stays silent");
}

void SoundsManager::Start() {
    // Until this runs both switches hold their initial true, whatever the store contains.
    soundEnabled_ = PlayerPrefsHelper::GetBool(k_soundEnabled, true);
    musicEnabled_ = PlayerPrefsHelper::GetBool(k_musicEnabled, true);
}

void SoundsManager::LateUpdate() {
    // Unscaled, so the window also ends while the game is paused.
    soundsDiscardPeriodCount_ += engine::Time::unscaledDeltaTime();
    // One window serves all clips and is not started by a play, so a clip entered late in it may
    // be accepted again soon after. With 0.1 s and frames of 0.04 s the count goes 0.04, 0.08,
    // 0.12 and the set is cleared in the third frame. A period of 0 clears it every frame, which
    // leaves discarding within one frame.
    if (identicalSoundsDiscardPeriod <= soundsDiscardPeriodCount_) {
        soundsDiscardPeriodCount_ = 0;
        currentRestrictedSounds_.clear();
    }
}

bool SoundsManager::MusicIsMuted() const {
    return musicSource && musicSource->mute();
}

void SoundsManager::SetSoundEnabled(bool soundEnabled) {
    // Affects later requests; effects already sounding play to their end.
    soundEnabled_ = soundEnabled;
    PlayerPrefsHelper::SetBool(k_soundEnabled, soundEnabled);
    engine::PlayerPrefs::Save();
}

void SoundsManager::SetMusicEnabled(bool musicEnabled) {
    musicEnabled_ = musicEnabled;
    PlayerPrefsHelper::SetBool(k_musicEnabled, musicEnabled);
    engine::PlayerPrefs::Save();
    if (musicEnabled_) {
        // ResumeMusic returns while musicEnabled_ is false, so the field has to be set before this
        // call.
        ResumeMusic();
    } else {
        PauseMusic();
    }
}

void SoundsManager::PlaySoundEffect(const engine::AudioClipPtr& clip, bool randomizePitch,
                                    bool isImportantSound, bool discardSameSoundsInOneFrame,
                                    std::optional<FloatRange> customPitchRange) {
    if (!soundEnabled_ || !clip) return;
    // insert reports false for a clip already in the set, which makes the test and the entry one
    // step. The entry comes before the search for a source, so a clip dropped for want of one
    // still counts for this window. Calls without discarding neither consult nor fill the set.
    if (discardSameSoundsInOneFrame && !currentRestrictedSounds_.insert(clip.get()).second) return;
    engine::AudioSource* source = GetSoundEffectsSource(isImportantSound);
    if (!source) return;
    float pitch = 1.0f;
    if (randomizePitch) {
        FloatRange range = customPitchRange.value_or(pitchRange);
        pitch = engine::Random::Range(range.min, range.max);
    }
    // Set on every play, because a pooled source still has the pitch of its previous effect.
    source->SetPitch(pitch);
    source->SetClip(clip);
    source->Play();
}

void SoundsManager::PlaySoundEffect(const SoundConfig* soundConfig) {
    if (!soundConfig || soundConfig->audioClips.empty()) return;
    // Both branches pass false for discarding and no pitch range, so effects played from a config
    // may overlap themselves and use the manager's pitchRange.
    if (soundConfig->audioClips.size() == 1) {
        PlaySoundEffect(soundConfig->audioClips.front(), soundConfig->RandomizePitch(), true,
                        false);
    } else {
        PlayRandomSoundEffect(soundConfig->audioClips, soundConfig->RandomizePitch(), true, false);
    }
}

void SoundsManager::PlayRandomSoundEffect(const std::vector<engine::AudioClipPtr>& clips,
                                          bool randomizePitch, bool isImportantSound,
                                          bool discardSameSoundsInOneFrame,
                                          std::optional<FloatRange> customPitchRange) {
    if (!soundEnabled_ || clips.empty()) return;
    // Relies on the integer Range leaving out its upper end: three clips give index 0, 1 or 2. A
    // null entry can be picked, and PlaySoundEffect then drops it.
    const auto& clip = clips[engine::Random::Range(0, static_cast<int>(clips.size()))];
    PlaySoundEffect(clip, randomizePitch, isImportantSound, discardSameSoundsInOneFrame,
                    customPitchRange);
}

engine::AudioSource* SoundsManager::GetSoundEffectsSource(bool isImportantSound) {
    // References to destroyed sources turn null; they must go before the loop below dereferences
    // each entry, and so that they don't count towards maxSoundSources.
    std::erase_if(effectsSources, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
    for (auto& source : effectsSources)
        if (!source->isPlaying()) return source.get();
    if (static_cast<int>(effectsSources.size()) < maxSoundSources) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        effectsSources.emplace_back(source);
        return source;
    }
    // The caller then replaces the clip on source 0, which ends the effect playing there. The
    // empty test matters when maxSoundSources is 0 and nothing was pre-filled.
    if (isImportantSound && !effectsSources.empty()) return effectsSources.front().get();
    return nullptr;
}

// A track that is paused on the same clip passes both branches without a Stop, so it continues
// from where it was paused.
void SoundsManager::PlayMusic(const engine::AudioClipPtr& clip) {
    engine::AudioSource* source = musicSource.get();
    if (!source) return;
    if (source->isPlaying()) {
        if (musicEnabled_ && source->clip() == clip) return;
        source->Stop();
    } else if (source->clip() != clip) {
        source->Stop();  // a paused track must not resume in place of the new clip
    }
    source->SetClip(clip);
    // A null clip ends here with the old track stopped and the source left without a clip.
    if (!musicEnabled_ || !clip) return;
    PlayOrContinue(source);
    // Recorded only when the clip is really started here, so one merely set while music is off is
    // not excluded by PlayRandomMusic.
    lastPlayedClip_ = clip;
}

void SoundsManager::PlayMusic(const SoundConfig* soundConfig) {
    if (!soundConfig || soundConfig->audioClips.empty()) return;
    PlayMusic(soundConfig->audioClips.front());
}

void SoundsManager::StopMusic() {
    // The clip stays on the source, so a later ResumeMusic can start it again.
    if (musicSource && musicSource->isPlaying()) musicSource->Stop();
}

void SoundsManager::StopMusic(const SoundConfig* soundConfig) {
    if (!soundConfig || soundConfig->audioClips.empty() || !musicSource) return;
    if (musicSource->isPlaying() && musicSource->clip() == soundConfig->audioClips.front())
        musicSource->Stop();
}

void SoundsManager::PauseMusic() {
    if (musicSource && musicSource->clip()) musicSource->Pause();
}

void SoundsManager::ResumeMusic() {
    engine::AudioSource* source = musicSource.get();
    if (!musicEnabled_ || !source || !source->clip()) return;
    PlayOrContinue(source);
}

void SoundsManager::PlayRandomMusic(const std::vector<engine::AudioClipPtr>& clips,
                                    bool excludeLastPlayedClip) {
    std::vector<engine::AudioClipPtr> candidates = clips;
    // Removes every copy of the last clip: A, B, A with A last leaves B. If nothing is left, the
    // music that is playing goes on untouched.
    if (excludeLastPlayedClip && lastPlayedClip_) std::erase(candidates, lastPlayedClip_);
    if (candidates.empty()) return;
    PlayMusic(candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))]);
}

void SoundsManager::MuteMusic(bool mute) {
    if (musicSource) musicSource->SetMute(mute);
}

}  // namespace Rezuvoro::Managers::Sounds
