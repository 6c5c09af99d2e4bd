/*
 * Opens a level's scene and connects it to the shell that asked for it. The adapter checks the
 * level index, parks the shell's input and callback in s_parameters, and has the scene loaded
 * additively with the index parked in s_sceneParameters. In the new scene the controller takes the
 * index and fetches the level text, while the adapter waits for the controller's did-load event,
 * then takes the parked request, places the camera and hands itself to the callback. Each parking
 * place holds one request, so a second load started before the first is picked up replaces it.
 */
#include "pollund/core/game_scene.h"

#include "contract/input/input_controllers.h"
#include "engine/render/camera.h"

namespace Kestrova {

void BaseGameSceneController::LoadSceneWithParameters(const std::string& sceneLoadedName,
                                                      SceneParameters sceneParameters, bool loadAsync) {
    // Stored before the load starts, because the controller of the new scene reads it in Run.
    s_sceneParameters = sceneParameters;
    if (loadAsync)
        (void)engine::SceneManager::LoadSceneAsync(sceneLoadedName, engine::LoadSceneMode::Additive);
    else
        engine::SceneManager::LoadScene(sceneLoadedName, engine::LoadSceneMode::Single);
}

void BaseGameSceneController::Start() { StartRoutine(Run()); }

engine::Routine BaseGameSceneController::Run() {
    // The debug parameters serve a scene that was opened without LoadSceneWithParameters. The
    // stored ones are cleared after use so that a later scene does not inherit them.
    _sceneParameters = s_sceneParameters.value_or(_debugSceneParameters);
    s_sceneParameters.reset();
    if (_levelsConfig)
        _levelJson = _levelsConfig->GetLevelJson(_sceneParameters.levelIndexFromJson);
    else
        engine::Log::Error("BaseGameSceneController : No levels config; the level text stays empty");
    // This co_await is what makes Run a coroutine; the level text is already set when it is
    // reached.
    co_await engine::NextFrame{};
}

void BaseGameLoaderAdapter::LoadGameSceneWithParameters(const std::shared_ptr<BaseLevelsConfig>& levelsConfig,
                                                        std::shared_ptr<CommonInputLogicGameData> input,
                                                        LoadingFinishCallback callback) {
    if (!levelsConfig) {
        engine::Log::Error("BaseGameLoaderAdapter : No levels config to load");
        // A failed load still answers, with an empty reference, so the caller is not left waiting.
        if (callback) callback(LogicGameAdapterRef());
        return;
    }
    // Missing input means level 0. With 10 levels the indices 0 to 9 pass; with no levels even 0
    // is refused.
    const int index = input ? input->Index() : 0;
    const int count = levelsConfig->GetLevelsCount();
    if (index < 0 || index >= count) {
        engine::Log::Error(engine::Format("BaseGameLoaderAdapter : Level index {0} is outside the {1} levels of '{2}'; "
                                          "the load fails",
                                          index, count, levelsConfig->LevelsJsonPath()));
        if (callback) callback(LogicGameAdapterRef());
        return;
    }
    BaseGameSceneController::SceneParameters sceneParameters{index};
    s_parameters = Parameters{std::move(input), std::move(callback)};
    BaseGameSceneController::LoadSceneWithParameters(levelsConfig->SceneName(), sceneParameters, true);
}

void BaseGameLoaderAdapter::OnEnable() {
    // This raw pointer points into the controller and does not keep it alive, so later uses first
    // check that _gameSceneController still gives an object.
    _iGameCommonEvents = dynamic_cast<IGameCommonEvents*>(_gameSceneController.get());
    if (!_iGameCommonEvents) {
        engine::Log::Error("BaseGameLoaderAdapter : _gameSceneController not having realized interface IGameCommonEvents");
        return;
    }
    _gameDidLoadToken = _iGameCommonEvents->SubscribeGameDidLoad([this] { Setup(); });
}

void BaseGameLoaderAdapter::OnDisable() {
    if (_iGameCommonEvents && _gameSceneController.get()) {
        _iGameCommonEvents->UnsubscribeGameDidLoad(_gameDidLoadToken);
        if (_gameDidCompleteToken) _iGameCommonEvents->UnsubscribeGameDidComplete(_gameDidCompleteToken);
    }
    // Zero means not subscribed; Setup tests for it, so the adapter can subscribe again after
    // being re-enabled.
    _gameDidLoadToken = _gameDidCompleteToken = 0;
    _iGameCommonEvents = nullptr;
}

void BaseGameLoaderAdapter::Setup() {
    // Without a parked request the input and callback already held stay as they are. A request
    // that is taken is cleared, so the next scene cannot pick it up.
    if (s_parameters) {
        _inputLogicGameData = std::move(s_parameters->inputLogicGameData);
        _loadingFinishCallback = std::move(s_parameters->loadingFinishCallback);
        s_parameters.reset();
    }
    // Calculated before the camera is placed, since GetGameFieldPosition reads its result from
    // this same getter.
    if (auto* field = _gameFieldParametersGetter.get()) field->Calculate();
    if (auto* tutorial = _tutorialParametersGetter.get()) tutorial->Calculate();
    if (auto* cam = _camera.get()) {
        engine::Vector2 centre = GetGameFieldPosition();
        cam->transform()->SetPosition({centre.x, centre.y, -10});
    }
    if (_iGameCommonEvents && _gameSceneController.get() && !_gameDidCompleteToken)
        _gameDidCompleteToken = _iGameCommonEvents->SubscribeGameDidComplete([this] { OnGameDidComplete(); });
    // The member is emptied before the call, so a repeated did-load event, even one raised inside
    // the callback, does not report the load twice.
    if (LoadingFinishCallback callback = std::exchange(_loadingFinishCallback, nullptr))
        callback(LogicGameAdapterRef(this));
}

void BaseGameLoaderAdapter::OnGameDidComplete() {
    // The shell hears of one win per adapter: the flag is set before the event fires and is not
    // reset here, so later completions are dropped.
    if (_completionForwarded) return;
    _completionForwarded = true;
    if (_gameDidCompleteEvent)
        _gameDidCompleteEvent->FireEvent(true);
    else
        engine::Log::Error("BaseGameLoaderAdapter : No completion event set; the shell will not hear the win");
}

int BaseGameLoaderAdapter::SubscribeItemDidPicked(ItemHandler handler) {
    // An empty handler is not added, as calling it later would throw; the caller gets 0 instead of
    // a token.
    return handler ? _itemDidPicked.Add(std::move(handler)) : 0;
}

int BaseGameLoaderAdapter::SubscribeItemDidDropped(ItemHandler handler) {
    return handler ? _itemDidDropped.Add(std::move(handler)) : 0;
}

void BaseGameLoaderAdapter::HideBottomGameDraggableElements() {
    if (auto* panel = _bottomGameDraggableElements.get()) panel->SetActive(false);
}

engine::Vector2 BaseGameLoaderAdapter::GetGameFieldSize() {
    auto* field = _gameFieldParametersGetter.get();
    // Without a field getter the size is the additional size alone.
    return (field ? field->GameFieldSize() : engine::Vector2{}) + _additionalGameFieldSize;
}

engine::Vector2 BaseGameLoaderAdapter::GetGameFieldPosition() {
    auto* field = _gameFieldParametersGetter.get();
    return field ? field->GameFieldPosition() : engine::Vector2{};
}

void BaseGameLoaderAdapter::SetYPositionBottomGameDraggableElementsPanel(float yPosition) {
    auto* panel = _bottomGameDraggableElements.get();
    if (!panel) return;
    engine::Vector3 p = panel->transform()->position();
    panel->transform()->SetPosition({p.x, yPosition, p.z});
}

void BaseGameLoaderAdapter::StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) {
    // No tutorial is run here: the callback gets false at once, before this method returns.
    if (tutorialFinishCallback) tutorialFinishCallback(false);
}

std::shared_ptr<Kestrova::TutorialParameters> BaseGameLoaderAdapter::GetTutorialParametersRecord() {
    auto* tutorial = _tutorialParametersGetter.get();
    return tutorial ? tutorial->TutorialParameters() : nullptr;
}

}  // namespace Kestrova
