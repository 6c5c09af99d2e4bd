#pragma once
// The pipes kind's scene side: the scene controller (start, taps, water, spatter, win), the tap
// input, the field and tutorial getters and the in-scene level-design tool.

#include <functional>

#include "contract/input/input_controllers.h"
#include "pollund/core/game_scene.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/pipes/pipes_board.h"

namespace Kestrova::Pipes {

class PipesTilesSelectionController : public LogicGameInputController {
public:
    // Stores both and becomes the detector's delegate.
    void Initialize(PipesBoardController* boardController, std::function<void(PipesBoardTile*)> onTileTapCallback);

    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TapWasDetected(Sender* sender) override;
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override;

    PipesBoardTile* selectedBoardTile() const { return _selectedBoardTile.get(); }

    // A touch started on a tile.
    Callback<> TileDidTapped;

private:
    engine::Ref<PipesBoardController> _boardController;
    engine::Ref<PipesBoardTile> _selectedBoardTile;
    std::function<void(PipesBoardTile*)> _onTileTapCallback;
};

class PipesSceneController : public BaseGameSceneController, public GameCommonEvents {
public:
    // Turns a turnable tile one step (animated), recomputes water and spatter, and on a win
    // blocks the input and raises GameDidComplete, once; a won board ignores further taps.
    void OnTileTapCallback(PipesBoardTile* tile);
    // Shuffles the turnable tiles; a board left connected is shuffled again a bounded number of
    // times, then one tile is turned until the board is open. Recomputes the water.
    void ShuffleBoard();
    bool won() const { return _won; }
    static constexpr int kMaxShuffles = 8;
    // Frees every effect, then one per free side of each watered non-target tile, mid-edge.
    void UpdateSpatterWaters();

    const WaterController& waterController() const { return _waterController; }

    engine::Ref<PipesBoardController> _boardController;
    engine::Ref<SpatterWaterController> _spatterWaterController;
    bool _shuffleBoardPipes = true;

protected:
    // The base routine, the board, the shuffle, the input, water and spatter, then GameDidLoad.
    engine::Routine Run() override;

private:
    bool BoardConnected();

    WaterController _waterController;
    bool _won = false;
};

class PipesGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    // Size (cols, rows); centre (cols / 2, rows / 2) less half a tile.
    void Calculate() override;

    engine::Ref<PipesBoardController> _boardController;
    engine::Vector2 _boardTileSize{1, 1};
};

class PipesTutorialParametersGetter : public BaseTutorialParametersGetter {
public:
    // The world position of tile _tileIndex (tile 0 when out of range; (0, 0) without tiles).
    void Calculate() override;

    int _tileIndex = 0;
    engine::Ref<PipesBoardController> _pipesBoardController;
};

// Level-design tool: the primary button turns a source or target, the secondary one cycles the
// tile's type; CreateJsonFile writes the board as "pipesJson.txt" in the persistent data folder.
class DebugPipesOnBoard : public engine::Component {
public:
    void Update() override;
    void OnDisable() override { _enabled = false; }

    // Turns a source or target under the world point; false when there is none.
    bool TurnTileAt(engine::Vector2 worldPoint);
    // Sets the tile under the point up again with the next type and that type's config.
    bool ChangeTypeAt(engine::Vector2 worldPoint);
    // Refuses (logged, no file) when any tile's model is unknown. True when written.
    bool CreateJsonFile();

    std::shared_ptr<const TilesConfig> _tilesConfig;
    engine::Ref<PipesBoardController> _boardController;
    bool _enabled = false;

private:
    PipesBoardTile* TileAt(engine::Vector2 worldPoint) const;
};

}  // namespace Kestrova::Pipes
