#pragma once
// A stand-in puzzle that lets the shell run with no real game: its scene "DummyLogicGameScene"
// has buttons that report completion, and its loader and data getter are debug assets.

#include <memory>

#include "contract/contract.h"
#include "core/events/game_event.h"

namespace Kestrova {

class DummyLogicGameSC : public engine::Component, public ILogicGameAdapter {
public:
    struct SceneParameters {
        std::shared_ptr<CommonInputLogicGameData> inputLogicGameData;
    };

    static constexpr const char* kSceneName = "DummyLogicGameScene";

    // Editor-set.
    std::shared_ptr<Runtime::Managers::Events::BoolGameEvent> _gameCompleteEvent;
    SceneParameters _debugSceneParameters;

    // Stores both in the static slots and loads the scene additively.
    static void Load(std::shared_ptr<SceneParameters> sceneParameters, LoadingFinishCallback loadingFinishCallback);
    // Empties both slots, for hosts that restart the engine.
    static void ClearStaticSlots();

    // The parameters this scene was started with.
    const SceneParameters& sceneParameters() const { return _sceneParameters; }

    void Start() override;

    // Bound to the scene's buttons.
    void SendGameCompleteTrueEventTapped();
    void SendGameCompleteFalseEventTapped();
    // Bound to a button-channel listener.
    void UIBtnTapped(UIButtonType buttonType);

    float GetCameraOrthographicSize();
    engine::Vector2 GetCameraPosition();

    // ILogicGameAdapter
    int SubscribeItemDidPicked(ItemHandler handler) override;
    void UnsubscribeItemDidPicked(int token) override;
    int SubscribeItemDidDropped(ItemHandler handler) override;
    void UnsubscribeItemDidDropped(int token) override;
    engine::Vector2 GetGameFieldSize() override { return {5, 5}; }
    engine::Vector2 GetGameFieldPosition() override { return {0, 0}; }
    float GetBottomGameDraggableElementsPanelHeightInUnits() override { return 1; }
    bool GameHaveTurns() override { return false; }
    void HideBottomGameDraggableElements() override;
    void SetYPositionBottomGameDraggableElementsPanel(float) override {}
    void StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) override;
    std::shared_ptr<TutorialParameters> GetTutorialParametersRecord() override { return nullptr; }

private:
    static std::shared_ptr<SceneParameters> s_sceneParameters;
    static LoadingFinishCallback s_loadingFinishCallback;

    SceneParameters _sceneParameters;
    Callback<const PickedItemData&> _itemDidPicked;
    Callback<const PickedItemData&> _itemDidDropped;
};

class DebugLogicGameSceneLoader : public ILogicGameLoader {
public:
    void LoadLogicGame(std::shared_ptr<CommonInputLogicGameData> commonInputLogicGameData,
                       LoadingFinishCallback loadingFinishCallback) override;
};

// Asset file {"debugLogicGameData": {"gamesCount": n}}.
class DebugLogicGameDataGetter : public ICommonDataGetterOfLogicGameType {
public:
    static constexpr const char* kAssetPath = "Contract/DebugLogicGameDataGetter";

    CommonLogicGameTypeData debugLogicGameData;

    CommonLogicGameTypeData GetCommonLogicGameTypeData() override { return debugLogicGameData; }
};

void from_json(const nlohmann::json& j, DebugLogicGameDataGetter& getter);

}  // namespace Kestrova
