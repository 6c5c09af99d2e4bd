/*
 * Carries a game from the scene load to its completion on behalf of the shell. LoadScene leaves a
 * record in a static slot, Setup in the new scene takes it and prepares the panels and camera, and
 * Start measures the field, wires the pieces and hands this controller to the shell. From then on
 * piece events go out through two event lists, while TryCompleteLevel checks for a match and
 * starts the delayed finish. Flags make the finish, the shrinking and the touch that ends the
 * tutorial happen once, whichever path asks first.
 */
#include "quendle/framework/abstract_game_controller.h"

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/pointer.h"
#include "quendle/framework/scene_search.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/framework/wall_placer.h"

namespace GameScripts::Abstractions {

namespace {
constexpr const char* kTag = "[Quendle] AbstractGameController : ";

std::string VectorText(engine::Vector2 v) { return engine::Format("({0}, {1})", v.x, v.y); }
}  // namespace

// Gives each controller a default completion step, so a kind sets _levelComplete only when it
// needs another one.
AbstractGameController::AbstractGameController() : _levelComplete(std::make_shared<LevelCompleteBase>()) {}

AbstractGameController::~AbstractGameController() = default;

bool AbstractGameController::LoadScene(SceneParameters sceneParameters, bool loadAsync) {
    if (!engine::SceneManager::IsRegistered(sceneParameters.sceneLoadedName)) {
        engine::Log::Error(engine::Format("{0}No scene {1} is registered; nothing loads", kTag,
                                          sceneParameters.sceneLoadedName));
        return false;
    }
    // The name is copied out first because the record is moved into the slot on the next line. The
    // slot is filled before the load call, so the new scene's Setup can find it.
    std::string name = sceneParameters.sceneLoadedName;
    s_sceneParameters = std::move(sceneParameters);
    if (loadAsync)
        (void)engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    else
        engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
    return true;
}

AbstractGameController* AbstractGameController::Setup(GameSceneController* gameSceneController,
                                                      std::function<void()> setupFinishCallback) {
    engine::Log::Info(std::string(kTag) + "Setup");
    _sceneParameters = s_sceneParameters ? std::move(*s_sceneParameters) : _debugSceneParameters;
    // A moved-from optional still counts as filled. Without the reset, a later Setup would take
    // the emptied record instead of the debug one.
    s_sceneParameters.reset();
    _gameSceneController = gameSceneController;
    SetupCanvas();
    // The search is limited to this object's own scene, since an additive load leaves other scenes
    // open beside it.
    _cameraCalculator = FindInScene<CameraCalculator>(gameObject()->scene());
    if (CameraCalculator* calculator = _cameraCalculator.get())
        calculator->Initialize();
    else
        engine::Log::Error(std::string(kTag) + "Add a CameraCalculator to the game camera");
    // Runs even when the canvas or the calculator was missing; those cases are logged and do not
    // stop the setup.
    if (setupFinishCallback) setupFinishCallback();
    return this;
}

void AbstractGameController::SetupCanvas() {
    _canvasLoader = FindInScene<CanvasLoader>(gameObject()->scene());
    _canvas = _canvasLoader ? _canvasLoader->Canvas() : nullptr;
    UtilityScripts::Canvas* canvas = _canvas.get();
    if (!canvas) {
        engine::Log::Error(std::string(kTag) + "Add a CanvasLoader with a panel-set template to the scene");
        return;
    }
    Kestrova::CommonInputLogicGameData* input = _sceneParameters.inputLogicGameData.get();
    if (!input) {
        // A scene opened directly has no shell to give the offsets.
        engine::Log::Warning(std::string(kTag) + "No input record; the panels keep the template's sizes");
        return;
    }
    canvas->SetTopPanelHeight(input->GetTopOffsetPix(LevelRotationManager::IsHaveTurns()));
    canvas->SetBottomPanelHeight(input->GetBottomOffsetPix());
    canvas->SetLeftPanelHeight(input->GetLeftOffsetPix());
    canvas->SetRightPanelHeight(input->GetRightOffsetPix());
}

int AbstractGameController::SubscribeItemDidPicked(ItemHandler handler) {
    // An empty handler is not stored and gets 0 as its token.
    return handler ? _itemDidPicked.Add(std::move(handler)) : 0;
}

int AbstractGameController::SubscribeItemDidDropped(ItemHandler handler) {
    return handler ? _itemDidDropped.Add(std::move(handler)) : 0;
}

// Before Start has measured the field, this is only the additional size on top of a zero field.
engine::Vector2 AbstractGameController::GetGameFieldSize() { return _sizeOfGameField + _additionalGameFieldSize; }

float AbstractGameController::GetBottomGameDraggableElementsPanelHeightInUnits() {
    IPLaceSpawner* spawner = _placeSpawner.get();
    return spawner ? spawner->PanelHeight() : 0.0f;
}

bool AbstractGameController::GameHaveTurns() { return LevelRotationManager::IsHaveTurns(); }

// Shares its once-only flag with the completion, so objects hidden here are not shrunk again when
// the level ends.
void AbstractGameController::HideBottomGameDraggableElements() { DisableItems(); }

void AbstractGameController::SetYPositionBottomGameDraggableElementsPanel(float yPosition) {
    IPLaceSpawner* spawner = _placeSpawner.get();
    if (_itemsOnPanel.empty() || !spawner || !spawner->GetGameObject() || !spawner->GetGameObject()->activeInHierarchy())
        return;
    engine::GameObject* itemSpawner = _itemSpawner.get();
    // The spawner object, when set, decides the x; otherwise the panel keeps its own and only y
    // changes.
    float x = itemSpawner ? itemSpawner->transform()->position().x : spawner->Position().x;
    spawner->SetPosition({x, yPosition});
    for (const auto& ref : _itemsOnPanel) {
        IItem* piece = ref.get();
        if (!piece) continue;
        IItemPlace* home = piece->DefaultPlace();
        if (!home) continue;
        // Each piece lands on its own place (rows included), and a snap still running from the
        // level's build is aimed there too instead of where the panel was.
        const engine::Vector3 at = home->GetPosition();
        piece->SetPosition(engine::Vector2{at.x, at.y});
        if (piece->CurrentPlace() == home) piece->SetPosition();
        home->TryPlaceItem(piece);
    }
}

// Returns true only when this call made a new tutorial, which tells the caller whether the arrow
// still has to be scaled.
bool AbstractGameController::BuildTutorial() {
    // A tutorial still running is kept: replacing it would free it under its own routine.
    if (_tutorial && !_tutorial->isStopped()) return false;
    if (_tutorial) {
        // The ended tutorial is stopped, loses its arrow and is released before Tutorial() runs.
        // If the old pointer stayed, a kind that builds nothing this time would still be reported
        // as having built one.
        _tutorial->StopRuns();
        if (engine::GameObject* arrow = _tutorial->Finger()) engine::Destroy(arrow);
        _tutorial.reset();
    }
    Tutorial();
    return _tutorial != nullptr;
}

void AbstractGameController::StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) {
    const bool built = BuildTutorial();
    if (!_tutorial) {
        if (tutorialFinishCallback) tutorialFinishCallback(false);
        return;
    }
    // The scale is multiplied in place, so it is applied only to an arrow built by this call; a
    // request that joins a running tutorial would otherwise enlarge it again.
    if (engine::GameObject* arrow = _tutorial->Finger(); arrow && built) {
        CameraCalculator* calculator = _cameraCalculator.get();
        float ortho = calculator && calculator->Camera() ? calculator->GetOrthographicSize() : c_defaultCameraOrthoSize;
        // Keeps the arrow the same size on screen at any zoom: an orthographic size of 7.5 against
        // the default 5 scales it by 1.5, and without a camera the factor is 1.
        float k = ortho / c_defaultCameraOrthoSize;
        arrow->transform()->SetLocalScale(arrow->transform()->localScale() * k);
    }
    if (tutorialFinishCallback) _tutorial->SubscribeDidEnd(std::move(tutorialFinishCallback));
}

