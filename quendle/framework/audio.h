#pragma once
// The family's sound cues and sound switches. The family plays no sound itself: AudioManager fires
// a bool channel per cue, and listeners in the shell's game screen play the sounds under the
// shell's own switches.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/events/game_event.h"
#include "engine/core/engine.h"
#include "quendle/framework/singletons.h"

namespace engine {
class Button;
}  // namespace engine

namespace GameScripts {

using Kestrova::Runtime::Managers::Events::BoolGameEvent;

// Channel keys of the cues (engine::Resources::Shared<BoolGameEvent>).
inline constexpr const char* kQuendleTapSoundKey = "Events/Quendle/TapSoundEvent";
inline constexpr const char* kQuendleUnTapSoundKey = "Events/Quendle/UnTapSoundEvent";
inline constexpr const char* kQuendleTadamSoundKey = "Events/Quendle/TadamSoundEvent";
inline constexpr const char* kQuendleWooshSoundKey = "Events/Quendle/WooshSoundEvent";
inline constexpr const char* kQuendleTickSoundKey = "Events/Quendle/TickSoundEvent";
inline constexpr const char* kQuendlePercentTickSoundKey = "Events/Quendle/PercentTickSoundEvent";
inline constexpr const char* kQuendleProgressSoundKey = "Events/Quendle/ProgressSoundEvent";

// Each cue fires its channel with true when the channel is set; volume and number never reach it.
class AudioManager : public UtilityScripts::Singletons::SingletonStagelet<AudioManager> {
public:
    // Editor-set; each may be empty.
    std::shared_ptr<BoolGameEvent> _tapSoundEvent;
    std::shared_ptr<BoolGameEvent> _untapSoundEvent;
    std::shared_ptr<BoolGameEvent> _tadamSoundEvent;
    std::shared_ptr<BoolGameEvent> _wooshSoundEvent;
    std::shared_ptr<BoolGameEvent> _tickSoundEvent;
    std::shared_ptr<BoolGameEvent> _percentTickSoundEvent;
    std::shared_ptr<BoolGameEvent> _progressSoundEvent;

    void PlayTapSound() { Fire(_tapSoundEvent); }
    void PlayUnTapSound() { Fire(_untapSoundEvent); }
    void PlayTadamSound(float /*volume*/) { Fire(_tadamSoundEvent); }
    void PlayWooshSound() { Fire(_wooshSoundEvent); }
    void PlayTickSound(float /*volume*/) { Fire(_tickSoundEvent); }
    void PlayPercentTickSound(float /*volume*/) { Fire(_percentTickSoundEvent); }
    void PlayProgressSound(int /*num*/, float /*volume*/) { Fire(_progressSoundEvent); }

    // The same cues, or nothing while no manager exists.
    static void TapSound();
    static void UnTapSound();

    // Sets every channel to its shared key above.
    void UseSharedChannels();

private:
    static void Fire(const std::shared_ptr<BoolGameEvent>& channel) {
        if (channel) channel->FireEvent(true);
    }
};

// Clip names of the family's sounds; nothing reads them.
struct AudioSO {
    std::string tap, tadam, breakSound, tick, percentTick, woosh;
    std::vector<std::string> progresses, backgroundMusic;
};
void from_json(const nlohmann::json& j, AudioSO& audio);

// Gives every button of every loaded scene exactly one tap-sound listener after each scene load.
// One subscriber serves the run: a later copy destroys itself at creation without registering,
// even when several are created in the same frame.
class AudioBtnSubscriber : public engine::Component {
public:
    static AudioBtnSubscriber* Instance() { return s_instance.get(); }

    void Awake() override;
    void OnDestroy() override;

    // Binds the tap listener on every button of the loaded scenes.
    void OnSceneLoaded();
    const std::vector<engine::Ref<engine::Button>>& buttons() const { return _buttons; }
    bool registered() const { return _loadedToken != 0; }

    // Buttons that currently carry the family's tap listener (for tests).
    static int BoundButtonCount();

private:
    std::vector<engine::Ref<engine::Button>> _buttons;
    int _loadedToken = 0;
    static inline engine::Ref<AudioBtnSubscriber> s_instance;
};

// The settings panel's two switches as stored; the toggles change only the view.
class SettingsPanel : public engine::Component {
public:
    // Editor-set.
    engine::Ref<engine::Button> _toggleMusicButton;
    engine::Ref<engine::Button> _toggleSoundButton;
    engine::Ref<engine::Button> _writeToUs;
    engine::Ref<engine::Button> _rateUs;
    engine::Ref<engine::GameObject> _crossedLineSound;
    engine::Ref<engine::GameObject> _boundarySound;
    engine::Ref<engine::GameObject> _crossedLineMusic;
    engine::Ref<engine::GameObject> _boundaryMusic;
    engine::Color _active = engine::Color::White();
    engine::Color _inactive{0.5f, 0.5f, 0.5f, 1};

    void Start() override;
    void ToggleCrossedLineSound();
    void ToggleCrossedLineMusic();

private:
    void Show(engine::Button* button, engine::GameObject* crossed, engine::GameObject* plain, bool on);
    void Toggle(engine::Button* button, engine::GameObject* crossed, engine::GameObject* plain);
};

// Meant for a write-to-us button; does nothing.
class WriteToUs : public engine::Component {};

}  // namespace GameScripts

namespace UtilityScripts {

// The family's own switches in the preference store: 1 is on, a missing key reads as off. They
// are kept under keys of their own, apart from the older app's "Audio" and "Music", which the
// shell imports once as the player's settings.
class SettingsManager {
public:
    static constexpr const char* c_audioKey = "QuendleAudio";
    static constexpr const char* c_musicKey = "QuendleMusic";
    static constexpr const char* c_likeKey = "Like";

    static bool AudioIsTurnedOn();
    static bool MusicIsTurnedOn();
    static bool UserLikesGame();
    static void SetAudioPlayback(bool shouldPlay);
    static void SetMusicPlayback(bool shouldPlay);
    static void SetLikeGame();
    // Either switch is stored.
    static bool AudioIsSet();
};

}  // namespace UtilityScripts
