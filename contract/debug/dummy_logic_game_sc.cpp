/*
 * Runs a placeholder puzzle scene that answers the adapter interface with fixed values. Parameters
 * and callback cannot be passed to a scene directly, so Load parks them in static slots and the
 * scene's Start collects them, then hands itself to the callback as the adapter. The slots hold
 * one request, so a second Load before Start replaces the first. Completion is reported by the two
 * button handlers through the event channel.
 */
#include "contract/debug/dummy_logic_game_sc.h"

#include <nlohmann/json.hpp>

namespace Kestrova {

std::shared_ptr<DummyLogicGameSC::SceneParameters> DummyLogicGameSC::s_sceneParameters;
LoadingFinishCallback DummyLogicGameSC::s_loadingFinishCallback;

void DummyLogicGameSC::Load(std::shared_ptr<SceneParameters> sceneParameters,
                            LoadingFinishCallback loadingFinishCallback) {
    // Both slots are filled before the load is requested, so they are ready whenever the scene's
    // Start runs.
    s_sceneParameters = std::move(sceneParameters);
    s_loadingFinishCallback = std::move(loadingFinishCallback);
    engine::SceneManager::LoadSceneAsync(kSceneName, engine::LoadSceneMode::Additive);
}

// Statics outlive a scene, so until this runs they keep alive the parameters and whatever the
// callback captured.
void DummyLogicGameSC::ClearStaticSlots() {
    s_sceneParameters.reset();
    s_loadingFinishCallback = nullptr;
}

void DummyLogicGameSC::Start() {
    // Copies the struct, but the input data inside is a shared pointer, so the scene and the
    // caller still see the same object.
    _sceneParameters = s_sceneParameters ? *s_sceneParameters : _debugSceneParameters;
    // Emptied once taken, so a scene started later without a Load falls back to its debug
    // parameters instead of reusing these.
    s_sceneParameters.reset();
    // Copied: the callback may start another load, which overwrites the slot.
    if (LoadingFinishCallback callback = s_loadingFinishCallback) callback(LogicGameAdapterRef(this));
}

void DummyLogicGameSC::SendGameCompleteTrueEventTapped() {
    engine::Log::Info("DummyLogicGameSC : SendGameCompleteTrueEventTapped");
    // The channel is optional: without one the tap is only logged.
    if (_gameCompleteEvent) _gameCompleteEvent->FireEvent(true);
}

void DummyLogicGameSC::SendGameCompleteFalseEventTapped() {
    engine::Log::Info("DummyLogicGameSC : SendGameCompleteFalseEventTapped");
    if (_gameCompleteEvent) _gameCompleteEvent->FireEvent(false);
}

void DummyLogicGameSC::UIBtnTapped(UIButtonType buttonType) {
    engine::Log::Info(engine::Format("DummyLogicGameSC : UIBtnTapped {0}", buttonType));
}

float DummyLogicGameSC::GetCameraOrthographicSize() {
    engine::Log::Info("DummyLogicGameSC : GetCameraOrthographicSize");
    return 0;
}

engine::Vector2 DummyLogicGameSC::GetCameraPosition() {
    engine::Log::Info("DummyLogicGameSC : GetCameraPosition");
    return {0, 0};
}

// Tokens belong to the channel that issued them; picked and dropped are separate channels, so a
// token must go back to its own unsubscribe. No method of this class fires either one.
int DummyLogicGameSC::SubscribeItemDidPicked(ItemHandler handler) { return _itemDidPicked.AddListener(std::move(handler)); }
void DummyLogicGameSC::UnsubscribeItemDidPicked(int token) { _itemDidPicked.RemoveListener(token); }
int DummyLogicGameSC::SubscribeItemDidDropped(ItemHandler handler) {
    return _itemDidDropped.AddListener(std::move(handler));
}
void DummyLogicGameSC::UnsubscribeItemDidDropped(int token) { _itemDidDropped.RemoveListener(token); }

void DummyLogicGameSC::HideBottomGameDraggableElements() {
    engine::Log::Info("DummyLogicGameSC : HideBottomGameDraggableElements");
}

// There is no tutorial to run, so the answer is false, given before this call returns.
void DummyLogicGameSC::StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) {
    if (tutorialFinishCallback) tutorialFinishCallback(false);
}

// The index inside the data is not looked at: whatever the level, the same scene loads. The
// callback is not run here but later, from the scene's Start.
void DebugLogicGameSceneLoader::LoadLogicGame(std::shared_ptr<CommonInputLogicGameData> commonInputLogicGameData,
                                              LoadingFinishCallback loadingFinishCallback) {
    auto parameters = std::make_shared<DummyLogicGameSC::SceneParameters>();
    parameters->inputLogicGameData = std::move(commonInputLogicGameData);
    DummyLogicGameSC::Load(std::move(parameters), std::move(loadingFinishCallback));
}

void from_json(const nlohmann::json& j, DebugLogicGameDataGetter& getter) {
    // Without the key the getter keeps the data it already had, which is a count of 0 on a fresh
    // one.
    if (auto it = j.find("debugLogicGameData"); it != j.end()) from_json(*it, getter.debugLogicGameData);
}

}  // namespace Kestrova
