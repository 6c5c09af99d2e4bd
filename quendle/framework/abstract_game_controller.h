#pragma once
// The base of every Quendle game controller, and the game as the shell sees it.
//
// A kind's controller derives from it, overrides Start to build its level, fills the lists and
// references below, and calls AbstractGameController::Start() last: that common start reports the
// field, lays out walls and the grid mesh, wires the panel pieces to the shell's notifications and
// hands the controller to the shell's load callback.
//
//   class WeightsController : public GameScripts::Abstractions::AbstractGameController {
//   public:
//       void Start() override {
//           ...build the level, set _placeSpawner, _itemsOnPanel, _interactivePlaces...
//           AbstractGameController::Start();
//       }
//       bool CheckForMatch() override { ... }
//   };
//
// Completion: the kind calls TryCompleteLevel() after each change; on the first match the pieces
// stop answering the pointer, and after one physics step, the shrink-away and _lvlCompleteDelay
// seconds the completion step tells the shell. A level completes once: later matches do nothing.
//
// The controller's object starts inactive in its scene; GameSceneController calls Setup and then
// activates it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contract/interfaces.h"
#include "engine/core/engine.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/level_steps.h"

namespace UtilityScripts {
class Canvas;
}

namespace GameScripts {

class CameraCalculator;
class CanvasLoader;
class GameSceneController;
class WallPlacer;

// Draws the grid mesh under a board.
class IMeshGridCreator {
public:
    virtual ~IMeshGridCreator() = default;
    virtual void Create() = 0;
};

}  // namespace GameScripts

namespace GameScripts::Abstractions {

class AbstractGameController : public engine::Component, public Kestrova::ILogicGameAdapter {
public:
    // What the scene loader hands the kind's scene, through a static slot.
    struct SceneParameters {
        std::string sceneLoadedName;
        std::shared_ptr<Kestrova::CommonInputLogicGameData> inputLogicGameData;
        GameType gameType = GameType::Differences;
        Kestrova::LoadingFinishCallback loadFinishCallback;
    };

    static constexpr float c_levelCompleteObjsToDisableDuration = 0.5f;
    static constexpr float c_defaultCameraOrthoSize = 5;

    AbstractGameController();
    ~AbstractGameController() override;

    // Stores the record in the static slot and loads its scene: additively and asynchronously,
    // or as the only scene at once. An unregistered scene is logged and nothing loads.
    static bool LoadScene(SceneParameters sceneParameters, bool loadAsync);
    static const std::optional<SceneParameters>& StoredSceneParameters() { return s_sceneParameters; }
    static void ClearStoredSceneParameters() { s_sceneParameters.reset(); }

    // Takes the stored record (else _debugSceneParameters) and clears the slot, keeps the bridge,
    // sizes the panels from the shell's offsets, initialises the calculator and calls back.
    AbstractGameController* Setup(GameSceneController* gameSceneController, std::function<void()> setupFinishCallback);
    virtual void SetupCanvas();

    // ---- the shell's side ----
    int SubscribeItemDidPicked(ItemHandler handler) override;
    void UnsubscribeItemDidPicked(int token) override { _itemDidPicked.Remove(token); }
    int SubscribeItemDidDropped(ItemHandler handler) override;
    void UnsubscribeItemDidDropped(int token) override { _itemDidDropped.Remove(token); }
    // The kept field size plus _additionalGameFieldSize.
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override { return _positionOfGameField; }
    // The panel's height; 0 without a place spawner.
    float GetBottomGameDraggableElementsPanelHeightInUnits() override;
    bool GameHaveTurns() override;
    void HideBottomGameDraggableElements() override;
    // Moves the panel (when it is shown) to yPosition and puts every panel piece on its home place.
    void SetYPositionBottomGameDraggableElementsPanel(float yPosition) override;
    // Runs the kind's tutorial and answers true when it ends; answers false at once when the kind
    // builds none for this level. A request while the tutorial runs joins it.
    void StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) override;
    // The family gives the shell no tutorial points.
    std::shared_ptr<Kestrova::TutorialParameters> GetTutorialParametersRecord() override { return nullptr; }

