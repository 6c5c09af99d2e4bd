/*
 * Sizes and builds the board's cells and draws a mesh grid at their positions. FiguresGridSpawner
 * computes a square cell that fits the space beside the panel, lets the base class spawn the cells
 * and turns each into a GridSquare, which Cells then hands out. FiguresMeshGridCreator::Create
 * reads the scale and positions of those spawned cells, so it has to run after CreateGrid. Its
 * MeshGrid holds a single mesh with one quad per cell.
 */
#include "quendle/games/figures/figures_grid.h"

#include "engine/physics/collider2d.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/figures/figures_mesh_helper.h"
#include "quendle/games/figures/figures_pieces.h"

namespace GameScripts::Figures {

void GridSquare::Start() {
    _sr = GetComponent<engine::SpriteRenderer>();
    gameObject()->SetLayer(GridCellLayer());
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetIsTrigger(false);
}

// Fits the width first and shrinks the cell only if the rows would then be too tall. With 4 rows,
// 5 columns, width 10 and free height 6, the side starts at 2, needs 8 in height and drops to 6 /
// 4 = 1.5. An empty board gives 1, which avoids dividing by zero.
float FiguresGridSpawner::CellSide(int rows, int columns, float panelWidth, float freeHeight) {
    if (rows <= 0 || columns <= 0) return 1;
    float cell = panelWidth / static_cast<float>(columns);
    if (cell * static_cast<float>(rows) > freeHeight) cell = freeHeight / static_cast<float>(rows);
    return cell;
}

// The board gets the height of the game area less that of the panel. Without the calculator or the
// panel the error is logged and a unit scale is returned, so callers still get a usable size.
engine::Vector3 FiguresGridSpawner::GetScale(const IntMatrix& matrix) {
    const CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !_placePanel) {
        engine::Log::Error("[Quendle] FiguresGridSpawner : the board needs the camera calculator and the panel");
        return engine::Vector3::One();
    }
    const float cell = CellSide(matrix.Rows(), matrix.Columns(), _placePanel->PanelWidth(),
                                calculator->GameAreaHeight - _placePanel->PanelHeight());
    return {cell, cell, 0};
}

void FiguresGridSpawner::CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel) {
    // The base call comes first because the loop works on the spawned cells in _gridSquares.
    AbstractGridSpawner::CreateGrid(matrix, placePanel);
    for (const auto& ref : _gridSquares) {
        engine::GameObject* cell = ref.get();
        if (!cell) continue;
        cell->AddComponent<GridSquare>();
        cell->SetLayer(GridCellLayer());
        // One step lower than the cell had, so it is drawn behind sprites that share its former
        // order.
        if (auto* sr = cell->GetComponent<engine::SpriteRenderer>()) sr->SetSortingOrder(sr->sortingOrder() - 1);
        if (auto* box = cell->GetComponent<engine::BoxCollider2D>()) {
            box->SetSize({GridSquare::c_boxSize, GridSquare::c_boxSize});
            box->SetIsTrigger(false);
        }
    }
}

// Cells that are gone or carry no GridSquare are left out, so the result can be shorter than
// _gridSquares but never holds null.
std::vector<GridSquare*> FiguresGridSpawner::Cells() const {
    std::vector<GridSquare*> cells;
    for (const auto& ref : _gridSquares)
        if (engine::GameObject* go = ref.get())
            if (auto* cell = go->GetComponent<GridSquare>()) cells.push_back(cell);
    return cells;
}

// ---------------- the drawn grid ----------------

FiguresMeshGridCreator::MeshGrid::MeshGrid(Properties properties)
    : _meshRenderer(properties.meshRenderer),
      _mesh(std::make_shared<engine::Mesh>()),
      _cellSize(properties.cellSize),
      _color(properties.color),
      _orderInLayer(properties.orderInLayer) {
    // The renderer shares this mesh object, and UpdateView later refills it rather than making a
    // new one.
    _mesh->name = "FiguresGrid";
    if (engine::MeshRenderer* renderer = _meshRenderer.get()) {
        renderer->SetMesh(_mesh);
        renderer->SetTexture(properties.cellTexture);
        // blended by its alpha over what lies below
        renderer->SetColor(_color);
    }
}

