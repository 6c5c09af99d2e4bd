/*
 * Takes a picture puzzle from loading to the win, turns touches into tile swaps, and works out the
 * field and tutorial values. The scene routine builds and shuffles the board, then hands it to the
 * input controller along with a callback. A touch picks the tile under the finger, a drag or a
 * second tap asks the board for a swap, and the callback then runs the win test. Input and getters
 * keep no copy of the layout: they read it from the board at each call, so they depend on the
 * board having been set up first.
 */
#include "pollund/puzzle/puzzle_scene.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace Kestrova {

using Core::Coord;

engine::Routine PuzzleSceneController::Run() {
    // The base routine has to finish before the board is touched. Without a board the routine ends
    // here and GameDidLoad is not raised; a missing input controller is only logged and loading
    // still completes.
    co_await BaseGameSceneController::Run();
    PuzzleBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("PuzzleSceneController : No board controller");
        co_return;
    }
    board->SetupBoard(_levelJson);
    board->ShufflePuzzle();
    if (auto* input = dynamic_cast<PuzzleTilesMovingController*>(_inputController.get())) {
        // The callback is stored in another component, so it holds a checked reference instead of
        // a bare this and does nothing once the scene controller is gone.
        engine::Ref<PuzzleSceneController> self(this);
        input->Initialize(
            board,
            [self] {
                if (self) self->OnTouchFinishCallback();
            },
            {});
    } else {
        engine::Log::Error("PuzzleSceneController : No PuzzleTilesMovingController; the board takes no touches");
    }
    RaiseGameDidLoad();
}

void PuzzleSceneController::OnTouchFinishCallback() {
    engine::Log::Info("OnTouchFinishCallback");
    PuzzleBoardController* board = _boardController.get();
    // A swap exchanges the cells at once, so this can already be true while the tiles are still
    // sliding.
    if (_won || !board || !board->AllTilesHome()) return;
    engine::Log::Info("Puzzle solved, nice");
    // Set before the event goes out, so a listener that leads back here cannot raise it a second
    // time.
    _won = true;
    if (auto* input = _inputController.get()) input->BlockInput(true);
    RaiseGameDidComplete();
    ClearGameDidComplete();
}

void PuzzleTilesMovingController::Initialize(PuzzleBoardController* boardController,
                                             std::function<void()> onMouseUpCallback, std::function<void()>) {
    _boardController = boardController;
    _onMouseUpCallback = std::move(onMouseUpCallback);
    _selectedTileData = nullptr;
    _dragging = false;
    if (!_gesturesDetector.get()) _gesturesDetector = GetComponent<AllDevicesGesturesDetector>();
    if (auto* detector = _gesturesDetector.get())
        detector->SetDelegate(this);
    else
        engine::Log::Error("PuzzleTilesMovingController : No gesture detector on the object");
}

// A missing board counts as busy. Handlers that test this first can therefore use Board() without
// a null check of their own.
bool PuzzleTilesMovingController::Busy() const {
    PuzzleBoardController* board = Board();
    return !board || board->IsAnimating();
}

void PuzzleTilesMovingController::CallTouchFinish() {
    if (_onMouseUpCallback) _onMouseUpCallback();
}

void PuzzleTilesMovingController::TouchStarted(Sender*, engine::Vector3 touchWorldPos) {
    if (Busy()) return;
    PuzzleBoardController* board = Board();
    // Off the board this gives null, which makes the later move, tap and finish handlers ignore
    // the touch.
    _selectedTileData = board->TileDataAt(Core::BoardData::CoordFromWorldPosition({touchWorldPos.x, touchWorldPos.y}, 1));
    if (!_selectedTileData) return;
    // Kept because the dragged tile leaves its place; TouchFinished uses it to find the cell the
    // drag began on.
    if (auto* tile = board->TileFor(*_selectedTileData)) _initTilePos = tile->transform()->position();
    _initWorldTouchPos = {touchWorldPos.x, touchWorldPos.y, 0};
    TileDidSelected.Invoke();
}

void PuzzleTilesMovingController::TouchMoved(Sender*, engine::Vector3 touchWorldPos) {
    if (Busy() || !_selectedTileData) return;
    PuzzleBoardController* board = Board();
    PuzzleBoardTile* tile = board->TileFor(*_selectedTileData);
    const engine::Vector3 point{touchWorldPos.x, touchWorldPos.y, 0};
    if (!_dragging) {
        // Small jitter must not turn a tap into a drag. With the default 0.2, a move of (0.1, 0.1)
        // is about 0.14 long and is ignored, while (0.2, 0.1) is about 0.22 and starts the drag.
        // Once started, the distance is no longer tested, so the tile also follows the finger back
        // towards its start.
        if (engine::Vector3::Distance(point, _initWorldTouchPos) < _distanceToDrag) return;
        // A drag cancels a selection left by an earlier tap; otherwise the next tap would swap
        // with that tile.
        board->UnselectAllBoardTiles();
        _dragging = true;
        if (tile) tile->SetSelected(true);
    }
    if (tile) tile->transform()->SetPosition(point);
}

