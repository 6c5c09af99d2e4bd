/*
 * Fires the sound cues, ties the tap cue to buttons and keeps the sound switches. The button
 * subscriber survives scene changes and after each load rebinds the buttons it finds, so a click
 * reaches AudioManager, which fires the tap channel. The bindings sit in one static table that
 * outlives any subscriber. The settings panel reads the stored switches once at start, and the
 * cues fire without consulting them.
 */
#include "quendle/framework/audio.h"

#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "quendle/framework/level_json.h"

namespace GameScripts {

void AudioManager::TapSound() {
    // Without a manager the cue is dropped silently, so pieces can call this in any scene.
    if (AudioManager* audio = Instance()) audio->PlayTapSound();
}

void AudioManager::UnTapSound() {
    if (AudioManager* audio = Instance()) audio->PlayUnTapSound();
}

void AudioManager::UseSharedChannels() {
    using engine::Resources;
    // Replaces whatever channels were set before; until this runs, cues go to those, or nowhere
    // where a channel is empty.
    _tapSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleTapSoundKey);
    _untapSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleUnTapSoundKey);
    _tadamSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleTadamSoundKey);
    _wooshSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleWooshSoundKey);
    _tickSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleTickSoundKey);
    _percentTickSoundEvent = Resources::Shared<BoolGameEvent>(kQuendlePercentTickSoundKey);
    _progressSoundEvent = Resources::Shared<BoolGameEvent>(kQuendleProgressSoundKey);
}

// nlohmann's library finds this by argument-dependent lookup when a JSON value is converted to
// AudioSO.
void from_json(const nlohmann::json& j, AudioSO& audio) {
    LevelJsonReader reader(j, "AudioSO");
    reader.Optional("tap", audio.tap);
    reader.Optional("tadam", audio.tadam);
    reader.Optional("breakSound", audio.breakSound);
    reader.Optional("tick", audio.tick);
    reader.Optional("percentTick", audio.percentTick);
    reader.Optional("woosh", audio.woosh);
    reader.Optional("progresses", audio.progresses);
    reader.Optional("backgroundMusic", audio.backgroundMusic);
}

namespace {

// Per button, the token of the family's tap listener on its click.
struct TapBinding {
    engine::Ref<engine::Button> button;
    // Zero means no listener is attached.
    int token = 0;
};
std::unordered_map<uint64_t, TapBinding>& TapBindings() {
    // Kept outside the subscriber so that a later one still knows the tokens of listeners added
    // earlier and can remove them.
    static std::unordered_map<uint64_t, TapBinding> bindings;
    return bindings;
}

void CollectButtons(engine::Scene* scene, std::vector<engine::Ref<engine::Button>>& out) {
    if (!scene) return;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) out.emplace_back(button);
}

}  // namespace

void AudioBtnSubscriber::Awake() {
    AudioBtnSubscriber* registered = s_instance.get();
    // A registered subscriber that is itself being destroyed does not count, so a new one can take
    // over before the old one is gone.
    if (registered && registered != this && !registered->destroying() && !registered->gameObject()->destroying()) {
        Kestrova::Runtime::Singletons::detail::DestroyDuplicate(gameObject());
        // Leaves _loadedToken at 0 and s_instance alone, so the duplicate's OnDestroy undoes
        // nothing of the registered one.
        return;
    }
    s_instance = this;
    // Detached first, so that destroying a former parent does not take the subscriber along.
    if (transform()->parent()) transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(gameObject());
    // The handler captures a bare this, which is why OnDestroy has to remove it.
    _loadedToken = engine::SceneManager::sceneLoaded().Add([this](engine::Scene*, engine::LoadSceneMode) {
        OnSceneLoaded();
    });
}

void AudioBtnSubscriber::OnDestroy() {
    if (_loadedToken) engine::SceneManager::sceneLoaded().Remove(_loadedToken);
    _loadedToken = 0;
    if (s_instance.get() == this) s_instance.reset();
}