void AbstractGameController::RaiseItemEvent(engine::Event<const Kestrova::PickedItemData&>& event,
                                            engine::GameObject* piece) {
    // With no listeners, the record for the piece is not even built.
    if (event.size() == 0) return;
    event.Invoke(Kestrova::PickedItemData(piece));
}

void AbstractGameController::Start() {
    IPLaceSpawner* spawner = _placeSpawner.get();
    engine::Log::Info(engine::Format("{0}LevelTracker.Difficulty {1}", kTag, LevelTracker::Difficulty()));
    engine::Log::Info(engine::Format("{0}_placeSpawner.PanelWidth {1} _placeSpawner.PanelHeight {2}", kTag,
                                     spawner ? engine::Format("{0}", spawner->PanelWidth()) : std::string(),
                                     spawner ? engine::Format("{0}", spawner->PanelHeight()) : std::string()));
    // With the old setup switched on, the measuring is skipped, and the walls below get whatever
    // size and position the fields already hold.
    if (!_debugConfig.UseOldSetupOnlyInEditor()) {
        if (IGameFieldParametersGetter* field = _baseGameFieldParametersGetter.get()) {
            field->UpdateDataForViewInInspector();
            _sizeOfGameField = field->GetGameFieldSize();
            _positionOfGameField = field->GetGameFieldPosition();
        } else {
            engine::Log::Error(std::string(kTag) + "Set _baseGameFieldParametersGetter; the field reads as zero");
        }
        engine::Log::Info(engine::Format("{0}_sizeOfGameField{1}", kTag, VectorText(_sizeOfGameField)));
        engine::Log::Info(engine::Format("{0}_positionOfGameField{1}", kTag, VectorText(_positionOfGameField)));
        // A panel of empty places (a remove level) is on screen as much as one holding pieces.
        const bool correctCameraByPanelHeight = !_debugConfig.NotIncludePanelHeightToCameraSetupOnlyInEditor() &&
                                                spawner && !spawner->ItemPlaces().empty() && spawner->GetGameObject() &&
                                                spawner->GetGameObject()->activeInHierarchy();
        engine::Log::Info(engine::Format("{0}correctCameraByPanelHeight {1}", kTag, correctCameraByPanelHeight));
        // Widens the reported field to the panel: a panel 8 wide over a field 6 wide adds 2, so
        // GetGameFieldSize gives 8. The 2 goes on top of an editor-set extra, so an extra of 1
        // becomes 3 and the result 9.
        if (correctCameraByPanelHeight && spawner->PanelWidth() > _sizeOfGameField.x)
            _additionalGameFieldSize.x += spawner->PanelWidth() - _sizeOfGameField.x;
        engine::Log::Info(engine::Format("{0}_additionalGameFieldSize {1}", kTag, VectorText(_additionalGameFieldSize)));
    }
    // Without a creator object, a grid creator the kind has set itself is kept and used.
    if (engine::GameObject* creator = _gridLineRendererCreator.get())
        _iGridLineRendererCreator = creator->GetComponent<IMeshGridCreator>();
    if (_iGridLineRendererCreator) _iGridLineRendererCreator->Create();
    // The walls get the measured field without the additional size, so a wide panel does not push
    // them outward.
    if (WallPlacer* walls = _wallPlacer.get()) walls->Initialize(_canvas.get(), _sizeOfGameField, _positionOfGameField);
    if (_debugConfig.ShowPanelsBoundsOnlyInEditor())
        if (UtilityScripts::Canvas* canvas = _canvas.get()) canvas->ShowPanelsBoundsOnlyInEditor();

    for (const auto& ref : _itemsOnPanel) WireItemToShell(ref.get());
    // The callback is taken out of the record before it is called, so it cannot run a second time
    // from the same record. It comes last, when the field is measured and the panel pieces are
    // wired.
    if (Kestrova::LoadingFinishCallback callback = std::exchange(_sceneParameters.loadFinishCallback, nullptr))
        callback(Kestrova::LogicGameAdapterRef(this));
}

