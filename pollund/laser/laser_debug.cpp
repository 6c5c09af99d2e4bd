/*
 * Lets a designer edit the laser board with mouse and keyboard and write the result out as level
 * JSON. Update drives the work: a click sets the selected cell, then keys 1 to 4 choose what to
 * change, and Edit passes that to the handler for the current kind of object. Handlers alter an
 * existing item in place, or build a new list and hand it to the board controller, which holds the
 * lists that both the beams' launches and the export read. Until a cell is selected, the keys do
 * nothing.
 */
#include "pollund/laser/laser_debug.h"

#include <fstream>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "pollund/core/scene_utilities.h"

namespace Kestrova {

using Core::BoardCellData;
using Core::CellSide;

namespace {

// Steps through the colours and wraps, so Green (2) gives (2 + 1) % 3 = 0, Red. The divisor must
// match the number of ColorName values.
ColorName NextColor(ColorName c) { return static_cast<ColorName>((static_cast<int>(c) + 1) % 3); }
// Wraps the same way over four directions: BottomLeft (3) goes back to TopRight (0).
LaserDirection NextDirection(LaserDirection d) { return static_cast<LaserDirection>((static_cast<int>(d) + 1) % 4); }
CellSide NextSide(CellSide s) { return static_cast<CellSide>((static_cast<int>(s) + 1) % 4); }

// The first live item of the list standing in the cell.
template <class T>
T* ItemIn(const std::vector<engine::Ref<T>>& list, const BoardCellData& cell) {
    // Destroyed items read as null and are skipped. Cells are matched by Id, so the first live
    // item wins if several share a cell.
    for (const auto& r : list)
        if (T* p = r.get(); p && p->ParentCell().Id() == cell.Id()) return p;
    return nullptr;
}

// Removes the cell's item from the list, or adds a new one made by `make`.
template <class T, class Make>
std::vector<engine::Ref<T>> Toggle(const std::vector<engine::Ref<T>>& list, T* existing, Make make) {
    // Built as a separate vector because the list passed in is the controller's own, which stays
    // unchanged until the caller hands this one back.
    std::vector<engine::Ref<T>> out;
    // When there is nothing to remove, existing is null, so this test also drops references to
    // destroyed items. The copy must come before the destruction below: afterwards the removed
    // item's reference would read null, no longer equal existing, and stay in the list.
    for (const auto& r : list)
        if (r.get() != existing) out.push_back(r);
    if (existing)
        engine::DestroyImmediate(existing->gameObject());
    else if (T* added = make())
        out.emplace_back(added);
    return out;
}

// Gives null, after logging, when the template yields no object or the object lacks the component,
// so callers must check before setting it up.
template <class T>
T* CloneUnder(const engine::Template& prefab, engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(prefab, parent);
    T* item = go ? go->GetComponent<T>() : nullptr;
    if (!item) engine::Log::Error("DebugLaserStaffOnBoard : The template makes no item");
    return item;
}

}  // namespace

void DebugLaserStaffOnBoard::Update() {
    if (!_enabled) return;
    // The click is handled before the keys, so a key pressed in the same frame acts on the newly
    // selected cell.
    if (engine::Input::GetMouseButtonDown(0)) SelectTile();
    if (!_selectedCell) return;
    using engine::KeyCode;
    const std::pair<KeyCode, EditMode> keys[] = {{KeyCode::Alpha1, EditMode::TypeOrExistence},
                                                 {KeyCode::Alpha2, EditMode::Color},
                                                 {KeyCode::Alpha3, EditMode::Side},
                                                 {KeyCode::Alpha4, EditMode::Direction}};
    for (const auto& [key, mode] : keys)
        if (engine::Input::GetKeyDown(key)) Edit(mode);
}

// Clearing the flag keeps Update idle until _enabled is set again. The highlight goes, but the
// selected cell is remembered.
void DebugLaserStaffOnBoard::OnDisable() {
    _enabled = false;
    if (_selectedCell)
        if (auto* tile = TileOf(*_selectedCell)) tile->SetHighlighted(false);
}

void DebugLaserStaffOnBoard::Edit(EditMode mode) {
    switch (_editObject) {
        case EditObject::Tile: return EditTile(mode);
        case EditObject::Obstacle: return EditObstacle(mode);
        case EditObject::LaserBeam: return EditLaser(mode);
        case EditObject::Target: return EditTarget(mode);
    }
}

LaserBoardTile* DebugLaserStaffOnBoard::TileOf(const BoardCellData& cell) const {
    return _boardController ? ItemIn(_boardController->Tiles(), cell) : nullptr;
}

std::optional<BoardCellData> DebugLaserStaffOnBoard::GetCellDataByPos(engine::Vector3 worldPos) const {
    if (!_boardController) return std::nullopt;
    // Looks up the position on a grid of cell size 1. A position with no tile gives nothing, which
    // SelectTile treats as no selection change.
    const Core::Coord c = Core::BoardData::CoordFromWorldPosition({worldPos.x, worldPos.y}, 1);
    if (LaserBoardTile* tile = _boardController->TileAt(c)) return tile->ParentCell();
    return std::nullopt;
}

void DebugLaserStaffOnBoard::SelectTile() {
    LaserBoardController* board = _boardController.get();
    engine::Camera* camera = engine::Camera::main();
    if (!board || !camera) return;
    // Runs before the cell lookup, so a click beside the board retraces the beams too.
    for (const auto& beam : board->Lasers())
        if (beam) board->StartRoutine(beam->LaunchLaser());
    const auto cell = GetCellDataByPos(camera->ScreenToWorldPoint(engine::Input::mousePosition()));
    if (!cell) return;
    // A second click on the same cell only flips its highlight; the cell stays selected and the
    // keys still act on it.
    if (_selectedCell && _selectedCell->Id() == cell->Id()) {
        if (auto* tile = TileOf(*cell)) tile->SetHighlighted(!tile->IsHighlighted());
        return;
    }
    // The old tile can be found only through _selectedCell, so its highlight must go before that
    // is overwritten.
    if (_selectedCell)
        if (auto* old = TileOf(*_selectedCell)) old->SetHighlighted(false);
    _selectedCell = cell;
    if (auto* tile = TileOf(*cell)) tile->SetHighlighted(true);
}

void DebugLaserStaffOnBoard::EditTile(EditMode mode) {
    if (mode != EditMode::TypeOrExistence) {
        engine::Log::Info("Board tiles can only change it's type or existance");
        return;
    }
    if (!_selectedCell) return;
    // Switching to None keeps the tile object in the controller's list, so the same key can bring
    // it back.
    if (auto* tile = TileOf(*_selectedCell))
        tile->Setup(tile->CurrentTileType() == TileType::Default ? TileType::None : TileType::Default, *_selectedCell);
}

void DebugLaserStaffOnBoard::EditObstacle(EditMode mode) {
    if (mode == EditMode::Direction) return engine::Log::Info("Unfortunately, obstacle can't change it's direction ;c");
    if (mode == EditMode::Side)
        return engine::Log::Info("Obstacle is unable to change cell sides, only middle... poor obstacle");
    LaserBoardController* board = _boardController.get();
    if (!board || !_selectedCell) return;
    const BoardCellData cell = *_selectedCell;
    LaserObstacle* mirror = ItemIn(board->Obstacles(), cell);
    if (mode == EditMode::Color) {
        if (!mirror) return engine::Log::Error("Threre is no obstacle in the selected cell");
        // The mirror has no separate colour setter, so it is set up again with its own cell and
        // the next colour.
        mirror->Setup(NextColor(mirror->ObstacleColor()), cell);
        return;
    }
    // A null mirror makes Toggle add one; otherwise it is removed. The lambda may capture locals
    // by reference because Toggle calls it before returning.
    board->ModifyObstaclesList(Toggle(board->Obstacles(), mirror, [&]() -> LaserObstacle* {
        auto* added = CloneUnder<LaserObstacle>(_obstaclePrefab, _debugStaffContainer.get());
        if (!added) return nullptr;
        added->Setup(ColorName::Red, cell);
        added->transform()->SetPosition(Core::BoardData::PositionForCoords(cell.Coords()));
        return added;
    }));
}

void DebugLaserStaffOnBoard::EditLaser(EditMode mode) {
    LaserBoardController* board = _boardController.get();
    if (!board || !_selectedCell) return;
    const BoardCellData cell = *_selectedCell;
    LaserBeam* beam = ItemIn(board->Lasers(), cell);
    // Handled before the null check below, since here a missing beam means one should be added.
    if (mode == EditMode::TypeOrExistence) {
        board->ModifyLasersList(Toggle(board->Lasers(), beam, [&]() -> LaserBeam* {
            auto* added = CloneUnder<LaserBeam>(_laserPrefab, _debugStaffContainer.get());
            return added ? added->Setup(ColorName::Red, cell, CellSide::Left, LaserDirection::TopRight) : nullptr;
        }));
        return;
    }
    if (!beam) return engine::Log::Error("Threre is no laser beam in the selected cell");
    if (mode == EditMode::Color) beam->SetLaserColor(NextColor(beam->LaserColor()));
    if (mode == EditMode::Direction) beam->SetLaserDirection(NextDirection(beam->LaserDirection()));
    if (mode == EditMode::Side) beam->SetSidePos(NextSide(beam->CellSide()));
    // Redraws the beam with its new settings. Adding or removing a beam returns earlier and starts
    // no trace.
    board->StartRoutine(beam->LaunchLaser());
}

void DebugLaserStaffOnBoard::EditTarget(EditMode mode) {
    if (mode == EditMode::Direction) return engine::Log::Info("Can't change target diretion");
    LaserBoardController* board = _boardController.get();
    if (!board || !_selectedCell) return;
    const BoardCellData cell = *_selectedCell;
    LaserTarget* target = ItemIn(board->Targets(), cell);
    if (mode == EditMode::TypeOrExistence) {
        board->ModifyTargetsList(Toggle(board->Targets(), target, [&]() -> LaserTarget* {
            auto* added = CloneUnder<LaserTarget>(_laserTarget, _debugStaffContainer.get());
            return added ? added->Setup(ColorName::Red, cell, CellSide::Left) : nullptr;
        }));
        return;
    }
    if (!target) return engine::Log::Error("Threre is no target beam in the selected cell");
    if (mode == EditMode::Color) target->SetTargetColor(NextColor(target->TargetColor()));
    if (mode == EditMode::Side) target->SetSidePos(NextSide(target->CellSide()));
}

void DebugLaserStaffOnBoard::CreateJsonFile() {
    LaserBoardController* board = _boardController.get();
    if (!board) return engine::Log::Error("DebugLaserStaffOnBoard : No board controller");
    // Takes the board size and the controller's current lists, so edits made here are part of the
    // exported level.
    const LaserBoardState state(board->BoardData().BoardSize(), board->Tiles(), board->Obstacles(), board->Lasers(),
                                board->Targets());
    WriteDesignFile("DebugLaserStaffOnBoard", "laserJson.txt", state.EncodeData());
}

}  // namespace Kestrova