void AudioBtnSubscriber::OnSceneLoaded() {
    _buttons.clear();
    // All loaded scenes are scanned again, not just the new one, because an additive load leaves
    // earlier scenes open; the persistent scene is collected separately.
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) CollectButtons(engine::SceneManager::GetSceneAt(i), _buttons);
    CollectButtons(engine::SceneManager::PersistentScene(), _buttons);

    auto& bindings = TapBindings();
    // Entries of destroyed buttons are dropped, so the table does not grow with every load.
    std::erase_if(bindings, [](const auto& entry) { return !entry.second.button; });
    AudioManager* audio = AudioManager::Instance();
    for (const auto& ref : _buttons) {
        engine::Button* button = ref.get();
        if (!button) continue;
        // A button seen for the first time gets a fresh entry with token 0, so there is nothing to
        // remove.
        TapBinding& binding = bindings[button->InstanceId()];
        // Removing before adding keeps one listener per button: a button that lives through three
        // loads still gives one tap per click.
        if (binding.token) button->onClick.RemoveListener(binding.token);
        binding.button = button;
        // Reset before the manager check, so a button left unbound holds no stale token and is not
        // counted.
        binding.token = 0;
        if (!audio) continue;
        // Held as a Ref and tested at the click, since the button may outlive the manager.
        engine::Ref<AudioManager> manager(audio);
        binding.token = button->onClick.AddListener(audio, [manager] {
            if (manager) manager->PlayTapSound();
        });
    }
}

int AudioBtnSubscriber::BoundButtonCount() {
    int count = 0;
    for (const auto& entry : TapBindings())
        if (entry.second.button && entry.second.token) ++count;
    return count;
}

void SettingsPanel::Start() {
    Show(_toggleSoundButton.get(), _crossedLineSound.get(), _boundarySound.get(),
         UtilityScripts::SettingsManager::AudioIsTurnedOn());
    Show(_toggleMusicButton.get(), _crossedLineMusic.get(), _boundaryMusic.get(),
         UtilityScripts::SettingsManager::MusicIsTurnedOn());
}

void SettingsPanel::Show(engine::Button* button, engine::GameObject* crossed, engine::GameObject* plain, bool on) {
    // Both objects are set outright from the stored value, which makes them opposites; Toggle
    // depends on that start.
    if (crossed) crossed->SetActive(!on);
    if (plain) plain->SetActive(on);
    if (button)
        if (auto* image = button->GetComponent<engine::Image>()) image->SetColor(on ? _active : _inactive);
}

void SettingsPanel::Toggle(engine::Button* button, engine::GameObject* crossed, engine::GameObject* plain) {
    // The visible crossed line means off, so it must be read before the flip below. With it
    // showing, the button takes the active colour, the line hides and the plain object appears.
    // With no crossed object, the result is always the inactive colour.
    const bool turningOn = crossed && crossed->activeSelf();
    if (button)
        if (auto* image = button->GetComponent<engine::Image>()) image->SetColor(turningOn ? _active : _inactive);
    if (crossed) crossed->SetActive(!crossed->activeSelf());
    if (plain) plain->SetActive(!plain->activeSelf());
}

void SettingsPanel::ToggleCrossedLineSound() {
    Toggle(_toggleSoundButton.get(), _crossedLineSound.get(), _boundarySound.get());
}

void SettingsPanel::ToggleCrossedLineMusic() {
    Toggle(_toggleMusicButton.get(), _crossedLineMusic.get(), _boundaryMusic.get());
}

}  // namespace GameScripts

namespace UtilityScripts {

using engine::PlayerPrefs;

// Only a stored 1 is on; any other number reads as off.
bool SettingsManager::AudioIsTurnedOn() { return PlayerPrefs::GetInt(c_audioKey, 0) == 1; }
bool SettingsManager::MusicIsTurnedOn() { return PlayerPrefs::GetInt(c_musicKey, 0) == 1; }
bool SettingsManager::UserLikesGame() { return PlayerPrefs::GetInt(c_likeKey, 0) == 1; }
void SettingsManager::SetAudioPlayback(bool shouldPlay) { PlayerPrefs::SetInt(c_audioKey, shouldPlay ? 1 : 0); }
void SettingsManager::SetMusicPlayback(bool shouldPlay) { PlayerPrefs::SetInt(c_musicKey, shouldPlay ? 1 : 0); }
void SettingsManager::SetLikeGame() { PlayerPrefs::SetInt(c_likeKey, 1); }
// Tells a stored off from a choice never made: after SetAudioPlayback(false) this is true while
// AudioIsTurnedOn is false.
bool SettingsManager::AudioIsSet() { return PlayerPrefs::HasKey(c_audioKey) || PlayerPrefs::HasKey(c_musicKey); }

}  // namespace UtilityScripts
