#pragma once
// A board of square cells from an integer matrix: one cell per non-zero entry, scaled to fit the
// free area above the bottom panel, laid out row by row (row 0 on top) and centred there.
//
//   spawner->CreateGrid(level.matrix, placePanel);
//   for (GameObject* cell : spawner->GridSquares()) ...   // non-empty cells, row by row

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "quendle/framework/matrix.h"

namespace GameScripts {

class CameraCalculator;
class IPLaceSpawner;

// Gaps between cells, in the cell template's own units.
struct GridConfigSO {
    float xPadding = 0;
    float yPadding = 0;
    engine::Vector3 itemEnlargementCoef = engine::Vector3::One();
};
void from_json(const nlohmann::json& j, GridConfigSO& config);

namespace Abstractions {

class AbstractGridSpawner : public engine::Component {
public:
    // Editor-set.
    engine::Ref<CameraCalculator> _cameraCalculator;
    std::shared_ptr<const GridConfigSO> basePlaceConfig;
    // One cell; carries a sprite renderer.
    engine::Template square;

    // The full build, centred in the free area above placePanel.
    virtual void CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel);
    // Scale, cells, positions, holes; the spawner is not moved. Kinds using it override GetScale.
    virtual void CreateGrid(const IntMatrix& matrix);
    virtual void SpawnGridSquares(const IntMatrix& matrix);
    virtual engine::Vector3 GetScale(const IntMatrix& matrix);
    virtual void SetGridSquarePositions(const IntMatrix& matrix);
    // Destroys the cells of 0 entries and forgets them.
    virtual void DeleteEmptySquares();

    const std::vector<engine::Ref<engine::GameObject>>& GridSquares() const { return _gridSquares; }
    void SetGridSquares(std::vector<engine::Ref<engine::GameObject>> squares) { _gridSquares = std::move(squares); }
    engine::Vector3 Scale() const { return _scale; }
    // (columns, rows) of the last full build.
    engine::Vector2 GridSize() const { return {_width, _height}; }
    // Distance between neighbouring cell centres.
    engine::Vector2 offset() const { return _offset; }

protected:
    // The cell pitch from the first cell's picture and the padding, and the first cell's place.
    void ComputeLayout(const IntMatrix& matrix);
    // Local position of cell (row, column) of the laid-out grid.
    engine::Vector3 CellPosition(int row, int column) const;

    std::vector<engine::Ref<engine::GameObject>> _gridSquares;
    std::vector<engine::Ref<engine::GameObject>> _emptySquares;
    IPLaceSpawner* _placePanel = nullptr;
    engine::Vector2 _offset;
    engine::Vector2 _startPosition;
    engine::Vector3 _scale = engine::Vector3::One();
    float _height = 0;
    float _width = 0;
};

}  // namespace Abstractions
}  // namespace GameScripts
