/*
 * Keeps a labyrinth level's path-test matrix in step with the tiles on the field and ends the
 * level once that matrix holds a path. Start loads the level, builds the tiles and starts two
 * routines that wait for a physics step: one builds and wires the field, the other lays hints.
 * From then on place events write 3x3 blocks into _maze, and each write schedules a check. The
 * grid graph in the first half is a separate route search that looks at wall colliders instead of
 * the matrix; its answer is logged and returned, and completion does not depend on it.
 */
#include "quendle/games/labyrinth/labyrinth_controller.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/physics/layers.h"
#include "engine/physics/physics2d.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"
#include "quendle/games/labyrinth/labyrinth_model.h"

namespace GameScripts::Labyrinth {

namespace {
constexpr const char* kTag = "LabGameController : ";
// Shared by the whole scene without owning the graph: the graph that woke last is the active one.
LabGridGraph* g_activeGraph = nullptr;
}  // namespace

// ---- the grid path-finder ----

LabGridGraph* LabGridGraph::Active() { return g_activeGraph; }

void LabGridGraph::Awake() { g_activeGraph = this; }

// The check matters when a newer graph has already taken over: destroying the older one must not
// clear the newer one's registration.
void LabGridGraph::OnDestroy() {
    if (g_activeGraph == this) g_activeGraph = nullptr;
}

// Nodes are numbered row by row from the top left, so y falls as the row grows. With width and
// height 3, node size 2 and the centre at (0, 0), node 0 lies at (-2, 2) and node 5 (column 2, row
// 1) at (2, 0). The max with 1 keeps an empty grid from dividing by zero.
engine::Vector2 LabGridGraph::NodePosition(int node) const {
    const int x = node % std::max(_width, 1);
    const int y = node / std::max(_width, 1);
    return {_centre.x + (static_cast<float>(x) - 0.5f * static_cast<float>(_width - 1)) * _nodeSize,
            _centre.y - (static_cast<float>(y) - 0.5f * static_cast<float>(_height - 1)) * _nodeSize};
}

// Must run again after walls move, since _walkable is a snapshot of the colliders at this moment.
// Without a usable field the size, centre and node size keep the values they had.
void LabGridGraph::Scan() {
    if (LabyrinthSpawner* field = _field.get()) {
        const engine::Vector2 size = field->FieldSize();
        const int cells = static_cast<int>(field->GridSize().x);
        if (cells > 0 && size.x > 0) {
            _nodeSize = size.x / static_cast<float>(cells);
            // The grid is taken as square: the column count and the field's width set both
            // dimensions.
            _width = _height = cells;
            _centre = field->FieldCentre();
        }
    }
    // The max keeps the shift count from going negative when the layer lookup fails; the mask then
    // means layer 0.
    const int mask = 1 << std::max(engine::LayerMask::NameToLayer(LabItem::c_wallsLayer), 0);
    _walkable.assign(static_cast<size_t>(std::max(_width * _height, 0)), 1);
    // The probe circle stops 0.2 of a node short of the cell's edges, so a wall that stays inside
    // the neighbouring cell does not block this one.
    for (int n = 0; n < _width * _height; ++n)
        _walkable[static_cast<size_t>(n)] = engine::Physics2D::OverlapCircle(NodePosition(n), _nodeSize * 0.3f, mask) ? 0 : 1;
}

// Inverse of NodePosition, rounded to the nearest column and row. With width 3, node size 2 and
// centre x 0, world x 1.2 gives 0.6 + 1 = 1.6, so column 2. Points outside the field are clamped
// to its border nodes, so a door beyond the edge still gets a node.
int LabGridGraph::NearestNode(engine::Vector2 world) const {
    if (_width <= 0 || _height <= 0 || !(_nodeSize > 0)) return -1;
    const float fx = (world.x - _centre.x) / _nodeSize + 0.5f * static_cast<float>(_width - 1);
    const float fy = (_centre.y - world.y) / _nodeSize + 0.5f * static_cast<float>(_height - 1);
    const int x = std::clamp(static_cast<int>(std::lround(fx)), 0, _width - 1);
    const int y = std::clamp(static_cast<int>(std::lround(fy)), 0, _height - 1);
    return y * _width + x;
}

// Breadth-first search over _walkable. A blocked end or the -1 of NearestNode fails at once, and
// so does every node before the first Scan, while _walkable is still empty.
bool LabGridGraph::IsPathPossible(int from, int to) const {
    if (!Walkable(from) || !Walkable(to)) return false;
    std::vector<char> seen(_walkable.size(), 0);
    std::deque<int> queue{from};
    seen[static_cast<size_t>(from)] = 1;
    while (!queue.empty()) {
        const int n = queue.front();
        queue.pop_front();
        if (n == to) return true;
        const int x = n % _width;
        const int y = n / _width;
        const int around[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
        for (const auto& a : around) {
            // Tested before the index is formed: past the right edge, x + 1 would otherwise turn
            // into the first node of the next row.
            if (a[0] < 0 || a[1] < 0 || a[0] >= _width || a[1] >= _height) continue;
            const int m = a[1] * _width + a[0];
            if (seen[static_cast<size_t>(m)] || !_walkable[static_cast<size_t>(m)]) continue;
            // Marked when queued, not when taken out, so a node reachable from two sides enters
            // the queue once.
            seen[static_cast<size_t>(m)] = 1;
            queue.push_back(m);
        }
    }
    return false;
}

void LabyrinthGraphSetter::Scan() {
    if (LabGridGraph* graph = LabGridGraph::Active()) graph->Scan();
}

// Relies on an earlier Scan of the active graph. A missing graph, fewer than two doors or a dead
// door counts as impossible.
bool LabyrinthGraphSetter::FindPath(const std::vector<engine::Ref<engine::Transform>>& doors) {
    LabGridGraph* graph = LabGridGraph::Active();
    engine::Transform* a = doors.size() > 0 ? doors[0].get() : nullptr;
    engine::Transform* b = doors.size() > 1 ? doors[1].get() : nullptr;
    bool possible = false;
    if (graph && a && b) {
        const engine::Vector3 pa = a->position();
        const engine::Vector3 pb = b->position();
        possible = graph->IsPathPossible(graph->NearestNode({pa.x, pa.y}), graph->NearestNode({pb.x, pb.y}));
    }
    engine::Log::Info(possible ? "Possible" : "Impossible");
    return possible;
}

// ---- the controller ----

void LabGameController::Start() {
    _placeSpawner = _placeSpawnerW.get();
    IPLaceSpawner* panel = _placeSpawnerW.get();
    std::string folder;
    if (LevelTracker::IsRandom()) {
        engine::Log::Info("RANDOM");
        LabyrinthRandomLevelLoader loader(panel);
        _level = loader.LevelJSON();
    } else {
        LabyrinthLevelLoader loader(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
        _level = loader.LevelJSON();
        folder = loader.LevelFolder();
    }
    std::vector<engine::InterfaceRef<IItemPlace>> places;
    if (panel) places = panel->ItemPlaces();
    // The spawner gets a pointer to _level, so the level is loaded before this line and the member
    // has to stay in place while the spawner lives.
    itemSpawner = std::make_unique<LabItemSpawner>(_itemPrefab, places, &_level, folder);
    itemSpawner->Build();
    _itemsOnPanel = itemSpawner->PanelItems();
    // Started before PlacePartsOnField, which waits for the same kind of step and reads the places
    // this routine builds.
    StartRoutine(CreateGrid(_level.matrix));
    engine::Ref<LabGameController> self(this);
    for (LabItem* tile : Tiles()) {
        TileWiring wiring;
        wiring.tile = tile;
        // The handlers hold a Ref and test it, so an event arriving after the controller is gone
        // does nothing.
        wiring.picked = tile->SubscribeOnPicked([self] {
            if (self) self->DisableRaycastTarget();
        });
        wiring.dropped = tile->SubscribeOnDropped([self] {
            if (self) self->SetRaycastTarget();
        });
        _tileWiring.push_back(wiring);
    }
    StartRoutine(PlacePartsOnField());
    // A provisional value: CreateGrid replaces it through ModifyMaze, and until then _fieldReady
    // keeps CheckForMatch from judging it.
    _maze = _level.matrix;
    engine::Log::Info("MAze from controller _______________");
    MatrixAndListUtility::PrintMatrix(_maze);
    engine::Log::Info("_____________________________");
    _emptyPart = IntMatrix(3, 3, 0);
    _mazeWiderPart = std::max(_level.matrix.Rows(), _level.matrix.Columns());
}

// The matrix is taken by value so that the routine owns its copy across the wait.
engine::Routine LabGameController::CreateGrid(IntMatrix matrix) {
    co_await engine::WaitForFixedUpdate{};
    LabyrinthSpawner* spawner = _labyrinthSpawner.get();
    if (!spawner) {
        engine::Log::Error(std::string(kTag) + "Set _labyrinthSpawner");
        co_return;
    }
    spawner->CreateGrid(matrix, _placeSpawnerW.get());
    _interactivePlaces = spawner->InteractivePlaces;
    engine::Ref<LabGameController> self(this);
    for (LabInteractivePlace* place : FieldPlaces()) {
        PlaceWiring wiring;
        wiring.place = place;
        wiring.placed = place->OnItemPlacedInThisPlace.Add([self](LabInteractivePlace* p) {
            if (self) self->PlacedItem(p);
        });
        wiring.removed = place->OnItemRemovedFromThisPlace.Add([self](LabInteractivePlace* p) {
            if (self) self->RemovedItem(p);
        });
        _placeWiring.push_back(wiring);
    }
    // Rebuilds _maze from the level matrix and drops any tile block written earlier, so it has to
    // come before tiles are laid on the field.
    ModifyMaze();
    _fieldReady = true;
    // the field stands: the shell can fit its camera to it and hear the game
    AbstractGameController::Start();
}

engine::Routine LabGameController::PlacePartsOnField() {
    co_await engine::WaitForFixedUpdate{};
    const std::vector<LabItem*> tiles = Tiles();
    const std::vector<LabInteractivePlace*> places = FieldPlaces();
    engine::Log::Info("itemspawnerCount: " + std::to_string(tiles.size()));
    engine::Log::Info("placesCount: " + std::to_string(places.size()));
    // Tile k belongs to place k, so both lists must keep the same order; surplus tiles or places
    // get no hint.
    for (size_t k = 0; k < tiles.size() && k < places.size(); ++k) {
        // Draws from 1 to 3 and goes on only for a 3, a chance of one in three for each tile.
        if (engine::Random::Range(1, c_hintDraw + 1) != c_hintDraw) continue;
        LabItem* tile = tiles[k];
        if (!tile || !places[k]) continue;
        engine::Log::Info("Placing parts in lab");
        tile->SetCurrentPlace(places[k]);
        tile->SetPosition();
        tile->SetRaycast(false);
    }
}

void LabGameController::ModifyMaze() {
    _maze = LabPathTest::ModifyMaze(_level.matrix);
    engine::Log::Info("MAze from controller MODIFIED _______________");
    engine::Log::Info("_____________________________");
    engine::Log::Info("MatrixWithGhostBorder: ________________");
    MatrixAndListUtility::PrintMatrix(_maze);
}

// Without LabData the matrix stays as it was and no check is scheduled.
void LabGameController::PlacedItem(LabInteractivePlace* place) {
    IItem* item = place ? place->ItemInPlace() : nullptr;
    auto data = item ? std::dynamic_pointer_cast<LabData>(item->ItemData()) : nullptr;
    if (!data) {
        engine::Log::Error(std::string(kTag) + "The placed tile carries no LabData");
        return;
    }
    LabPathTest::WriteBlock(_maze, place->TopLeftCoord, data->MatrixRepresentation);
    MatrixAndListUtility::PrintMatrix(_maze);
    TryCompleteLevel();
}

// Overwrites the tile's block with 3x3 zeros, then checks again, because the matrix has changed
// here too.
void LabGameController::RemovedItem(LabInteractivePlace* place) {
    if (!place) return;
    LabPathTest::WriteBlock(_maze, place->TopLeftCoord, _emptyPart);
    MatrixAndListUtility::PrintMatrix(_maze);
    TryCompleteLevel();
}

void LabGameController::TryCompleteLevel() { StartRoutine(TryComplete()); }

// The matrix is read after the wait, so a check judges the latest state. If one tile is lifted and
// another laid within a step, both checks see the final matrix; the first may complete the level
// and the second then stops at _completed.
engine::Routine LabGameController::TryComplete() {
    co_await engine::WaitForFixedUpdate{};
    engine::Log::Info("TryingToCompleteLevel");
    // several checks may be pending at once: the level completes on the first success only
    if (_completed) co_return;
    if (!CheckForMatch()) co_return;
    // Set before LevelComplete starts, so checks still pending find the level already finished.
    _completed = true;
    engine::Log::Info(std::string(kTag) + "Match!");
    DisableRaycastTarget();
    DisableButtons();
    StartRoutine(LevelComplete());
}

bool LabGameController::CheckForMatch() {
    engine::Log::Info("Checking");
    if (!_fieldReady) return false;
    return LabPathTest::HasPath(_maze);
}

// Clearing the list makes a second call harmless, which matters because both DisableItems and
// OnDestroy call this.
void LabGameController::Unwire() {
    for (TileWiring& wiring : _tileWiring)
        if (LabItem* tile = wiring.tile.get()) {
            tile->UnsubscribeOnPicked(wiring.picked);
            tile->UnsubscribeOnDropped(wiring.dropped);
        }
    _tileWiring.clear();
}

// Once unwired, later picks and drops no longer switch the raycast targets. The place events stay
// wired until OnDestroy.
void LabGameController::DisableItems() {
    for (LabItem* tile : Tiles()) tile->Disable();
    Unwire();
    AbstractGameController::DisableItems();
}

void LabGameController::SetYPositionBottomGameDraggableElementsPanel(float yPosition) {
    IPLaceSpawner* spawner = _placeSpawner.get();
    if (_itemsOnPanel.empty() || !spawner || !spawner->GetGameObject() || !spawner->GetGameObject()->activeInHierarchy())
        return;
    engine::GameObject* itemObject = _itemSpawner.get();
    // Only the height comes from the caller; x follows the item spawner's object, or stays the
    // panel's own when there is none.
    const float x = itemObject ? itemObject->transform()->position().x : spawner->Position().x;
    spawner->SetPosition({x, yPosition});
    for (LabItem* tile : Tiles()) {
        IItemPlace* home = tile->DefaultPlace();
        if (!home) continue;
        auto* field = dynamic_cast<LabInteractivePlace*>(tile->CurrentPlace());
        // A tile stays on the field only if both sides agree: its current place is a field place
        // and that place holds this very tile. Any other tile is moved along with its panel place.
        if (field && field->ItemInPlace() == tile) continue;
        const engine::Vector3 at = home->GetPosition();
        tile->SetPosition(engine::Vector2{at.x, at.y});
        if (tile->CurrentPlace() == home) tile->SetPosition();
        home->TryPlaceItem(tile);
    }
}

void LabGameController::OnDestroy() {
    Unwire();
    for (PlaceWiring& wiring : _placeWiring)
        if (LabInteractivePlace* place = wiring.place.get()) {
            place->OnItemPlacedInThisPlace.Remove(wiring.placed);
            place->OnItemRemovedFromThisPlace.Remove(wiring.removed);
        }
    _placeWiring.clear();
    AbstractGameController::OnDestroy();
}

void LabGameController::Scan() {
    if (LabyrinthGraphSetter* setter = _graphSetter.get()) setter->Scan();
}

bool LabGameController::FindPath() {
    LabyrinthGraphSetter* setter = _graphSetter.get();
    LabyrinthSpawner* spawner = _labyrinthSpawner.get();
    // The doors come from the field spawner, so this finds no path until the field is built and
    // Scan has run.
    return setter && spawner && setter->FindPath(spawner->Doors);
}

std::vector<LabItem*> LabGameController::Tiles() const {
    return itemSpawner ? itemSpawner->Tiles() : std::vector<LabItem*>{};
}

// Keeps the order and length of InteractivePlaces, with null for an entry that is gone or of
// another type, so an index here matches the spawner's list.
std::vector<LabInteractivePlace*> LabGameController::FieldPlaces() const {
    std::vector<LabInteractivePlace*> places;
    if (LabyrinthSpawner* spawner = _labyrinthSpawner.get())
        for (const auto& ref : spawner->InteractivePlaces)
            places.push_back(dynamic_cast<LabInteractivePlace*>(ref.get()));
    return places;
}

}  // namespace GameScripts::Labyrinth
