#pragma once
// The laser kind's scene side: the scene controller with the relaunch and win check, the mirror
// dragging input and the field and tutorial getters.

#include "contract/input/input_controllers.h"
#include "core/events/callback.h"
#include "pollund/core/game_scene.h"
#include "pollund/laser/laser_board.h"

namespace Kestrova {

class LaserSceneController : public BaseGameSceneController, public GameCommonEvents {
public:
    // Relaunches the beams; bound to the input's drag start.
    void OnBeginDragObstacle();
    // Relaunches the beams, then checks the win; bound to the input's drop.
    void OnDropObstacle();
    // Logs; when every target is hit, blocks the input and reports the win once.
    void CheckGameComplete();

    engine::Ref<LaserBoardController> _boardController;

protected:
    // The base routine, the board, the input, the first launch, then GameDidLoad.
    engine::Routine Run() override;

private:
    void StartLaunch(bool checkWin);
};

class LaserObstacleMovingController : public LogicGameInputController {
public:
    void Initialize(LaserBoardController* boardController);

    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchMoved(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TapWasDetected(Sender*) override {}
    void SwipeWasDetected(Sender*) override {}

    void StartDrag(engine::Vector3 worldPos);
    void Drag(engine::Vector3 worldPos);
    void EndDrag(engine::Vector3 worldPos);

    LaserObstacle* selectedObstacle() const { return _selectedObstacle.get(); }
    bool dragging() const { return _dragging; }

    Callback<> ObstacleDidPicked;
    Callback<> ObstacleDidDropped;
    Callback<> ObstacleDidBeginDragging;
    float _distanceToDrag = 0.2f;

private:
    // The cell under a world point when it is on the board.
    const Core::BoardCellData* CellAt(engine::Vector3 worldPos) const;

    engine::Vector3 _initObstaclePos;
    engine::Vector3 _initWorldTouchPos;
    engine::Ref<LaserBoardController> _boardController;
    engine::Ref<LaserObstacle> _selectedObstacle;
    bool _dragging = false;
};

class LaserGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    // Size (cols, rows) plus the sources' room; position the centre of the grid of cells.
    void Calculate() override;

    engine::Ref<LaserBoardController> _boardController;
    engine::Vector2 _boardTileSize{1, 1};
    engine::Vector2 _laserSourceSize{1, 1};
};

class LaserTutorialParametersGetter : public BaseTutorialParametersGetter {
public:
    void Calculate() override;

    engine::Vector2 _firstObstaclePosition;
    engine::Vector2 _winningObstaclePosition;
};

}  // namespace Kestrova
