/*
 * Runs a level in which one stroke must pass along every segment between the dots. Run waits for
 * the base scene, builds the board and then connects the touch input. While a touch moves,
 * RopesPointsSelection marks the segments it passes as occupied on the shared board; when it ends,
 * the scene controller reads the same marks and either reports a win or starts the stroke over.
 * The two getters supply the field box and the tutorial points. DebugRopes edits dots and segments
 * on that same board, and its process-wide switch makes the touch handlers return early.
 */
#include "pollund/ropes/ropes_scene.h"

#include <algorithm>
#include <fstream>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "pollund/core/scene_utilities.h"

namespace Kestrova {

using Core::BoardData;
using Core::Coord;

namespace {

engine::Vector3 Flat(engine::Vector3 p) { return {p.x, p.y, 0}; }
engine::Vector3 Flat(engine::Vector2 p) { return {p.x, p.y, 0}; }

}  // namespace

engine::Routine RopesSceneController::Run() {
    co_await BaseGameSceneController::Run();
    RopesBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("RopesSceneController : No board controller");
        co_return;
    }
    // The cast gives null for a missing config and for one of another type; both cases use the
    // values of a default-built RopesLevelsConfig, so the level still gets its widths and colours.
    auto* config = dynamic_cast<RopesLevelsConfig*>(_levelsConfig.get());
    const RopesLevelsConfig fallback;
    const RopesLevelsConfig& levels = config ? *config : fallback;
    board->SetupBoard(_levelJson, levels.StaticLineWidth(), levels.StaticLineColor());
    if (auto* input = dynamic_cast<RopesPointsSelection*>(_inputController.get())) {
        // The callback keeps a Ref and tests it on each call instead of holding a bare this, so a
        // touch that ends after the controller is gone does not call into it.
        engine::Ref<RopesSceneController> self(this);
        input->Initialize(board, [self] {
            if (self) self->OnTouchFinishCallback();
        });
        input->SetLineWidth(levels.DynamicLineWidth());
        input->SetLineColor(levels.DynamicLineColor());
    } else {
        engine::Log::Error("RopesSceneController : No RopesPointsSelection; the board takes no touches");
    }
    RaiseGameDidLoad();
}

// Called by TouchFinished after the tile pick is cleared. A win leaves the stroke on screen, since
// only the other branch calls Reset.
void RopesSceneController::OnTouchFinishCallback() {
    RopesBoardController* board = _boardController.get();
    if (!board) return;
    auto* input = dynamic_cast<RopesPointsSelection*>(_inputController.get());
    if (board->AllConnectionsOccupied()) {
        engine::Log::Info("finish");
        // Input is blocked before the event goes out, so it is already off when the listeners run.
        if (input) input->BlockInput(true);
        RaiseGameDidComplete();
        ClearGameDidComplete();
        return;
    }
    // Segment marks and the drawn line are dropped together; if the marks stayed, the next stroke
    // could not pass those segments, because TouchMoved skips occupied ones.
    board->ResetConnections();
    if (input) input->Reset();
}

void RopesPointsSelection::Initialize(RopesBoardController* boardController,
                                      std::function<void()> onTouchFinishCallback) {
    _boardController = boardController;
    _onTouchFinishCallback = std::move(onTouchFinishCallback);
    // A detector that is already set is kept; only an empty reference is filled from this object.
    if (!_gesturesDetector.get()) _gesturesDetector = GetComponent<AllDevicesGesturesDetector>();
    if (auto* detector = _gesturesDetector.get())
        detector->SetDelegate(this);
    else
        engine::Log::Error("RopesPointsSelection : No gesture detector on the object");
}

void RopesPointsSelection::Reset() {
    if (auto* container = _linesContainer.get())
        for (engine::Transform* child : container->children()) engine::Destroy(child->gameObject());
    // Covers a stroke drawn under this object's own transform, which is where TouchStarted puts it
    // when no container is set.
    if (auto* line = _currentLine.get()) engine::Destroy(line->gameObject());
}

// Gives null for a missing board, a missing tile and a tile without a dot alike, so the touch
// handlers need a single test.
RopesBoardTile* RopesPointsSelection::DotAt(engine::Vector3 worldPos) const {
    RopesBoardController* board = _boardController.get();
    if (!board) return nullptr;
    RopesBoardTile* tile = board->TileAt(BoardData::CoordFromWorldPosition({worldPos.x, worldPos.y}, 1));
    return tile && tile->HasPoint() ? tile : nullptr;
}

