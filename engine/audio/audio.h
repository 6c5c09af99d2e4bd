#pragma once
// Sound sources and the listener. Headless they are silent but keep time: a sound ends once its
// clip's length has played (faster with a higher pitch) unless it loops. Time runs unscaled, and
// stops while the listener is paused. A window installs an AudioBackend to make them heard.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

// Plays sounds for real. Voice ids are the backend's own; calls on a voice that already ended
// must be harmless.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // -1 when the sound can't play.
    virtual int Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

class AudioSource : public Component {
  public:
    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float v);  // 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // 0..3
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    bool mute() const { return mute_; }
    void SetMute(bool on);
    // Plays the clip when the source is enabled.
    bool playOnAwake() const { return play_on_awake_; }
    void SetPlayOnAwake(bool on) { play_on_awake_ = on; }

    // The clip from the start (again, when it was playing).
    void Play();
    // Another sound over whatever plays; Stop ends it too.
    void PlayOneShot(const AudioClipPtr& clip, float volume_scale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // Whether the clip (not a one-shot) plays; it still does while the listener is paused, and
    // doesn't once paused here, stopped or ended.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool play_on_awake_ = true;
};

// The ears of the scene; one is expected. Pause and volume apply to every sound.
class AudioListener : public Component {
  public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);  // 0..1

    void OnEnable() override;
    void OnDisable() override;
};

// A sound that was started, for tests and diagnostics.
struct AudioPlayRecord {
    std::string clip;
    std::string source;  // the source's object
    float volume = 1;    // the source's volume times the one-shot scale
    bool oneShot = false;
    bool operator==(const AudioPlayRecord&) const = default;
};

// Keeps the sounds' time in the Update phase; added on first use (Get()).
class AudioSystem : public EngineSystem {
  public:
    AudioSystem();  // registers the AudioClip loader
    ~AudioSystem() override;
    static AudioSystem& Get();

    // Replaces the backend; sounds already playing stay silent.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    static const std::vector<AudioPlayRecord>& History();
    static void ClearHistory();

    void Update() override;

    // ---- used by sources and the listener ----
    struct Voice {
        Ref<AudioSource> source;
        AudioClipPtr clip;
        float scale = 1;  // one-shot volume scale
        bool one_shot = false;
        bool paused = false;
        double time = 0;
        int backend_voice = -1;
    };
    void Start(AudioSource* source, const AudioClipPtr& clip, float scale, bool one_shot);
    void StopAll(const AudioSource* source);
    void StopClip(const AudioSource* source);  // not the one-shots
    Voice* MainVoice(const AudioSource* source);
    void SetPaused(const AudioSource* source, bool paused);
    void RefreshVolumes(const AudioSource* source);  // null: every source
    bool listenerPaused() const { return listener_paused_; }
    void SetListenerPaused(bool paused);
    float listenerVolume() const { return listener_volume_; }
    void SetListenerVolume(float volume);
    int& listenerCount() { return listeners_; }

  private:
    float VolumeOf(const Voice& v) const;
    void End(Voice& v);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<AudioPlayRecord> history_;
    bool listener_paused_ = false;
    float listener_volume_ = 1;
    int listeners_ = 0;
};

}  // namespace engine
