#pragma once
// The ropes scene side: the scene controller with the end-of-touch judgement, the stroke input,
// the field and tutorial getters, and the in-scene level editor.

#include <functional>
#include <vector>

#include "contract/input/input_controllers.h"
#include "core/events/callback.h"
#include "pollund/core/game_scene.h"
#include "pollund/ropes/ropes_board.h"

namespace engine {
class LineRenderer;
}

namespace Kestrova {

class RopesPointsSelection;

class RopesSceneController : public BaseGameSceneController, public GameCommonEvents {
public:
    // Wins (logs "finish", blocks the input, reports once) when no segment is free; otherwise
    // frees every segment and erases the stroke.
    void OnTouchFinishCallback();

    engine::Ref<RopesBoardController> _boardController;

protected:
    // The base routine, then the board, the input, and GameDidLoad.
    engine::Routine Run() override;
};

class RopesPointsSelection : public LogicGameInputController {
public:
    // Stores both and becomes the delegate of the detector on its own object.
    void Initialize(RopesBoardController* boardController, std::function<void()> onTouchFinishCallback);
    void SetLineWidth(float width) { _lineWidth = width; }
    void SetLineColor(engine::Color color) { _lineColor = color; }
    // Destroys every object under the lines container.
    void Reset();

    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchMoved(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override;

    engine::LineRenderer* currentLine() const { return _currentLine.get(); }
    RopesBoardTile* selectedTile() const { return _selectedTile.get(); }

    Callback<> PointDidTapped;
    Callback<> PointDidDropped;

    // Editor-set.
    engine::Ref<engine::Transform> _linesContainer;
    int _dynamicLineSortingOrder = 5;

private:
    RopesBoardTile* DotAt(engine::Vector3 worldPos) const;

    engine::Ref<RopesBoardController> _boardController;
    engine::Ref<RopesBoardTile> _selectedTile;
    std::function<void()> _onTouchFinishCallback;
    engine::Ref<engine::LineRenderer> _currentLine;
    float _lineWidth = 0.3f;
    engine::Color _lineColor{1, 1, 1, 1};
};

class RopesGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    // The box of the dots grown by one tile, centred on the dots; with no dots, the whole board.
    void Calculate() override;

    engine::Ref<RopesBoardController> _boardController;
    engine::Vector2 _boardTileSize{1, 1};
};

class RopesTutorialParametersGetter : public BaseTutorialParametersGetter {
public:
    // The four editor-set positions, no delay.
    void Calculate() override;

    engine::Vector2 _firstDotPosition;
    engine::Vector2 _secondDotPosition;
    engine::Vector2 _thirdDotPosition;
    engine::Vector2 _fourthDotPosition;
};

// The level editor: left click picks dots for a segment, right click toggles a dot (dropping its
// segments), CreateJsonFile saves the board. Its switch is one for the whole process and starts
// off; while it is on the ropes input ignores touches.
class DebugRopes : public engine::Component {
public:
    static bool IsDebugEnabled() { return s_enabled; }
    static void SetDebugEnabled(bool enabled) { s_enabled = enabled; }

    void Update() override;
    // Switches the editor off and hides every tile's marker.
    void OnDisable() override;

    void CreateConnection();
    void TogglePoint();
    RopesBoardTile* GetTileByWorldPos(engine::Vector3 worldPos) const;
    // Writes "RopesJson.txt" in the data folder; false (logged) when it cannot.
    bool CreateJsonFile() const;

    const std::vector<engine::Ref<RopesBoardTile>>& selectedTiles() const { return _selectedTiles; }

    // Editor-set.
    engine::Ref<RopesBoardController> _boardController;

private:
    RopesBoardTile* TileUnderPointer() const;

    std::vector<engine::Ref<RopesBoardTile>> _selectedTiles;
    static inline bool s_enabled = false;
};

}  // namespace Kestrova
