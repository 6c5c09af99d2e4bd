/*
 * Loads one level, has the grid spawner of its shape build cells, places and start sticks, and
 * decides after each drop whether the figure is won. Start works in a fixed order: level, stick
 * spawner, grid, counter, then the handlers on what the grid has made. A drop runs
 * TryCompleteLevel, which refreshes the cells and asks CheckForMatch; a place's OnTurn goes to the
 * turn counter, whose callback passes the remaining moves to the scene controller. Handler ids are
 * kept with their stick or place so that Unwire can detach them.
 */
#include "quendle/games/sticks_grid/sticks_grid_controller.h"

#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts::SticksFigures {

namespace {
constexpr const char* kTag = "[Quendle] SticksGridGameController : ";

// Widens typed cell references to base pointers so that both grids fit the same counter interface.
// The [column][row] layout is kept, null cells stay null, and the pointers own nothing.
template <class Cell>
std::vector<std::vector<GridCellBase*>> BaseCells(const std::vector<std::vector<engine::Ref<Cell>>>& cells) {
    std::vector<std::vector<GridCellBase*>> out;
    for (const auto& column : cells) {
        std::vector<GridCellBase*> c;
        for (const auto& cell : column) c.push_back(cell.get());
        out.push_back(std::move(c));
    }
    return out;
}
}  // namespace

// The level's shape picks the grid, not whichever spawner happens to be set. A missing spawner
// gives null here and therefore empty lists from Places and Sticks.
SticksFigurePlaceSpawnerAbstract* SticksGridGameController::PlaceSpawner() const {
    if (_level.Shape() == StickGridShape::Hex) {
        SticksGridSpawnerHex* hex = _hexSpawner.get();
        return hex ? hex->_spawnerHex.get() : nullptr;
    }
    SticksGridSpawnerSquares* squares = _squaresSpawner.get();
    return squares ? squares->_placeSpawner.get() : nullptr;
}

std::vector<SticksFigurePlace*> SticksGridGameController::Places() const {
    SticksFigurePlaceSpawnerAbstract* spawner = PlaceSpawner();
    return spawner ? spawner->AllPlaces() : std::vector<SticksFigurePlace*>{};
}

std::vector<SticksItem*> SticksGridGameController::Sticks() const {
    SticksFigurePlaceSpawnerAbstract* spawner = PlaceSpawner();
    return spawner ? spawner->Sticks() : std::vector<SticksItem*>{};
}

// Flattens the counter's columns, so the list is empty until Start has built a counter. Entries
// can be null, and callers test them.
std::vector<GridCellBase*> SticksGridGameController::Cells() const {
    std::vector<GridCellBase*> cells;
    if (_counter) {
        for (const auto& column : _counter->GridCells) cells.insert(cells.end(), column.begin(), column.end());
    }
    return cells;
}