// The handlers look up the event lists when a pick or drop happens, so a shell handler added after
// the wiring still hears this piece. Both the controller and the piece are held by Ref rather than
// by bare pointer.
void AbstractGameController::WireItemToShell(IItem* piece) {
    if (!piece) return;
    engine::Ref<AbstractGameController> self(this);
    engine::Ref<engine::GameObject> pieceObject(piece->GetGameObject());
    piece->SubscribeOnPicked([self, pieceObject] {
        if (self) self->RaiseItemEvent(self->_itemDidPicked, pieceObject.get());
    });
    piece->SubscribeOnDropped([self, pieceObject] {
        if (self) self->RaiseItemEvent(self->_itemDidDropped, pieceObject.get());
    });
}

void AbstractGameController::Update() {
    // With a LevelsCycle of 10, levels up to 10 react to the first press and level 11 does not.
    // The press is used up even when there is no tutorial to end.
    if (LevelTracker::LevelToLoad() > LevelTracker::LevelsCycle() || _screenTouched || !Pointer::AnyPressHeld())
        return;
    if (_tutorial) _tutorial->EndTutorial();
    _screenTouched = true;
}

void AbstractGameController::OnDestroy() {
    // Stops the tutorial's runs together with the controller, as other holders of the shared
    // pointer may keep the tutorial itself alive.
    if (_tutorial) _tutorial->StopRuns();
}

