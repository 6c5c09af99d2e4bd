#pragma once
// The playable pipes board: tiles that turn a quarter at a time, the board that finds
// connections between them, and the water fill from the sources.

#include <memory>
#include <string>
#include <vector>

#include "core/events/callback.h"
#include "engine/core/engine.h"
#include "pollund/pipes/pipes_tiles.h"

namespace engine {
class SpriteRenderer;
}

namespace Kestrova::Pipes {

class PipesBoardTile : public engine::Component {
public:
    // Stores the three values and calls SetupForType with the config's type.
    PipesBoardTile* Setup(const BaseTileConfig* tileConfig, float zRotationValue, const Core::BoardCellData& parentCell);
    // Unturned, dry, with the config's sides and pictures, then turned to the set-up rotation (a
    // target turns its sides only; its picture already shows the rotation).
    void SetupForType(PipeType pipeType);
    // One step; ignored while an animated turn runs. The sides turn at once.
    void Rotate(bool animate);
    // A source is always watered.
    void SetWatered(bool watered);

    Core::Coord GetCoordToFindNeighborPipeByConnectorPoint(ConnectorPoint side) const {
        return NeighborCoord(Coord(), side);
    }
    static ConnectorPoint GetInverseConnector(ConnectorPoint side) { return InverseConnector(side); }

    bool IsWatered() const { return _isWatered; }
    bool isAnimating() const { return _isAnimating; }
    const std::vector<ConnectorPoint>& ConnectorPoints() const { return _connectorPoints; }
    PipeType pipeType() const { return _pipeType; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    const Core::Coord& Coord() const { return _parentCell.Coords(); }
    const BaseTileConfig* tileConfig() const { return _tileConfig; }
    // Logical rotation in degrees, 0 to 359: the set-up rotation plus every step since.
    int zRotationValue() const { return _logicalRotation; }

    engine::Ref<engine::SpriteRenderer> _pipeSpite;
    engine::Ref<engine::SpriteRenderer> _waterPipeSpite;
    float _animateRotationDuration = 0.2f;

private:
    void RotateTransform(bool animate);
    void RotateConnectors();
    void UpdateView();

    Core::BoardCellData _parentCell{{0, 0}, 0};
    std::vector<ConnectorPoint> _connectorPoints;
    PipeType _pipeType = PipeType::None;
    bool _isWatered = false;
    bool _isAnimating = false;
    const BaseTileConfig* _tileConfig = nullptr;
    float _zRotationValue = 0;
    int _logicalRotation = 0;
    // The z angle the transform is heading to.
    float _targetAngle = 0;
};

class PipesBoardController : public engine::Component {
public:
    struct ConnectedPipeData {
        PipesBoardTile* pipesBoardTile = nullptr;
        ConnectorPoint connectorPoint = ConnectorPoint::Left;
    };
    struct ConnectionData {
        ConnectedPipeData firstConnectedPipeData;
        ConnectedPipeData secondConnectedPipeData;
    };

    // Builds from the level text; an empty or unreadable one (logged) builds the default board.
    void SetupBoard(const std::string& json);
    // Each tile turns 0 to 4 steps (drawn uniformly) unless its type is excluded.
    void ShufflePipes(const std::vector<PipeType>& excludeTypes);

    std::vector<ConnectionData> GetConnectionsForPipe(const PipesBoardTile* tile) const;
    bool PipeIsHaveFreeConnectors(const PipesBoardTile* tile) const;
    std::vector<ConnectorPoint> GetFreeConnectors(const PipesBoardTile* tile) const;
    bool HasConnectionBetweenPipes(const PipesBoardTile* tile1, const PipesBoardTile* tile2) const;
    std::vector<PipesBoardTile*> GetPipesByType(PipeType type) const;
    engine::SpritePtr GetPipeSpriteForType(PipeType type) const;
    // The tile on that cell, or null off the board.
    PipesBoardTile* TileAt(const Core::Coord& coord) const;

    const Core::BoardData* boardData() const { return _boardData.get(); }
    // Tiles in board id order.
    std::vector<PipesBoardTile*> Tiles() const;

    std::shared_ptr<const TilesConfig> _tilesConfig;
    engine::Template _tileTemplate;
    engine::Ref<engine::Transform> _tilesContainer;
    Core::Coord _defaultBoardSize{3, 3};

private:
    void BuildDefaultBoard();
    void Clear();
    PipesBoardTile* PlaceTile(const Core::BoardCellData& cell, const BaseTileConfig* config, float rotation);

    std::unique_ptr<Core::BoardData> _boardData;
    std::vector<engine::Ref<PipesBoardTile>> _boardTiles;
};

class WaterController {
public:
    void SetBoard(PipesBoardController* boardController) { _boardController = boardController; }
    // Floods from the sources, then fills every target exactly when no other tile has an open
    // side without a connection.
    void UpdateWater();
    // No dry target and no watered tile with a free side.
    bool IsWon() const;

private:
    void WaterNeighbors(PipesBoardTile* tile);

    engine::Ref<PipesBoardController> _boardController;
};

}  // namespace Kestrova::Pipes
