/*
 * Builds a board in steps whose order matters: the cell scale comes first, then one cell is made
 * per matrix entry, zeros included, then all are placed, and last the cells of zero entries are
 * removed. The scale feeds both the cells and their spacing, and placing counts through the cell
 * list, so the holes must still be in it. The full build then moves the spawner itself; the build
 * without a panel leaves it where it is.
 */
#include "quendle/framework/grid_spawner.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts {

void from_json(const nlohmann::json& j, GridConfigSO& config) {
    LevelJsonReader reader(j, "GridConfigSO");
    reader.Optional("xPadding", config.xPadding);
    reader.Optional("yPadding", config.yPadding);
    std::vector<float> coef;
    // Any other array length leaves the vector as it was, and the three indexes stay in range.
    if (reader.Optional("itemEnlargementCoef", coef) && coef.size() == 3)
        config.itemEnlargementCoef = {coef[0], coef[1], coef[2]};
}

namespace Abstractions {

void AbstractGridSpawner::CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel) {
    _height = static_cast<float>(matrix.Rows());
    _width = static_cast<float>(matrix.Columns());
    // GetScale reads the panel from this member, so it has to be set first.
    _placePanel = placePanel;
    _scale = GetScale(matrix);
    SpawnGridSquares(matrix);
    SetGridSquarePositions(matrix);
    DeleteEmptySquares();
    CameraCalculator* calculator = _cameraCalculator.get();
    // The cells are already built and laid out here; only the move of the spawner is skipped.
    if (!placePanel || !calculator) {
        engine::Log::Error("[Quendle] AbstractGridSpawner : A full build needs the place panel and _cameraCalculator");
        return;
    }
    transform()->SetLocalPosition(ItemScaler::GetPositionOfGrid(*placePanel, *calculator, transform(), matrix.Columns(),
                                                                matrix.Rows(), _offset));
}

void AbstractGridSpawner::CreateGrid(const IntMatrix& matrix) {
    _scale = GetScale(matrix);
    SpawnGridSquares(matrix);
    SetGridSquarePositions(matrix);
    DeleteEmptySquares();
}

engine::Vector3 AbstractGridSpawner::GetScale(const IntMatrix& matrix) {
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !_placePanel || !square.valid() || !engine::Templates::Exists(square.name)) {
        engine::Log::Error("[Quendle] AbstractGridSpawner : Set _cameraCalculator and square, and build with the panel");
        return engine::Vector3::One();
    }
    // Measured on a copy of the template, which is thrown away.
    engine::GameObject* probe = engine::Instantiate(square, transform());
    // The panel's height and 0.1 more come off the game area before it is split into rows.
    engine::Vector3 scale = ItemScaler::GetGridItemScale(probe, *calculator, static_cast<float>(matrix.Columns()),
                                                         static_cast<float>(matrix.Rows()), true,
                                                         _placePanel->PanelHeight() + 0.1f, 0);
    engine::DestroyImmediate(probe);
    return scale;
}

void AbstractGridSpawner::SpawnGridSquares(const IntMatrix& matrix) {
    if (!square.valid() || !engine::Templates::Exists(square.name)) {
        engine::Log::Error("[Quendle] AbstractGridSpawner : Set the cell template square");
        return;
    }
    for (int i = 0; i < matrix.Rows(); ++i)
        for (int j = 0; j < matrix.Columns(); ++j) {
            engine::GameObject* cell = engine::Instantiate(square, transform());
            cell->transform()->SetLocalScale(_scale);
            // SetGridSquarePositions relies on this row-by-row order. A hole is held in both lists
            // until DeleteEmptySquares.
            _gridSquares.emplace_back(cell);
            if (matrix.Get(i, j) == 0) _emptySquares.emplace_back(cell);
        }
}

void AbstractGridSpawner::ComputeLayout(const IntMatrix& matrix) {
    // Without a picture the cell counts as 1 x 1 before scaling.
    engine::Vector2 half{0.5f, 0.5f};
    engine::GameObject* first = _gridSquares.empty() ? nullptr : _gridSquares.front().get();
    auto* sr = first ? first->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sr || !sr->sprite()) engine::Log::Info("SR NULL");
    else half = sr->sprite()->worldSize() * 0.5f;
    if (!basePlaceConfig) engine::Log::Info("BPC NULL");
    const float xPadding = basePlaceConfig ? basePlaceConfig->xPadding : 0;
    const float yPadding = basePlaceConfig ? basePlaceConfig->yPadding : 0;
    _offset = {(xPadding + 2 * half.x) * _scale.x, (yPadding + 2 * half.y) * _scale.y};
    const int columns = matrix.Columns();
    const int rows = matrix.Rows();
    // Integer halves put an even grid exactly around the origin and an odd one half a pitch off:
    // with a pitch of 1, four columns run from -1.5 to 1.5, but five from -1.5 to 2.5.
    // GetPositionOfGrid makes up for that half pitch.
    _startPosition = {_offset.x * static_cast<float>(-(columns / 2)) + _offset.x * 0.5f,
                      _offset.y * static_cast<float>(rows / 2) - _offset.y * 0.5f};
}

engine::Vector3 AbstractGridSpawner::CellPosition(int row, int column) const {
    return {_startPosition.x + _offset.x * static_cast<float>(column), _startPosition.y - _offset.y * static_cast<float>(row), 0};
}

void AbstractGridSpawner::SetGridSquarePositions(const IntMatrix& matrix) {
    ComputeLayout(matrix);
    const int columns = matrix.Columns();
    int c = 0, r = 0;
    for (const auto& ref : _gridSquares) {
        if (c == columns) {
            ++r;
            c = 0;
        }
        // A dead cell still uses up its slot, so the cells after it keep their places.
        if (engine::GameObject* cell = ref.get()) cell->transform()->SetLocalPosition(CellPosition(r, c));
        ++c;
    }
}

void AbstractGridSpawner::DeleteEmptySquares() {
    for (const auto& ref : _emptySquares) {
        engine::GameObject* cell = ref.get();
        // A handle that reads null matches the null handles here, so dead cells leave the list
        // too.
        std::erase_if(_gridSquares, [cell](const engine::Ref<engine::GameObject>& g) { return g.get() == cell; });
        if (cell) engine::Destroy(cell);
    }
    _emptySquares.clear();
}

}  // namespace Abstractions
}  // namespace GameScripts