void AbstractGameController::StartTutorialCor() { StartRoutine(TutorialCor()); }

engine::Routine AbstractGameController::TutorialCor() {
    co_await engine::WaitForFixedUpdate{};
    co_await engine::WaitForFixedUpdate{};
    // Forgets an earlier press, so the next one can end the tutorial built here. A press during
    // the two physics steps of waiting is forgotten too.
    _screenTouched = false;
    BuildTutorial();
}

void AbstractGameController::Tutorial() { engine::Log::Info(std::string(kTag) + "Tutorial not implemented"); }

// May be called after every change: without a match the level stays open, and after the first
// match each call returns early. The flag is set before the pointer and buttons are switched off,
// so a call made from those overrides does not start a second finish.
void AbstractGameController::TryCompleteLevel() {
    engine::Log::Info(std::string(kTag) + "TryingToCompleteLevel");
    if (_levelCompleted) return;
    if (!CheckForMatch()) return;
    _levelCompleted = true;
    engine::Log::Info(std::string(kTag) + "Match!");
    DisableRaycastTarget();
    DisableButtons();
    StartRoutine(LevelComplete());
}

void AbstractGameController::DiscardLevel() {
    engine::Log::Info(std::string(kTag) + "DiscardLevel");
    if (_discarder)
        _discarder->DiscardLevel();
    else
        engine::Log::Error(std::string(kTag) + "No discarder set; the level stays as it is");
}

bool AbstractGameController::CheckForMatch() {
    for (const auto& ref : _interactivePlaces) {
        IItemPlace* place = ref.get();
        // References that no longer lead to a place are skipped, so they cannot hold the level
        // open.
        if (place && place->IsEmpty()) return false;
    }
    return true;
}

engine::Routine AbstractGameController::LevelComplete() {
    engine::Log::Info(std::string(kTag) + "LevelComplete");
    co_await engine::WaitForFixedUpdate{};
    DisableItems();
    // The shrinking starts just before this wait and runs alongside it. At the default 0.5 seconds
    // both take equally long; a shorter delay reports completion while objects are still
    // shrinking.
    co_await engine::WaitForSeconds(_lvlCompleteDelay);
    // A second guard besides _levelCompleted, since a kind can start this routine without going
    // through TryCompleteLevel; only the first run to get here reports.
    if (_completionFired) co_return;
    _completionFired = true;
    if (_levelComplete) _levelComplete->CompleteLevel(_gameSceneController.get());
    engine::Log::Info(std::string(kTag) + "will FireGameCompletedEvent");
}

void AbstractGameController::SetRaycastTarget() {
    engine::Log::Info(std::string(kTag) + "SetRaycastTarget");
    for (const auto& ref : _itemsOnPanel)
        if (IItem* piece = ref.get()) piece->SetRaycast(true);
}

void AbstractGameController::DisableRaycastTarget() {
    engine::Log::Info(std::string(kTag) + "DisableRaycastTarget");
    for (const auto& ref : _itemsOnPanel)
        if (IItem* piece = ref.get()) piece->SetRaycast(false);
}

void AbstractGameController::DisableItems() {
    engine::Log::Info(std::string(kTag) + "DisbalingItemsNotImplemented");
    // Nothing in this class clears the flag, so objects added to the list after the first call are
    // not shrunk.
    if (_disableItemsInProgress) return;
    _disableItemsInProgress = true;
    for (const auto& ref : _levelCompleteObjsToDisable)
        if (engine::GameObject* go = ref.get())
            engine::Tween::Scale(go->transform(), engine::Vector3::Zero(), c_levelCompleteObjsToDisableDuration);
}

}  // namespace GameScripts::Abstractions
