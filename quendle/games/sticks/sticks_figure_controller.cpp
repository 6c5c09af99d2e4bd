/*
 * Builds a level from the loaded record, then reacts to stick events until the figure is won. A
 * drop, or a click on a field place, leads to TryCompleteLevel, which has CheckForMatch count
 * squares and either starts the completion or, with the budget spent, schedules a delayed reset.
 * Picking a stick cancels that reset; otherwise DiscardLevel sends the sticks home and restores
 * the budget. Start must run first, because it creates the spawner, counter and turns the other
 * methods use; DisableItems undoes the subscriptions it stores.
 */
#include "quendle/games/sticks/sticks_figure_controller.h"

#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/level_steps.h"
#include "quendle/framework/scene_search.h"
#include "quendle/games/sticks/sticks_rules.h"

namespace GameScripts::SticksFigures {

namespace {
constexpr const char* kTag = "[Quendle] SticksFigureGameController : ";
}

// Empty until Start has built the spawner, so callers can loop over the result without a test of
// their own.
std::vector<SticksItem*> SticksFigureGameController::PanelSticks() const {
    return _stickSpawner ? _stickSpawner->Sticks() : std::vector<SticksItem*>{};
}

std::vector<SticksItem*> SticksFigureGameController::FieldSticks() const {
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    return field ? field->ItemsOnField() : std::vector<SticksItem*>{};
}

void SticksFigureGameController::Start() {
    SticksPlaceSpawner* panel = _placeSpawnerW.get();
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    _placeSpawner = panel;
    _discardCors.clear();
    _loader.Load(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
    const SticksFiguresLevelJSON& lvl = _loader.LevelJSON();

    std::vector<engine::InterfaceRef<IItemPlace>> panelPlaces;
    if (panel) panelPlaces = panel->ItemPlaces();
    // The spawner receives a pointer into _loader's record; _loader is declared before
    // _stickSpawner and so is destroyed after it.
    _stickSpawner = std::make_unique<SticksItemSpawner>(_itemPrefab, panelPlaces, &lvl, _loader.LevelFolder());
    _stickSpawner->Build();
    // The panel is built for all places and then trimmed from the front: with 5 places and 3
    // filled, the first 2 sticks go and the last 3 stay.
    _stickSpawner->RemoveFirst(lvl.amountOfPlaces - lvl.amountOfFilledPlaces);
    _itemsOnPanel = _stickSpawner->PanelItems();
    std::vector<SticksFigurePlace*> panelPlaceList = panel ? panel->Places() : std::vector<SticksFigurePlace*>{};
    for (SticksFigurePlace* place : panelPlaceList) {
        place->SetIsActive(true);
        place->SetIsEmpty(true);
    }

    if (field) field->Initialize(lvl, _stickSpawner.get());
    // A panel stick takes the field's scale while dragged, so it already has the size it will have
    // on the figure.
    for (SticksItem* stick : PanelSticks()) stick->OnDragScale = field ? field->Scale() : engine::Vector3::One();
    _counter = std::make_unique<SquareCounter>(field);

    // The callbacks below capture this reference and test it, because an event may fire after the
    // controller is gone.
    engine::Ref<SticksFigureGameController> self(this);
    for (SticksFigurePlace* place : field ? field->AllPlaces() : std::vector<SticksFigurePlace*>{}) {
        PlaceWiring wiring;
        wiring.place = place;
        wiring.placed = place->OnItemPlaced.Add([self] {
            if (self) self->TryCompleteLevel();
        });
        _placeWiring.push_back(wiring);
        // Only sticks lying on the field at the start are counted here; the panel's sticks are
        // wired separately below and do not enter _interactiveItems.
        if (auto* stick = dynamic_cast<SticksItem*>(place->ItemInPlace())) {
            Wire(stick);
            ++_interactiveItems;
        }
    }
    for (SticksItem* stick : PanelSticks()) Wire(stick);

    _targetAmount = lvl.targetCount;
    // GetFirstFreeItem passes over disabled sticks, so on a level without a panel a click on an
    // empty place finds nothing to put there.
    if (!lvl.HasPanel()) {
        for (SticksItem* stick : PanelSticks()) stick->SetIsDisabled(true);
    }
    // The budget gets field and panel sticks in one list, since a move may start from either.
    std::vector<SticksItem*> items = FieldSticks();
    for (SticksItem* stick : PanelSticks()) items.push_back(stick);
    std::vector<SticksFigurePlace*> fieldPlaces = field ? field->AllPlaces() : std::vector<SticksFigurePlace*>{};
    _turns = std::make_unique<SticksTurns>(items, std::move(fieldPlaces), lvl.turns, _turnText.get(), cameraCalculator(),
                                           [self](int remaining) {
        if (self) self->RemainingTurnsChanged(remaining);
    });
    // Turn handlers are attached once _turns exists and the start sticks already lie in place, so
    // laying out the figure reaches no handler.
    for (auto& wiring : _placeWiring) {
        wiring.turn = wiring.place->OnTurn.Add([self](SticksFigurePlace* place, SticksItem* stick) {
            if (self && self->_turns) self->_turns->MakeTurn(place, stick);
        });
    }
    // Panel places report turns too, but get no OnItemPlaced handler: their click handler returns
    // early, and a drop there is checked through the stick's own dropped event.
    for (SticksFigurePlace* place : panelPlaceList) {
        PlaceWiring wiring;
        wiring.place = place;
        wiring.turn = place->OnTurn.Add([self](SticksFigurePlace* p, SticksItem* stick) {
            if (self && self->_turns) self->_turns->MakeTurn(p, stick);
        });
        _placeWiring.push_back(wiring);
    }
    if (!lvl.HasPanel() && panel) {
        panel->gameObject()->SetActive(false);
        panel->SetPanelSize(0, 0);
    }
    if (GameSceneController* bridge = gameSceneController()) {
        bridge->FireSticksCountOnChanged(lvl.turns);
        bridge->FireSquaresCountOnChanged(lvl.targetCount);
        bridge->FireSticksGameTypeEvent(lvl.Variant());
    }
    if (panel) {
        const float x = _baseGameFieldParametersGetter ? _baseGameFieldParametersGetter->GetGameFieldPosition().x : 0;
        panel->transform()->SetPosition({x, 0, 0});
    }
    if (!_levelComplete) _levelComplete = std::make_shared<LevelCompleteBase>();
    AbstractGameController::Start();
}

// Each stick gets four subscriptions, and their tokens are stored for Unwire. While held, the
// stick sits on the ignored raycast layer so that the pointer can reach the place beneath it; the
// drop puts the layer back. The other two link the stick to the controller: a drop checks for the
// win, a pick cancels a pending reset.
void SticksFigureGameController::Wire(SticksItem* stick) {
    engine::Ref<SticksFigureGameController> self(this);
    engine::Ref<SticksItem> ref(stick);
    StickWiring wiring;
    wiring.stick = stick;
    wiring.picked = stick->SubscribeOnPicked([ref] {
        if (ref) ref->DisableRay();
    });
    wiring.dropped = stick->SubscribeOnDropped([ref] {
        if (ref) ref->EnableRay();
    });
    wiring.complete = stick->SubscribeOnDropped([self] {
        if (self) self->TryCompleteLevel();
    });
    wiring.stopDiscard = stick->SubscribeOnPicked([self] {
        if (self) self->StopDiscardCor();
    });
    _stickWiring.push_back(wiring);
}

// A stick that has been destroyed is passed over. The record is then blanked, so a second call on
// it finds no stick and does nothing.
void SticksFigureGameController::Unwire(StickWiring& wiring) {
    if (SticksItem* stick = wiring.stick.get()) {
        stick->UnsubscribeOnPicked(wiring.picked);
        stick->UnsubscribeOnDropped(wiring.dropped);
        stick->UnsubscribeOnDropped(wiring.complete);
        stick->UnsubscribeOnPicked(wiring.stopDiscard);
    }
    wiring = StickWiring{};
}

void SticksFigureGameController::RemainingTurnsChanged(int remainingTurns) {
    if (GameSceneController* bridge = gameSceneController()) bridge->FireRemainingTurnsOnChanged(remainingTurns);
}

void SticksFigureGameController::TryCompleteLevel() {
    engine::Log::Info(std::string(kTag) + "TryingToCompleteLevel");
    // a stick landing during the completion step starts no second completion
    if (_completed) return;
    // The win is tested before the budget, so a last move that completes the figure wins instead
    // of starting a reset.
    if (CheckForMatch()) {
        _completed = true;
        engine::Log::Info(std::string(kTag) + "Match!");
        DisableRaycastTarget();
        DisableButtons();
        StartRoutine(LevelComplete());
        return;
    }
    // The handle is kept because StopDiscardCor needs it. Several checks on a spent budget can
    // each add one, which is why the handles form a list.
    if (_turns && _turns->IsSpent()) _discardCors.push_back(StartRoutine(DiscardWhenOutOfTurns()));
}

// Gathers a SticksWinState from the counter, the turns and the level record and leaves the verdict
// to IsSticksFigureWon. A board with no rows, such as the fallback for an unreadable level, never
// matches.
bool SticksFigureGameController::CheckForMatch() {
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    if (!_counter || !_turns || field == nullptr || field->Rows() == 0) return false;
    const SticksFiguresLevelJSON& lvl = _loader.LevelJSON();
    SticksWinState state;
    state.variant = lvl.Variant();
    state.squares = _counter->Count();
    state.targetCount = _targetAmount;
    state.currentTurns = _turns->CurrentTurns();
    state.turns = _turns->Turns();
    for (SticksFigurePlace* place : _counter->Places()) {
        // Null entries and empty places are skipped, so markedField cannot exceed filledField; the
        // two are equal when each filled place belongs to a counted square.
        if (place == nullptr || place->IsEmpty()) continue;
        ++state.filledField;
        if (place->IsPartOfSquare) ++state.markedField;
    }
    state.interactiveItems = _interactiveItems;
    state.amountOfPlaces = lvl.amountOfPlaces;
    // This is the size of the spawner's list, which a stick does not leave when it is moved to the
    // field.
    state.keptPanelSticks = static_cast<int>(PanelSticks().size());
    if (IsSticksFigureWon(state)) return true;
    // After a miss the marks are wiped, or a square broken by the next move would still count as
    // marked in the next check. After a win they stay.
    for (SticksFigurePlace* place : _counter->Places()) {
        if (place) place->IsPartOfSquare = false;
    }
    return false;
}

// Waits 1.5 seconds, then resets unless a stick is being dragged or a reset is already running.
// The second test matters when several of these routines were started: those that wake within the
// 0.8 seconds DisEn takes do nothing.
engine::Routine SticksFigureGameController::DiscardWhenOutOfTurns() {
    co_await engine::WaitForSeconds(c_discardDelay);
    bool dragged = false;
    for (SticksItem* stick : PanelSticks()) dragged = dragged || stick->IsDragged;
    for (SticksItem* stick : FieldSticks()) dragged = dragged || stick->IsDragged;
    if (!dragged && !_isDiscarding) DiscardLevel();
}

// Stops only the waiting routines. A DisEn already under way is not in the list and runs on, so
// _isDiscarding still returns to false.
void SticksFigureGameController::StopDiscardCor() {
    for (engine::RoutineHandle& handle : _discardCors) StopRoutine(handle);
    EnableAfterDiscarding();
    _discardCors.clear();
}

void SticksFigureGameController::DiscardLevel() {
    engine::Log::Info(std::string(kTag) + "DiscardLevel");
    // The locking routine is started without waiting for it; the sticks are sent home in this same
    // call while input is off.
    StartRoutine(DisEn());
    std::vector<SticksItem*> sticks = FieldSticks();
    for (SticksItem* stick : PanelSticks()) sticks.push_back(stick);
    for (SticksItem* stick : sticks) {
        // The old place is freed before the current place is changed, since afterwards the stick
        // no longer leads to it and that place would stay occupied.
        if (IItemPlace* place = stick->CurrentPlace()) place->RemoveItem();
        stick->SetCurrentPlace(stick->DefaultPlace());
        stick->SetPosition();
    }
    // The reset has to come last. SetPosition hands the stick to its home place, which fires
    // OnTurn if the stick came from elsewhere, so three displaced sticks report three turns on the
    // way back. A stick that never left home reports none.
    if (_turns) _turns->ResetCurrentTurns();
}

// Input is off for 0.5 seconds, and _isDiscarding stays true for another 0.3, so a new reset can
// begin 0.8 seconds after this one at the earliest.
engine::Routine SticksFigureGameController::DisEn() {
    _isDiscarding = true;
    DisableWhileDiscarding();
    co_await engine::WaitForSeconds(c_discardDisabledTime);
    // By now DiscardLevel has long restored the budget, so the Freeze inside this call works on
    // the fresh count.
    EnableAfterDiscarding();
    co_await engine::WaitForSeconds(c_discardSettleTime);
    _isDiscarding = false;
}

void SticksFigureGameController::DisableWhileDiscarding() {
    for (SticksItem* stick : PanelSticks()) stick->SetIsDisabled(true);
    if (InteractivePlaceSpawner* field = _interactivePlaceSpawner.get()) {
        for (SticksFigurePlace* place : field->AllPlaces()) {
            if (IItem* item = place->ItemInPlace()) item->SetIsDisabled(true);
        }
    }
}

// The loops clear the disabled flag on panel and field sticks alike, whatever set it; Freeze
// therefore has to follow them.
void SticksFigureGameController::EnableAfterDiscarding() {
    for (SticksItem* stick : PanelSticks()) stick->SetIsDisabled(false);
    if (InteractivePlaceSpawner* field = _interactivePlaceSpawner.get()) {
        for (SticksFigurePlace* place : field->AllPlaces()) {
            if (IItem* item = place->ItemInPlace()) item->SetIsDisabled(false);
        }
    }
    // enabling never lifts the freeze of a spent budget
    if (_turns) _turns->Freeze();
}

void SticksFigureGameController::DisableRaycastTarget() { StartRoutine(DisableRays()); }

// The wait lets the handlers of the current drop finish first, so an EnableRay from that same drop
// cannot undo the change.
engine::Routine SticksFigureGameController::DisableRays() {
    co_await engine::WaitForFixedUpdate{};
    for (SticksItem* stick : FieldSticks()) stick->DisableRay();
}

// Collects the panel and its items for hiding, then removes the place and stick subscriptions, so
// later events no longer reach the controller. Sticks on field places are disabled directly. The
// wiring lists are emptied, which leaves OnDestroy nothing to undo.
void SticksFigureGameController::DisableItems() {
    if (SticksPlaceSpawner* panel = _placeSpawnerW.get()) {
        _levelCompleteObjsToDisable.emplace_back(panel->gameObject());
        for (SticksFigurePlace* place : panel->Places()) {
            if (IItem* item = place->ItemInPlace()) _levelCompleteObjsToDisable.emplace_back(item->GetGameObject());
        }
    }
    for (PlaceWiring& wiring : _placeWiring) {
        if (SticksFigurePlace* place = wiring.place.get()) {
            place->OnTurn.Remove(wiring.turn);
            place->OnItemPlaced.Remove(wiring.placed);
            if (!place->IsPanelPlace()) {
                if (auto* stick = dynamic_cast<SticksItem*>(place->ItemInPlace())) stick->Disable();
            }
        }
    }
    _placeWiring.clear();
    for (StickWiring& wiring : _stickWiring) Unwire(wiring);
    _stickWiring.clear();
    AbstractGameController::DisableItems();
}

// Points an arrow from the first panel stick's home to the first field place that is both empty
// and active. Without a panel stick, such a place or an arrow template it returns before anything
// is created.
void SticksFigureGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    std::vector<SticksItem*> panelSticks = PanelSticks();
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    if (panelSticks.empty() || field == nullptr || panelSticks.front()->DefaultPlace() == nullptr) return;
    SticksFigurePlace* target = nullptr;
    for (SticksFigurePlace* place : field->AllPlaces()) {
        if (place->IsEmpty() && place->IsActive()) {
            target = place;
            break;
        }
    }
    if (target == nullptr || !_arrowPrefab.valid() || !engine::Templates::Exists(_arrowPrefab.name)) return;
    engine::GameObject* arrow = InstantiateInSceneOf(gameObject(), _arrowPrefab);
    std::vector<engine::Vector3> points{panelSticks.front()->DefaultPlace()->GetPosition(), target->GetPosition()};
    _tutorial = std::make_shared<TutorialBase>(arrow, points, c_tutorialDelay);
    _tutorial->StartTutorial();
}

void SticksFigureGameController::SetYPositionBottomGameDraggableElementsPanel(float yPosition) {
    SticksPlaceSpawner* panel = _placeSpawnerW.get();
    // Only a visible panel without sticks is moved here, and its x is kept; the base class gets
    // the call in every case.
    if (panel && panel->gameObject()->activeInHierarchy() && PanelSticks().empty()) {
        panel->SetPosition({panel->Position().x, yPosition});
    }
    AbstractGameController::SetYPositionBottomGameDraggableElementsPanel(yPosition);
}

void SticksFigureGameController::OnDestroy() {
    for (StickWiring& wiring : _stickWiring) Unwire(wiring);
    _stickWiring.clear();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::SticksFigures
