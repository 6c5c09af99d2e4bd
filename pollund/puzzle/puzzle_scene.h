#pragma once
// The picture puzzle's scene side: the scene controller with the win test, the touch input
// (drag a tile onto another, or tap two tiles) and the field and tutorial getters.

#include <functional>

#include "contract/input/input_controllers.h"
#include "pollund/core/game_scene.h"
#include "pollund/puzzle/puzzle_board.h"

namespace Kestrova {

class PuzzleSceneController : public BaseGameSceneController, public GameCommonEvents {
public:
    // Logs; when every tile is home blocks the input and raises GameDidComplete, once. A won
    // board ignores later calls.
    void OnTouchFinishCallback();
    bool won() const { return _won; }

    engine::Ref<PuzzleBoardController> _boardController;

protected:
    // The base routine, then the board, the shuffle, the input, and GameDidLoad.
    engine::Routine Run() override;

private:
    bool _won = false;
};

class PuzzleTilesMovingController : public LogicGameInputController {
public:
    // Stores the board and the touch-finish callback and becomes the detector's delegate. The
    // third callback is kept for the shape of the call and never called.
    void Initialize(PuzzleBoardController* boardController, std::function<void()> onMouseUpCallback,
                    std::function<void()> unused);

    void TapWasDetected(Sender* sender) override;
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchMoved(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override;

    bool dragging() const { return _dragging; }
    const PuzzleBoardTileData* selectedTileData() const { return _selectedTileData; }

    Callback<> TileDidSelected;
    float _distanceToDrag = 0.2f;

private:
    PuzzleBoardController* Board() const { return _boardController.get(); }
    bool Busy() const;
    void CallTouchFinish();

    engine::Vector3 _initTilePos;
    engine::Vector3 _initWorldTouchPos;
    engine::Ref<PuzzleBoardController> _boardController;
    PuzzleBoardTileData* _selectedTileData = nullptr;
    std::function<void()> _onMouseUpCallback;
    bool _dragging = false;
};

class PuzzleGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    // Size (cols, rows); centre offset by half a tile from the board's middle.
    void Calculate() override;

    engine::Ref<PuzzleBoardController> _boardController;
    // A tile-sized renderer: its local scale times its picture size is the tile size.
    engine::Ref<engine::SpriteRenderer> _boardTile;
};

class PuzzleTutorialParametersGetter : public BaseTutorialParametersGetter {
public:
    // A tile off its home and the tile on that home, so the shown swap puts the first in place;
    // on a solved board the first two tiles; with fewer tiles the record still points at the board.
    void Calculate() override;

    engine::Ref<PuzzleBoardController> _boardController;
};

}  // namespace Kestrova
