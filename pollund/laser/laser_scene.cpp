/*
 * Takes a laser level from load to win: it builds the board, fires the beams once, then fires them
 * again when a mirror drag begins and after each drop. The input side picks a mirror on touch,
 * lets it follow the finger once the touch has moved far enough, and on release asks the board to
 * put it in a cell. A launch after a drop ends in the win check, while the one at drag start does
 * not. Touches do nothing until Initialize has supplied the board.
 */
#include "pollund/laser/laser_scene.h"

#include "contract/tutorial_parameters.h"

namespace Kestrova {

using Core::BoardCellData;
using Core::BoardData;
using Core::Coord;

engine::Routine LaserSceneController::Run() {
    co_await BaseGameSceneController::Run();
    LaserBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("LaserSceneController : No board controller");
        co_return;
    }
    // The board is filled before the input receives it and before the first launch, as both work
    // on its contents.
    board->SetupBoard(_levelJson);
    if (auto* input = dynamic_cast<LaserObstacleMovingController*>(_inputController.get()))
        input->Initialize(board);
    else
        engine::Log::Error("LaserSceneController : No LaserObstacleMovingController; the board takes no touches");
    // Loading is reported only after this first launch ends. It carries no callback, so no win
    // check follows it.
    co_await board->TryLaunchLasers(nullptr);
    RaiseGameDidLoad();
}

void LaserSceneController::StartLaunch(bool checkWin) {
    LaserBoardController* board = _boardController.get();
    if (!board) return;
    std::function<void()> callback;
    if (checkWin) {
        // The launch may end after the controller has gone, so the callback tests this reference
        // before using it.
        engine::Ref<LaserSceneController> self(this);
        callback = [self] {
            if (self) self->CheckGameComplete();
        };
    }
    if (engine::Routine launch = board->TryLaunchLasers(std::move(callback))) StartRoutine(std::move(launch));
}

void LaserSceneController::OnBeginDragObstacle() { StartLaunch(false); }

void LaserSceneController::OnDropObstacle() { StartLaunch(true); }

void LaserSceneController::CheckGameComplete() {
    engine::Log::Info("CheckGameComplete");
    LaserBoardController* board = _boardController.get();
    if (!board || !board->AllTargetsHit()) return;
    engine::Log::Info("finish");
    // Input stops before the listeners hear of the win, and they are cleared afterwards so that a
    // later check does not report to them again.
    if (auto* input = _inputController.get()) input->BlockInput(true);
    RaiseGameDidComplete();
    ClearGameDidComplete();
}

// ---- input ----

void LaserObstacleMovingController::Initialize(LaserBoardController* boardController) {
    _boardController = boardController;
    _selectedObstacle = nullptr;
    _dragging = false;
    if (!_gesturesDetector.get()) _gesturesDetector = GetComponent<AllDevicesGesturesDetector>();
    if (auto* detector = _gesturesDetector.get())
        detector->SetDelegate(this);
    else
        engine::Log::Error("LaserObstacleMovingController : No gesture detector on the object");
}

void LaserObstacleMovingController::TouchStarted(Sender*, engine::Vector3 p) { StartDrag(p); }
void LaserObstacleMovingController::TouchMoved(Sender*, engine::Vector3 p) { Drag(p); }
void LaserObstacleMovingController::TouchFinished(Sender*, engine::Vector3 p) { EndDrag(p); }

const BoardCellData* LaserObstacleMovingController::CellAt(engine::Vector3 worldPos) const {
    LaserBoardController* board = _boardController.get();
    if (!board) return nullptr;
    const Coord c = BoardData::CoordFromWorldPosition({worldPos.x, worldPos.y}, 1);
    const Coord size = board->BoardData().BoardSize();
    if (c.row < 0 || c.col < 0 || c.row >= size.row || c.col >= size.col) return nullptr;
    // Cells are stored column by column: with 3 rows, column 2 row 1 is index 2 * 3 + 1 = 7. The
    // range test above keeps the index inside the list.
    return &board->BoardData().Cells()[static_cast<size_t>(c.col * size.row + c.row)];
}

void LaserObstacleMovingController::StartDrag(engine::Vector3 worldPos) {
    LaserBoardController* board = _boardController.get();
    if (!board) return;
    LaserObstacle* obstacle = board->ObstacleAt(BoardData::CoordFromWorldPosition({worldPos.x, worldPos.y}, 1));
    if (!obstacle) return;
    _selectedObstacle = obstacle;
    _initObstaclePos = obstacle->transform()->position();
    _initWorldTouchPos = {worldPos.x, worldPos.y, 0};
    ObstacleDidPicked.Invoke();
}

void LaserObstacleMovingController::Drag(engine::Vector3 worldPos) {
    LaserObstacle* obstacle = _selectedObstacle.get();
    if (!obstacle) return;
    const engine::Vector3 point{worldPos.x, worldPos.y, 0};
    if (_dragging) {
        obstacle->transform()->SetPosition(point);
        return;
    }
    // With a threshold of 0.2, a shift of 0.15 leaves the mirror where it is and a shift of 0.2
    // starts the drag. The mirror itself first moves on the next touch move.
    if (engine::Vector3::Distance(point, _initWorldTouchPos) < _distanceToDrag) return;
    obstacle->SetSelected(true);
    _dragging = true;
    ObstacleDidBeginDragging.Invoke();
}

void LaserObstacleMovingController::EndDrag(engine::Vector3 worldPos) {
    LaserObstacle* obstacle = _selectedObstacle.get();
    LaserBoardController* board = _boardController.get();
    if (!obstacle || !board) {
        _selectedObstacle = nullptr;
        _dragging = false;
        return;
    }
    if (_dragging) obstacle->SetSelected(false);
    const BoardCellData* target = CellAt({worldPos.x, worldPos.y, 0});
    const BoardCellData* start = CellAt(_initObstaclePos);
    // A drop is accepted on a board cell that holds no mirror and has a Default tile. Otherwise
    // the mirror goes back to the cell it was picked from, which also undoes its free position.
    bool accepted = target && !board->ObstacleAt(target->Coords());
    if (accepted) {
        LaserBoardTile* tile = board->TileAt(target->Coords());
        accepted = tile && tile->CurrentTileType() == TileType::Default;
    }
    if (accepted)
        board->MoveObstacleToDiffCell(obstacle, *target);
    else if (start)
        board->MoveObstacleToDiffCell(obstacle, *start);
    // The drag state is cleared before the event, so handlers find no mirror selected.
    _dragging = false;
    _selectedObstacle = nullptr;
    ObstacleDidDropped.Invoke();
}

// ---- getters ----

void LaserGameFieldParametersGetter::Calculate() {
    engine::Log::Info("Calculate");
    const Coord size = _boardController ? _boardController->BoardData().BoardSize() : Coord(0, 0);
    const float rows = static_cast<float>(size.row);
    const float cols = static_cast<float>(size.col);
    _gameFieldSize = {cols + _laserSourceSize.x, rows + _laserSourceSize.y};
    // With 5 columns and tiles 1 wide the centre is (5 - 1) / 2 = 2, the middle of cell centres 0
    // to 4.
    _gameFieldPosition = {(cols - _boardTileSize.x) / 2, (rows - _boardTileSize.y) / 2};
}

void LaserTutorialParametersGetter::Calculate() {
    _tutorialParameters = std::make_shared<LaserTutorialParameters>(_firstObstaclePosition, _winningObstaclePosition);
    _tutorialParameters->SetDelayBeforeStart(0);
}

}  // namespace Kestrova