    // ---- the kinds' side ----
    // The common start; a kind's Start builds its level and calls this last.
    void Start() override;
    // The first press on levels up to LevelsCycle ends the tutorial.
    void Update() override;
    void OnDestroy() override;

    virtual void StartTutorialCor();
    virtual engine::Routine TutorialCor();
    // Builds and starts _tutorial when this level has one.
    virtual void Tutorial();
    // The completion entry; call it after every change of the level.
    virtual void TryCompleteLevel();
    virtual void DiscardLevel();
    // Base: every interactive place holds a piece (true for none).
    virtual bool CheckForMatch();
    virtual engine::Routine LevelComplete();
    virtual void SetRaycastTarget();
    virtual void DisableRaycastTarget();
    // Shrinks _levelCompleteObjsToDisable away, once per level.
    virtual void DisableItems();
    virtual void DisableButtons() {}

    // State, for kinds and tests.
    bool levelCompleted() const { return _levelCompleted; }
    const SceneParameters& sceneParameters() const { return _sceneParameters; }
    GameSceneController* gameSceneController() const { return _gameSceneController.get(); }
    CameraCalculator* cameraCalculator() const { return _cameraCalculator.get(); }
    UtilityScripts::Canvas* canvas() const { return _canvas.get(); }
    IPLaceSpawner* placeSpawner() const { return _placeSpawner.get(); }
    const std::vector<engine::InterfaceRef<IItem>>& itemsOnPanel() const { return _itemsOnPanel; }
    const std::shared_ptr<TutorialBase>& tutorial() const { return _tutorial; }

    // ---- editor-set ----
    engine::Template _itemPrefab;
    float _lvlCompleteDelay = 0.5f;
    engine::Template _arrowPrefab;
    engine::InterfaceRef<IGameFieldParametersGetter> _baseGameFieldParametersGetter;
    // Its x is the panel's x.
    engine::Ref<engine::GameObject> _itemSpawner;
    // Carries an IMeshGridCreator; optional.
    engine::Ref<engine::GameObject> _gridLineRendererCreator;
    engine::Vector2 _additionalGameFieldSize;
    engine::Ref<WallPlacer> _wallPlacer;
    SceneParameters _debugSceneParameters;
    UtilityScripts::DebugTools::DebugConfig _debugConfig;

protected:
    // The shell hears the piece's picks and drops; the common start does this for _itemsOnPanel,
    // a kind calls it for pieces it makes later.
    void WireItemToShell(IItem* piece);

    // ---- set by the kind before the common start ----
    std::vector<engine::Ref<engine::GameObject>> _levelCompleteObjsToDisable;
    std::vector<engine::InterfaceRef<IItem>> _itemsOnPanel;
    std::vector<engine::InterfaceRef<IItemPlace>> _interactivePlaces;
    std::shared_ptr<ILevelComplete> _levelComplete;
    engine::InterfaceRef<IPLaceSpawner> _placeSpawner;
    std::shared_ptr<IDiscard> _discarder;
    IMeshGridCreator* _iGridLineRendererCreator = nullptr;
    std::shared_ptr<TutorialBase> _tutorial;
    bool _screenTouched = false;

    engine::Ref<GameSceneController> _gameSceneController;
    engine::Ref<UtilityScripts::Canvas> _canvas;
    engine::Ref<CanvasLoader> _canvasLoader;
    engine::Ref<CameraCalculator> _cameraCalculator;
    engine::Vector2 _sizeOfGameField;
    engine::Vector2 _positionOfGameField;
    bool _disableItemsInProgress = false;
    SceneParameters _sceneParameters;

private:
    // Tutorial(), unless a tutorial is running; an ended one goes with its arrow first. True when
    // a new tutorial was built.
    bool BuildTutorial();
    void RaiseItemEvent(engine::Event<const Kestrova::PickedItemData&>& event, engine::GameObject* piece);

    static inline std::optional<SceneParameters> s_sceneParameters;
    engine::Event<const Kestrova::PickedItemData&> _itemDidPicked;
    engine::Event<const Kestrova::PickedItemData&> _itemDidDropped;
    bool _levelCompleted = false;
    bool _completionFired = false;
};

}  // namespace GameScripts::Abstractions