void RopesPointsSelection::TouchStarted(Sender*, engine::Vector3 touchWorldPos) {
    if (DebugRopes::IsDebugEnabled()) return;
    RopesBoardTile* tile = DotAt(touchWorldPos);
    if (!tile) return;
    // The first dot stays picked until TouchFinished clears it, so a further touch start cannot
    // move the origin of the stroke.
    if (!_selectedTile) _selectedTile = tile;
    if (_currentLine) return;
    engine::Transform* container = _linesContainer.get();
    engine::LineRenderer* line =
        CustomLineDrawer::DrawLine(container ? container : transform(), Flat(_selectedTile->Position()),
                                   Flat(touchWorldPos), _lineColor, _lineWidth, _dynamicLineSortingOrder);
    _currentLine = line;
    PointDidTapped.Invoke();
}

// The last point of the line is the loose end that follows the pointer, and the point before it is
// the last dot reached. Reaching a new dot over a free segment turns the loose end into a fixed
// corner and adds a new loose end.
void RopesPointsSelection::TouchMoved(Sender*, engine::Vector3 touchWorldPos) {
    if (DebugRopes::IsDebugEnabled()) return;
    engine::LineRenderer* line = _currentLine.get();
    RopesBoardController* board = _boardController.get();
    if (!line || !board) return;
    const engine::Vector3 p = Flat(touchWorldPos);
    const int last = line->positionCount() - 1;
    line->SetPosition(last, p);
    RopesBoardTile* tile = DotAt(touchWorldPos);
    if (!tile || last < 1) return;
    const engine::Vector3 before = line->GetPosition(last - 1);
    const Coord previous = BoardData::CoordFromWorldPosition({before.x, before.y}, 1);
    const Coord next = BoardData::CoordFromWorldPosition(tile->Position(), 1);
    RopesConnecton* connection = board->FindConnection(previous, next);
    // Only a free segment between the last dot and this one extends the stroke, so no segment is
    // passed twice in one stroke.
    if (!connection || connection->IsOccupied()) return;
    connection->SetOccupied(true);
    const engine::Vector3 dot = Flat(tile->Position());
    line->SetPosition(last, dot);
    // With two points, last is 1: index 1 is fixed on the dot, the count becomes 6, indices 2 to 4
    // repeat the dot and index 5 follows the pointer. The next move then has last 5 and reads
    // index 4, which is this dot, as its starting point.
    line->SetPositionCount(last + 5);
    for (int i = 1; i <= 3; ++i) line->SetPosition(last + i, dot);
    line->SetPosition(last + 4, p);
}

void RopesPointsSelection::TouchFinished(Sender*, engine::Vector3) {
    // A touch that never picked a dot ends here, so it neither triggers the judgement nor wipes
    // anything.
    if (DebugRopes::IsDebugEnabled() || !_selectedTile) return;
    // Cuts off the loose end, so the line stops at the last dot reached; six points become five.
    if (auto* line = _currentLine.get()) line->SetPositionCount(line->positionCount() - 1);
    _selectedTile = nullptr;
    PointDidDropped.Invoke();
    if (_onTouchFinishCallback) _onTouchFinishCallback();
}

// Dots at (1, 1) and (3, 2) with a 1 by 1 tile give a size of (3, 2) and a centre of (2, 1.5). The
// tile is added once per axis, half a tile on each side.
void RopesGameFieldParametersGetter::Calculate() {
    engine::Log::Info("Calculate");
    RopesBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("RopesGameFieldParametersGetter : No board controller");
        return;
    }
    bool any = false;
    engine::Vector2 lo;
    engine::Vector2 hi;
    for (RopesBoardTile* tile : board->Tiles()) {
        if (!tile || !tile->HasPoint()) continue;
        const engine::Vector2 p = tile->Position();
        // The first dot seeds both corners. The flag is set only after both lines, because
        // starting from (0, 0) would stretch the box to the origin.
        lo = any ? engine::Vector2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
        hi = any ? engine::Vector2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
        any = true;
    }
    if (!any) {
        // No dots: the whole board, cells spanning ±0.5 around their positions.
        const Coord size = board->BoardData().BoardSize();
        lo = {0, 0};
        // A board of 5 columns and 4 rows gives hi (4, 3), hence a size of (5, 4) with a 1 by 1
        // tile. The clamp keeps an empty board from giving a negative corner.
        hi = {static_cast<float>(std::max(0, size.col - 1)), static_cast<float>(std::max(0, size.row - 1))};
    }
    _gameFieldSize = {hi.x - lo.x + _boardTileSize.x, hi.y - lo.y + _boardTileSize.y};
    _gameFieldPosition = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

