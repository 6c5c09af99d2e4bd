#pragma once
// The scene side of a Pollund kind: the hand-over of a load's parameters, the scene controller
// base, the field and tutorial getters and the adapter the shell drives.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contract/interfaces.h"
#include "core/events/game_event.h"
#include "engine/core/engine.h"
#include "pollund/core/levels.h"

namespace engine {
class Camera;
}

namespace Kestrova {

class LogicGameInputController;

class IGameCommonEvents {
public:
    virtual ~IGameCommonEvents() = default;
    // Subscriptions return a token for the matching unsubscribe.
    virtual int SubscribeGameDidLoad(std::function<void()> handler) = 0;
    virtual void UnsubscribeGameDidLoad(int token) = 0;
    virtual int SubscribeGameDidComplete(std::function<void()> handler) = 0;
    virtual void UnsubscribeGameDidComplete(int token) = 0;
};

// The two events of IGameCommonEvents, for a kind's scene controller to raise.
class GameCommonEvents : public IGameCommonEvents {
public:
    int SubscribeGameDidLoad(std::function<void()> handler) override { return _gameDidLoad.Add(std::move(handler)); }
    void UnsubscribeGameDidLoad(int token) override { _gameDidLoad.Remove(token); }
    int SubscribeGameDidComplete(std::function<void()> handler) override {
        return _gameDidComplete.Add(std::move(handler));
    }
    void UnsubscribeGameDidComplete(int token) override { _gameDidComplete.Remove(token); }

protected:
    void RaiseGameDidLoad() { _gameDidLoad.Invoke(); }
    void RaiseGameDidComplete() { _gameDidComplete.Invoke(); }
    // Drops every completion subscriber (kinds that report a win once).
    void ClearGameDidComplete() { _gameDidComplete.Clear(); }

private:
    engine::Event<> _gameDidLoad;
    engine::Event<> _gameDidComplete;
};

// Base of each kind's scene controller; the kind also implements IGameCommonEvents.
class BaseGameSceneController : public engine::Component {
public:
    struct SceneParameters {
        int levelIndexFromJson = 0;
    };

    // Stores the parameters for the scene's controller, then loads the scene: additively and
    // asynchronously, or as the single scene at once.
    static void LoadSceneWithParameters(const std::string& sceneLoadedName, SceneParameters sceneParameters,
                                        bool loadAsync);
    static const std::optional<SceneParameters>& StoredSceneParameters() { return s_sceneParameters; }

    // Runs Run().
    void Start() override;

    const std::string& levelJson() const { return _levelJson; }
    const SceneParameters& sceneParameters() const { return _sceneParameters; }

    // Editor-set.
    std::shared_ptr<BaseLevelsConfig> _levelsConfig;
    engine::Ref<LogicGameInputController> _inputController;
    // Used when the scene is opened without a loader.
    SceneParameters _debugSceneParameters;

protected:
    // Takes the stored parameters (or the debug ones) and the level's text, then waits one frame.
    // A kind overrides it and awaits this base first. A level that cannot be read leaves the
    // text empty, so the kind builds its fallback board.
    virtual engine::Routine Run();

    SceneParameters _sceneParameters;
    std::string _levelJson;

private:
    static inline std::optional<SceneParameters> s_sceneParameters;
};

class BaseGameFieldParametersGetter : public engine::Component {
public:
    engine::Vector2 GameFieldSize() const { return _gameFieldSize; }
    engine::Vector2 GameFieldPosition() const { return _gameFieldPosition; }
    // Fills the size of the built board and the world position of its centre.
    virtual void Calculate() = 0;

protected:
    engine::Vector2 _gameFieldSize;
    engine::Vector2 _gameFieldPosition;
};

class BaseTutorialParametersGetter : public engine::Component {
public:
    const std::shared_ptr<Kestrova::TutorialParameters>& TutorialParameters() const { return _tutorialParameters; }
    // Builds the kind's record from the built board.
    virtual void Calculate() = 0;

protected:
    std::shared_ptr<Kestrova::TutorialParameters> _tutorialParameters;
};

// The game adapter of every Pollund scene. On GameDidLoad it takes the load's parameters,
// computes the field and tutorial, centres the camera, hooks completion and calls the shell
// back; a load is called back and its completion forwarded at most once.
class BaseGameLoaderAdapter : public engine::Component, public ILogicGameAdapter {
public:
    struct Parameters {
        std::shared_ptr<CommonInputLogicGameData> inputLogicGameData;
        LoadingFinishCallback loadingFinishCallback;
    };

    // Hands the load to the kind's scene and starts loading it additively and asynchronously.
    // Without a levels config, or for an index outside its levels, it logs, loads nothing and
    // calls back at once with an empty adapter.
    static void LoadGameSceneWithParameters(const std::shared_ptr<BaseLevelsConfig>& levelsConfig,
                                            std::shared_ptr<CommonInputLogicGameData> input,
                                            LoadingFinishCallback callback);
    static bool HasStoredParameters() { return s_parameters.has_value(); }

    void OnEnable() override;
    void OnDisable() override;

    int SubscribeItemDidPicked(ItemHandler handler) override;
    void UnsubscribeItemDidPicked(int token) override { _itemDidPicked.Remove(token); }
    int SubscribeItemDidDropped(ItemHandler handler) override;
    void UnsubscribeItemDidDropped(int token) override { _itemDidDropped.Remove(token); }

    void HideBottomGameDraggableElements() override;
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;
    float GetBottomGameDraggableElementsPanelHeightInUnits() override { return 0; }
    bool GameHaveTurns() override { return false; }
    void SetYPositionBottomGameDraggableElementsPanel(float yPosition) override;
    // Answers false at once: the shell plays its hand tutorial.
    void StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) override;
    std::shared_ptr<Kestrova::TutorialParameters> GetTutorialParametersRecord() override;

    const std::shared_ptr<CommonInputLogicGameData>& inputLogicGameData() const { return _inputLogicGameData; }

    // Editor-set.
    engine::Ref<BaseGameSceneController> _gameSceneController;
    engine::Ref<BaseGameFieldParametersGetter> _gameFieldParametersGetter;
    engine::Ref<BaseTutorialParametersGetter> _tutorialParametersGetter;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::GameObject> _bottomGameDraggableElements;
    std::shared_ptr<Runtime::Managers::Events::BoolGameEvent> _gameDidCompleteEvent;
    engine::Vector2 _additionalGameFieldSize;

protected:
    virtual void Setup();

    std::shared_ptr<CommonInputLogicGameData> _inputLogicGameData;
    LoadingFinishCallback _loadingFinishCallback;
    IGameCommonEvents* _iGameCommonEvents = nullptr;

private:
    void OnGameDidComplete();

    static inline std::optional<Parameters> s_parameters;
    engine::Event<const PickedItemData&> _itemDidPicked;
    engine::Event<const PickedItemData&> _itemDidDropped;
    int _gameDidLoadToken = 0;
    int _gameDidCompleteToken = 0;
    bool _completionForwarded = false;
};

}  // namespace Kestrova