void SticksGridGameController::Start() {
    const std::string folder = c_levelsFolder + std::to_string(LevelTracker::LevelToLoad());
    AbstractLevelLoader<SticksGridLevelJSON> loader;
    // The level has to be read before the next step, which hands the stick spawner the address of
    // _level.
    _level = loader.ReadLevel(folder + "/levelJSON");
    _stickSpawner = std::make_unique<SticksItemSpawner>(_itemPrefab, std::vector<engine::InterfaceRef<IItemPlace>>{},
                                                        &_level, folder);
    SticksGridSpawnerSquares* squares = _squaresSpawner.get();
    SticksGridSpawnerHex* hex = _hexSpawner.get();
    const bool isHex = _level.Shape() == StickGridShape::Hex;
    if (squares) squares->gameObject()->SetActive(!isHex);
    if (hex) hex->gameObject()->SetActive(isHex);
    // A level that fails validation gets neither grid nor counter. Start still runs to its end,
    // and CheckForMatch then answers false for want of a counter.
    if (_level.Validate().empty()) {
        if (isHex && hex) {
            hex->Initialize(_stickSpawner.get(), _level.matrix);
            _counter = std::make_unique<TriangleCounter>(BaseCells(hex->GridCellHexes()));
        } else if (!isHex && squares) {
            // Rows are passed as the width and columns as the height, because the square spawner
            // uses its width as the first index into the matrix.
            squares->Initialize(_level.Rows(), _level.Cols(), _stickSpawner.get(), _level.matrix);
            _counter = std::make_unique<SquareCounterUnused>(BaseCells(squares->Grid()));
        }
    }
    // The handlers below capture references and test them on each call, since a stick or this
    // controller may be gone when an event arrives.
    engine::Ref<SticksGridGameController> self(this);
    for (SticksItem* stick : Sticks()) {
        engine::Ref<SticksItem> ref(stick);
        StickWiring wiring;
        wiring.stick = stick;
        wiring.picked = stick->SubscribeOnPicked([ref] {
            if (ref) ref->DisableRay();
        });
        wiring.dropped = stick->SubscribeOnDropped([ref, self] {
            if (ref) ref->EnableRay();
            if (self) self->TryCompleteLevel();
        });
        _stickWiring.push_back(wiring);
    }
    // Comes after the grid is built, because Sticks() lists just the sticks that exist at this
    // moment.
    _turns = std::make_unique<BasicSticksTurns<SticksItem>>(Sticks(), _level.turns, [self](int remaining) {
        if (!self) return;
        if (GameSceneController* bridge = self->gameSceneController()) bridge->FireRemainingTurnsOnChanged(remaining);
    });
    for (SticksFigurePlace* place : Places()) {
        PlaceWiring wiring;
        wiring.place = place;
        wiring.turn = place->OnTurn.Add([self](SticksFigurePlace* p, SticksItem* stick) {
            if (self && self->_turns) self->_turns->MakeTurn(p, stick);
        });
        _placeWiring.push_back(wiring);
    }
    if (GameSceneController* bridge = gameSceneController()) {
        bridge->FireSticksCountOnChanged(_level.turns);
        bridge->FireSquaresCountOnChanged(_level.targetCount);
    }
    if (SticksGridFieldParametersGetter* getter = _fieldGetter.get()) {
        getter->_cells.clear();
        for (GridCellBase* cell : Cells()) getter->_cells.emplace_back(cell);
    }
    AbstractGameController::Start();
}

void SticksGridGameController::TryCompleteLevel() {
    engine::Log::Info(std::string(kTag) + "TryingToCompleteLevel");
    if (_completed) return;
    // The counters test IsFilled on the cells, so the cells are refreshed before CheckForMatch
    // counts.
    for (GridCellBase* cell : Cells()) {
        if (cell) cell->RefreshFilled();
    }
    if (!CheckForMatch()) return;
    // Set before the routine starts, so that a further drop returns at the check above and
    // LevelComplete is started once.
    _completed = true;
    engine::Log::Info(std::string(kTag) + "Match!");
    DisableButtons();
    StartRoutine(LevelComplete());
}

bool SticksGridGameController::CheckForMatch() {
    const std::vector<SticksFigurePlace*> places = Places();
    if (!_counter || !_turns || places.empty()) return false;
    // Count also sets IsPartOfSquare on the places of each complete shape, so it has to run before
    // the loop that reads those flags.
    const int count = _counter->Count();
    bool won = count == _level.targetCount && _turns->CurrentTurns() == _turns->Turns();
    for (SticksFigurePlace* place : places) won = won && (place->IsEmpty() || place->IsPartOfSquare);
    // The flags must not outlive a failed check: a place marked now could otherwise pass as part
    // of a shape that a later move has broken.
    if (!won) {
        for (SticksFigurePlace* place : places) place->IsPartOfSquare = false;
    }
    return won;
}

// Clearing both lists makes a repeated call do nothing, as when OnDestroy follows DisableItems.
void SticksGridGameController::Unwire() {
    for (StickWiring& wiring : _stickWiring) {
        if (SticksItem* stick = wiring.stick.get()) {
            stick->UnsubscribeOnPicked(wiring.picked);
            stick->UnsubscribeOnDropped(wiring.dropped);
        }
    }
    _stickWiring.clear();
    for (PlaceWiring& wiring : _placeWiring) {
        if (SticksFigurePlace* place = wiring.place.get()) place->OnTurn.Remove(wiring.turn);
    }
    _placeWiring.clear();
}

void SticksGridGameController::DisableItems() {
    Unwire();
    for (SticksItem* stick : Sticks()) stick->Disable();
    AbstractGameController::DisableItems();
}

void SticksGridGameController::OnDestroy() {
    Unwire();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::SticksFigures