void RopesTutorialParametersGetter::Calculate() {
    _tutorialParameters = std::make_shared<RopesTutorialParameters>(_firstDotPosition, _secondDotPosition,
                                                                    _thirdDotPosition, _fourthDotPosition);
    _tutorialParameters->SetDelayBeforeStart(0);
}

void DebugRopes::Update() {
    if (!s_enabled) return;
    if (engine::Input::GetMouseButtonDown(0)) CreateConnection();
    if (engine::Input::GetMouseButtonDown(1)) TogglePoint();
}

void DebugRopes::OnDisable() {
    s_enabled = false;
    if (RopesBoardController* board = _boardController.get())
        for (RopesBoardTile* tile : board->Tiles())
            if (tile) tile->EnableDebugSprite(false);
}

RopesBoardTile* DebugRopes::GetTileByWorldPos(engine::Vector3 worldPos) const {
    RopesBoardController* board = _boardController.get();
    return board ? board->TileAt(BoardData::CoordFromWorldPosition({worldPos.x, worldPos.y}, 1)) : nullptr;
}

RopesBoardTile* DebugRopes::TileUnderPointer() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    return GetTileByWorldPos(camera->ScreenToWorldPoint(engine::Input::mousePosition()));
}

void DebugRopes::TogglePoint() {
    RopesBoardTile* tile = TileUnderPointer();
    if (!tile) return;
    // Read before EnablePoint changes it, as the cleanup below applies only when a dot was taken
    // away.
    const bool remove = tile->HasPoint();
    tile->EnablePoint(!remove);
    if (!remove) return;
    // A removed dot takes its segments and any pick of it along.
    if (RopesBoardController* board = _boardController.get()) board->RemoveConnectionsAt(tile->ParentCell().Coords());
    if (tile->IsHighlighted()) tile->HighlightPoint(false);
    std::erase_if(_selectedTiles, [tile](const engine::Ref<RopesBoardTile>& t) { return t.get() == tile || !t; });
}

// A dot's highlight and its entry in _selectedTiles change together: clicking a highlighted dot
// takes it back, clicking another adds it. The second pick makes the segment, then both highlights
// and the list are cleared for the next pair.
void DebugRopes::CreateConnection() {
    RopesBoardTile* tile = TileUnderPointer();
    if (!tile || !tile->HasPoint()) return;
    if (tile->IsHighlighted())
        std::erase_if(_selectedTiles, [tile](const engine::Ref<RopesBoardTile>& t) { return t.get() == tile; });
    else
        _selectedTiles.emplace_back(tile);
    tile->HighlightPoint(!tile->IsHighlighted());
    if (_selectedTiles.size() != 2) return;
    RopesBoardTile* first = _selectedTiles[0].get();
    RopesBoardTile* second = _selectedTiles[1].get();
    RopesBoardController* board = _boardController.get();
    if (!first || !second || !board) return;
    if (first->IsHighlighted() && second->IsHighlighted() && first->HasPoint() && second->HasPoint())
        board->AddConnection(BoardData::CoordFromWorldPosition(first->Position(), 1),
                             BoardData::CoordFromWorldPosition(second->Position(), 1));
    first->HighlightPoint(false);
    second->HighlightPoint(false);
    _selectedTiles.clear();
}

bool DebugRopes::CreateJsonFile() const {
    RopesBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("DebugRopes : No board controller");
        return false;
    }
    // The state is built from the live board, so the file holds the edits made up to this call.
    const RopesBoardState state(board->BoardData().BoardSize(), board->Tiles(), board->Connections());
    return WriteDesignFile("DebugRopes", "RopesJson.txt", state.EncodeData());
}

}  // namespace Kestrova
