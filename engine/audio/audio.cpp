/*
 * Tracks each sound being played as a voice tied to its AudioSource and moves its time forward in
 * Update until it ends or loops. Sources and the listener hold little playback state themselves:
 * they pass requests to the AudioSystem, which owns the voice list, the listener's volume and
 * pause state, and the play history. The backend is optional, and without one the voices are still
 * timed and recorded. Ending a voice takes two steps, clearing its clip and then erasing the
 * voices that have none, so between calls the list holds only voices with a clip.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The system, without adding one (stopping needs none).
AudioSystem* Existing() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

// ---------------- system ----------------

AudioSystem::AudioSystem() {
    RegisterAudioClipLoader();
}

// A negative backend_voice means that the backend has nothing to stop for that voice.
AudioSystem::~AudioSystem() {
    if (backend_)
        for (auto& v : voices_)
            if (v.backend_voice >= 0) backend_->Stop(v.backend_voice);
}

AudioSystem& AudioSystem::Get() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<AudioSystem>()) return *s;
    return *e.AddSystem<AudioSystem>();
}

// Voice numbers belong to the backend that issued them, so they are stopped there and reset before
// the swap. The voices themselves stay and keep their time, but are not started on the new
// backend.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (auto& v : voices_) {
        if (backend_ && v.backend_voice >= 0) backend_->Stop(v.backend_voice);
        v.backend_voice = -1;
    }
    backend_ = std::move(backend);
}

const std::vector<AudioPlayRecord>& AudioSystem::History() {
    return Get().history_;
}
void AudioSystem::ClearHistory() {
    Get().history_.clear();
}

// The factors multiply: source 0.5, scale 0.5 and listener 0.8 give 0.2. A muted source yields 0,
// yet its voices keep advancing.
float AudioSystem::VolumeOf(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (!s || s->mute()) return 0;
    return s->volume() * v.scale * listener_volume_;
}

// Only marks the voice as finished by clearing its clip, because callers may be iterating over
// voices_. They must erase the voices without a clip afterwards.
void AudioSystem::End(Voice& v) {
    if (backend_ && v.backend_voice >= 0) backend_->Stop(v.backend_voice);
    v.backend_voice = -1;
    v.clip = nullptr;
}

// Both `source` and `clip` must be non-null; Play and PlayOneShot check the clip first.
void AudioSystem::Start(AudioSource* source, const AudioClipPtr& clip, float scale, bool one_shot) {
    Voice v;
    v.source = source;
    v.clip = clip;
    v.scale = scale;
    v.one_shot = one_shot;
    if (backend_) {
        v.backend_voice =
            backend_->Play(clip, VolumeOf(v), source->pitch(), !one_shot && source->loop());
        // A sound started while the listener is paused must wait as well, until
        // SetListenerPaused(false) releases it.
        if (listener_paused_ && v.backend_voice >= 0) backend_->SetPaused(v.backend_voice, true);
    }
    voices_.push_back(std::move(v));
    // Records the source volume times the scale, leaving out mute and listener volume: 0.5 with
    // scale 0.5 is stored as 0.25.
    history_.push_back(
        {clip->name(), source->gameObject()->name(), source->volume() * scale, one_shot});
}

void AudioSystem::StopAll(const AudioSource* source) {
    for (auto& v : voices_)
        if (v.source == source) End(v);
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

// Ends just the main voice, unlike StopAll, which also ends the source's one-shots.
void AudioSystem::StopClip(const AudioSource* source) {
    if (Voice* v = MainVoice(source)) End(*v);
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

// Play stops the previous main voice before starting another, so a source has at most one. The
// pointer refers into voices_ and must not be kept across a call that adds or erases voices.
AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource* source) {
    for (auto& v : voices_)
        if (!v.one_shot && v.clip && v.source == source) return &v;
    return nullptr;
}

void AudioSystem::SetPaused(const AudioSource* source, bool paused) {
    for (auto& v : voices_) {
        if (v.source != source) continue;
        v.paused = paused;
        // The backend voice is paused while either the source or the listener is. Unpausing a
        // source under a paused listener only clears its own flag, and SetListenerPaused applies
        // the same rule from the other side.
        if (backend_ && v.backend_voice >= 0)
            backend_->SetPaused(v.backend_voice, paused || listener_paused_);
    }
}

// A null source means every voice.
void AudioSystem::RefreshVolumes(const AudioSource* source) {
    if (!backend_) return;
    for (auto& v : voices_)
        if ((!source || v.source == source) && v.backend_voice >= 0)
            backend_->SetVolume(v.backend_voice, VolumeOf(v));
}

void AudioSystem::SetListenerPaused(bool paused) {
    listener_paused_ = paused;
    if (!backend_) return;
    for (auto& v : voices_)
        if (v.backend_voice >= 0) backend_->SetPaused(v.backend_voice, paused || v.paused);
}

void AudioSystem::SetListenerVolume(float volume) {
    listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
    RefreshVolumes(nullptr);
}

void AudioSystem::Update() {
    if (listener_paused_) return;
    double dt = Time::unscaledDeltaTime();
    for (auto& v : voices_) {
        const AudioSource* s = v.source.get();
        // The source no longer exists, so nothing could stop this voice later.
        if (!s) {
            End(v);
            continue;
        }
        if (v.paused) continue;
        // Pitch scales the time: a step of 0.5 s at pitch 2 advances the voice by 1 s, and at
        // pitch 0 it stands still.
        v.time += dt * s->pitch();
        double length = v.clip->length();
        if (v.time < length) continue;
        if (v.one_shot || !s->loop()) {
            End(v);
        } else {
            // Keeps the overshoot so that the loop stays in step: 2.1 s in a 2 s clip continues at
            // 0.1 s. A zero length would make fmod return NaN, hence the check.
            v.time = length > 0 ? std::fmod(v.time, length) : 0;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

// ---------------- source ----------------

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (auto* s = Existing()) s->RefreshVolumes(this);
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(p, 0.0f, 3.0f);
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    if (auto* s = Existing()) s->RefreshVolumes(this);
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource : Play without a clip on " + name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource : can't play a disabled source on " + name());
        return;
    }
    AudioSystem& s = AudioSystem::Get();
    s.StopClip(this);  // one-shots carry on
    s.Start(this, clip_, 1, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volume_scale) {
    if (!clip) {
        Log::Warning("AudioSource : PlayOneShot without a clip on " + name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource : can't play a disabled source on " + name());
        return;
    }
    // The scale has no upper limit, so a scale of 2 on a source at 0.5 gives 1 before the listener
    // volume.
    AudioSystem::Get().Start(this, clip, std::max(0.0f, volume_scale), true);
}

void AudioSource::Stop() {
    if (auto* s = Existing()) s->StopAll(this);
}

void AudioSource::Pause() {
    if (auto* s = Existing()) s->SetPaused(this, true);
}

void AudioSource::UnPause() {
    if (auto* s = Existing()) s->SetPaused(this, false);
}

// One-shots do not count, and a paused listener does not change the answer; only the source's own
// pause does.
bool AudioSource::isPlaying() const {
    auto* s = Existing();
    const AudioSystem::Voice* v = s ? s->MainVoice(this) : nullptr;
    return v && !v->paused;
}

float AudioSource::time() const {
    auto* s = Existing();
    const AudioSystem::Voice* v = s ? s->MainVoice(this) : nullptr;
    return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    auto* s = Existing();
    if (AudioSystem::Voice* v = s ? s->MainVoice(this) : nullptr)
        v->time =
            std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v->clip->length()));
}

void AudioSource::OnEnable() {
    if (play_on_awake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // Stop also ends the one-shots, so a disabled source falls silent altogether.
    Stop();
}

// ---------------- listener ----------------

bool AudioListener::pause() {
    // With no current engine the getters give neutral values, unpaused and full volume, and the
    // setters do nothing.
    return Engine::HasCurrent() && AudioSystem::Get().listenerPaused();
}
void AudioListener::SetPause(bool paused) {
    if (Engine::HasCurrent()) AudioSystem::Get().SetListenerPaused(paused);
}
float AudioListener::volume() {
    return Engine::HasCurrent() ? AudioSystem::Get().listenerVolume() : 1.0f;
}
void AudioListener::SetVolume(float volume) {
    if (Engine::HasCurrent()) AudioSystem::Get().SetListenerVolume(volume);
}

void AudioListener::OnEnable() {
    int& n = AudioSystem::Get().listenerCount();
    if (++n > 1)
        Log::Warning(Format(
            "AudioListener : there are {0} audio listeners in the scene; there should be one", n));
}

void AudioListener::OnDisable() {
    // Uses Existing, so that disabling a listener does not add a new audio system just to count
    // down.
    if (auto* s = Existing()) --s->listenerCount();
}

}  // namespace engine