// The first tap marks a tile, a tap on another one swaps the two and clears both marks, and a
// second tap on the same tile only unmarks it. The tap must arrive before TouchFinished, which
// forgets the touched tile.
void PuzzleTilesMovingController::TapWasDetected(Sender*) {
    if (Busy() || !_selectedTileData) return;
    PuzzleBoardController* board = Board();
    PuzzleBoardTile* tapped = board->TileFor(*_selectedTileData);
    if (tapped) tapped->SetSelected(!tapped->IsSelected());
    for (auto& entry : board->Tiles()) {
        PuzzleBoardTile* other = entry.tile.get();
        // Skips the tile just tapped, which may have been marked a moment ago; only a mark from an
        // earlier tap makes a pair.
        if (!other || other == tapped || !other->IsSelected()) continue;
        board->SwapTiles(entry.data, *_selectedTileData, true);
        other->SetSelected(false);
        if (tapped) tapped->SetSelected(false);
        break;
    }
    CallTouchFinish();
}

void PuzzleTilesMovingController::TouchFinished(Sender*, engine::Vector3 touchWorldPos) {
    PuzzleBoardController* board = Board();
    const bool animating = !board || board->IsAnimating();
    engine::Log::Info(engine::Format("TouchFinished {0} {1}", _selectedTileData == nullptr, animating));
    if (!_selectedTileData || animating) return;
    if (_dragging) {
        engine::Log::Info("EndDrag");
        const Coord begin = Core::BoardData::CoordFromWorldPosition({_initTilePos.x, _initTilePos.y}, 1);
        // Dragging moves only the scene object, not its cell, so the starting cell still leads to
        // the dragged tile's data.
        PuzzleBoardTileData* from = board->TileDataAt(begin);
        if (!from) from = _selectedTileData;
        PuzzleBoardTileData* to =
            board->TileDataAt(Core::BoardData::CoordFromWorldPosition({touchWorldPos.x, touchWorldPos.y}, 1));
        // Dropped off the board, the tile is swapped with itself, which sends it back to its own
        // cell.
        if (!to) to = from;
        board->SwapTiles(*from, *to, true);
        if (auto* tile = board->TileFor(*_selectedTileData)) tile->SetSelected(false);
        _dragging = false;
    }
    _selectedTileData = nullptr;
    // Also reached after a touch that never became a drag, so the callback must cope with calls
    // that follow no swap.
    CallTouchFinish();
}

void PuzzleGameFieldParametersGetter::Calculate() {
    engine::Vector2 tileSize{1, 1};
    if (auto* tile = _boardTile.get()) {
        const engine::Vector3 scale = tile->transform()->localScale();
        // With no picture assigned, the renderer's own size stands in for the picture size.
        const engine::Vector2 picture = tile->sprite() ? tile->sprite()->worldSize() : tile->size();
        tileSize = {scale.x * picture.x, scale.y * picture.y};
    }
    engine::Log::Info(engine::Format("PuzzleGameFieldParametersGetter : tile size {0} x {1}", tileSize.x, tileSize.y));
    Coord size = _boardController ? _boardController->BoardData().BoardSize() : Coord(0, 0);
    _gameFieldSize = {static_cast<float>(size.col), static_cast<float>(size.row)};
    // For 3 columns, 2 rows and 1 × 1 tiles this gives (1.5 - 0.5, 1 - 0.5) = (1, 0.5).
    _gameFieldPosition = {size.col * 0.5f - tileSize.x * 0.5f, size.row * 0.5f - tileSize.y * 0.5f};
}

// Reads the layout as it is at the moment of the call, so it belongs after the shuffle, and later
// swaps need another call. Without a board the earlier parameters stay as they were.
void PuzzleTutorialParametersGetter::Calculate() {
    PuzzleBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("PuzzleTutorialParametersGetter : No board controller");
        return;
    }
    auto positionOf = [board](size_t i) {
        PuzzleBoardTile* tile = board->TileFor(board->Tiles()[i].data);
        engine::Vector3 p = tile ? tile->transform()->position()
                                 : Core::BoardData::PositionForCoords(board->Tiles()[i].data.ParentCell().Coords());
        return engine::Vector2{p.x, p.y};
    };
    const size_t count = board->Tiles().size();
    engine::Vector2 first;
    engine::Vector2 second;
    // The first tile off its home, then the tile lying on that home: the swap the hand shows
    // puts a tile in place. A solved board falls back to the first two tiles.
    auto offHome = [board](size_t i) { return board->Tiles()[i].data.ParentCell().Id() != board->Tiles()[i].data.Id(); };
    // Say tiles 0, 1, 2 lie on cells 0, 2, 1. Then moved stops at tile 1, and the search below
    // finds tile 2 lying on cell 1; swapping them brings tile 1 home. On a solved board moved
    // reaches count and the search is skipped.
    size_t moved = 0;
    while (moved < count && !offHome(moved)) ++moved;
    // The value count means not found.
    size_t onItsHome = count;
    for (size_t i = 0; moved < count && i < count; ++i)
        if (board->Tiles()[i].data.ParentCell().Id() == board->Tiles()[moved].data.Id()) onItsHome = i;
    if (count >= 2 && onItsHome < count) {
        first = positionOf(moved);
        second = positionOf(onItsHome);
    } else if (count >= 2) {
        first = positionOf(0);
        second = positionOf(1);
    } else {
        // One tile: both points on it; none: both on the board's centre.
        Coord size = board->BoardData().BoardSize();
        first = second = count == 1 ? positionOf(0) : engine::Vector2{size.col * 0.5f - 0.5f, size.row * 0.5f - 0.5f};
        engine::Log::Warning("PuzzleTutorialParametersGetter : Fewer than two tiles; the tutorial points at one place");
    }
    _tutorialParameters = std::make_shared<PuzzleTutorialParameters>(first, second);
    _tutorialParameters->SetDelayBeforeStart(0);
}

}  // namespace Kestrova
