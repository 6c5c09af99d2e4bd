#pragma once
// The laser board's level editor: click a cell, then keys 1-4 edit the chosen item kind there
// (1 type or existence, 2 colour, 3 side, 4 direction). CreateJsonFile saves the live board as one
// level object to "laserJson.txt" in the data folder.

#include <optional>

#include "pollund/laser/laser_board.h"

namespace Kestrova {

class DebugLaserStaffOnBoard : public engine::Component {
public:
    enum class EditObject { Tile = 0, Obstacle = 1, LaserBeam = 2, Target = 3 };
    enum class EditMode { Color = 0, Direction = 1, Side = 2, TypeOrExistence = 3 };

    void Update() override;
    void OnDisable() override;

    void SelectTile();
    void EditTile(EditMode mode);
    void EditObstacle(EditMode mode);
    void EditLaser(EditMode mode);
    void EditTarget(EditMode mode);
    // The cell of the tile under a world point, or none.
    std::optional<Core::BoardCellData> GetCellDataByPos(engine::Vector3 worldPos) const;
    void CreateJsonFile();

    const std::optional<Core::BoardCellData>& selectedCell() const { return _selectedCell; }

    // Editor-set.
    engine::Ref<LaserBoardController> _boardController;
    engine::Template _obstaclePrefab;
    engine::Template _laserPrefab;
    engine::Template _laserTarget;
    engine::Ref<engine::Transform> _debugStaffContainer;
    EditObject _editObject = EditObject::Tile;
    bool _enabled = false;

private:
    LaserBoardTile* TileOf(const Core::BoardCellData& cell) const;
    void Edit(EditMode mode);

    std::optional<Core::BoardCellData> _selectedCell;
};

}  // namespace Kestrova