// Places the flat positions at z = 0 and passes them to the overload below.
void FiguresMeshGridCreator::MeshGrid::UpdateView(const std::vector<engine::Vector2>& leftDownPositionsOfVisibleCells) {
    std::vector<engine::Vector3> positions;
    positions.reserve(leftDownPositionsOfVisibleCells.size());
    for (const engine::Vector2& p : leftDownPositionsOfVisibleCells) positions.push_back({p.x, p.y, 0});
    UpdateView(positions);
}

void FiguresMeshGridCreator::MeshGrid::UpdateView(const std::vector<engine::Vector3>& leftDownPositionsOfVisibleCells) {
    const int n = static_cast<int>(leftDownPositionsOfVisibleCells.size());
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uvs;
    std::vector<int> triangles;
    MeshHelper::CreateEmptyMeshArrays(n, vertices, uvs, triangles);
    const float s = _cellSize;
    // Each position is a lower left corner, while the quad is placed by its centre, hence the
    // added half side: corner (2, 3) with side 1 gives centre (2.5, 3.5).
    for (int k = 0; k < n; ++k)
        MeshHelper::AddToMeshArrays(vertices, uvs, triangles, k,
                                    leftDownPositionsOfVisibleCells[static_cast<size_t>(k)] + engine::Vector3{s / 2, s / 2, 0},
                                    0, {s, s, 0}, {0, 0}, {1, 1});
    _mesh->vertices = std::move(vertices);
    _mesh->uv = std::move(uvs);
    _mesh->triangles = std::move(triangles);
    _mesh->colors.clear();
}

// Only the alpha changes; red, green and blue stay those of _color. Below full opacity the grid
// drops to sorting order 0, and at 1 it returns to _orderInLayer.
void FiguresMeshGridCreator::MeshGrid::SetAlpha(float alpha) {
    _currentAlpha = alpha;
    if (engine::MeshRenderer* renderer = _meshRenderer.get()) {
        renderer->SetSortingOrder(alpha < 1 ? 0 : _orderInLayer);
        renderer->SetColor({_color.r, _color.g, _color.b, alpha});
    }
}

void FiguresMeshGridCreator::Create() {
    FiguresGridSpawner* spawner = _figuresGridSpawner.get();
    if (!spawner || spawner->transform()->childCount() == 0) {
        engine::Log::Error("[Quendle] FiguresMeshGridCreator : no board cells to draw the grid under");
        return;
    }
    // GetScale makes cells square, so x alone gives the side.
    _squareSize = spawner->Scale().x;
    const engine::Vector3 first = spawner->transform()->GetChild(0)->position();
    // The upper left corner of the first cell: a centre at (2, 3) with side 1 gives (1.5, 3.5).
    _startPoint = {first.x - _squareSize / 2, first.y + _squareSize / 2};
    MeshGrid::Properties properties;
    properties.meshRenderer = _defaultGridMF;
    properties.cellTexture = _defaultGridCellTexture;
    properties.cellSize = _squareSize;
    properties.color = _defaultColor;
    properties.orderInLayer = _orderInLayer;
    _defaultGrid = std::make_unique<MeshGrid>(properties);
    std::vector<engine::Vector2> positions;
    for (const auto& ref : spawner->GridSquares())
        if (engine::GameObject* cell = ref.get()) {
            const engine::Vector3 p = cell->transform()->position();
            // These are cell centres, though UpdateView takes them as lower left corners; the
            // shift at the end makes up for the difference.
            positions.push_back({p.x, p.y});
        }
    _defaultGrid->UpdateView(positions);
    const engine::Vector3 at = transform()->position();
    // Moves the whole grid half a cell left and down, which cancels the half side UpdateView adds:
    // a cell centred at (2, 3) with side 1 gets its quad at (2.5, 3.5), and the shift brings it
    // back to (2, 3). The shift starts from the current position, so a second Create would move
    // the grid again.
    transform()->SetPosition({at.x - _squareSize / 2, at.y - _squareSize / 2, 0});
}

}  // namespace GameScripts::Figures
