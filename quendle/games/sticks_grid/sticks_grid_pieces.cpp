/*
 * Builds the visible grid from a level's markers, puts places and start sticks between its cells,
 * and counts finished shapes on the live objects. A grid spawner sizes and positions its cells
 * first, then hands them to its place spawner, which walks the model's edges and registers each
 * new place with both neighbouring cells. The counters rest on that link: the place shared by two
 * cells is the boundary whose stick they test and mark. Cells are stored as [column][row], while
 * GridPoint and the level matrix go by row first. The field getter measures the cells' joint
 * rectangle.
 */
#include "quendle/games/sticks_grid/sticks_grid_pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quendle/framework/screen_metrics.h"

namespace GameScripts::SticksFigures {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// A size left at zero means the template could not be measured; the grid spawners then keep a
// scale of 1 instead of dividing by it.
struct TemplateMeasure {
    engine::Vector3 localScale = engine::Vector3::One();
    engine::Vector2 size;
};

// The template's own scale and its sprite's size at that scale.
TemplateMeasure Measure(const engine::Template& t) {
    TemplateMeasure m;
    if (!t.valid() || !engine::Templates::Exists(t.name)) return m;
    engine::GameObject* probe = engine::Instantiate(t, nullptr);
    m.localScale = probe->transform()->localScale();
    if (auto* sr = probe->GetComponent<engine::SpriteRenderer>(); sr && sr->HasContent()) {
        m.size = {sr->bounds().size().x, sr->bounds().size().y};
    }
    // The probe exists just to read its bounds, and it has to be gone before the real cells are
    // made.
    engine::DestroyImmediate(probe);
    return m;
}

// The panel's upper edge and height; without a panel, the bottom of the game area and none.
std::pair<float, float> PanelTopAndHeight(const SticksPlaceSpawner* panel, const CameraCalculator* calculator) {
    if (panel) return {panel->TopYPos(), panel->PanelHeight()};
    return {calculator ? calculator->BotPanelYCorner : 0.0f, 0.0f};
}

void Trace(const std::string& line) {
    // The switch stops the logging, but callers have built their strings by then.
    if (GridCellCounter::s_traceCells) engine::Log::Info(line);
}

}  // namespace

// ---- cells ----

float GridCellBase::Height() const {
    // Reads the renderer's bounds, so the result includes the scale the cell has now. CreateGrid
    // therefore asks for it after scaling.
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().y : 0.0f;
}

float GridCellBase::Width() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().x : 0.0f;
}

void GridCellBase::OnPointerClick(engine::PointerEventData&) {
    engine::Log::Info(std::to_string(_x) + ", " + std::to_string(_y) + ", Marker: " + std::to_string(Marker));
}

int GridCellBase::FilledPlaces() const {
    int n = 0;
    for (const auto& ref : Places) {
        if (const SticksFigurePlace* place = ref.get(); place && !place->IsEmpty()) ++n;
    }
    return n;
}

SticksFigurePlace* GridCellBase::SharedPlace(const GridCellBase* other) const {
    // SpawnPlaces gives each place to the two cells it lies between, so the common entry is their
    // boundary. Cells that aren't neighbours, or whose edge got no place, yield null.
    if (other == nullptr) return nullptr;
    for (const auto& mine : Places) {
        for (const auto& theirs : other->Places) {
            // The null test matters: two empty references would otherwise compare equal and pass
            // for a shared place.
            if (mine.get() && mine.get() == theirs.get()) return mine.get();
        }
    }
    return nullptr;
}

void GridCellBase::SetTint(engine::Color color) {
    if (engine::SpriteRenderer* sr = _sr.get()) sr->SetColor(color);
}

void GridCellHex::Start() { _sr = GetComponent<engine::SpriteRenderer>(); }

void GridCellHex::OnPointerClick(engine::PointerEventData& eventData) {
    GridCellBase::OnPointerClick(eventData);
    engine::Log::Info(std::string(_isFilled ? "True" : "False") + " is Filled");
}

void GridCellHex::OnTriggerEnter2D(engine::Collider2D*) {
    engine::Log::Info("TriggerEnteredCell");
    _isFilled = true;
}

void GridCellHex::OnTriggerExit2D(engine::Collider2D*) { _isFilled = false; }

// ---- place spawners ----

std::vector<SticksFigurePlace*> SticksFigurePlaceSpawnerAbstract::AllPlaces() const {
    std::vector<SticksFigurePlace*> places;
    // References that no longer lead to a place are left out, so positions in the result can
    // differ from those in FigurePlaces.
    for (const auto& ref : FigurePlaces) {
        if (SticksFigurePlace* place = ref.get()) places.push_back(place);
    }
    return places;
}

// Places are not children of the cells, so the cells' scale is multiplied in by hand: a cell at
// 0.5 and a template at 0.8 give 0.4. One cell serves for the whole grid because its cells share a
// scale.
void SticksFigurePlaceSpawnerAbstract::SetScale(const GridCellBase* firstCell, const engine::Template& place) {
    const engine::Vector3 cell = firstCell ? firstCell->transform()->localScale() : engine::Vector3::One();
    const engine::Vector3 own = Measure(place).localScale;
    _xScale = cell.x * own.x;
    _yScale = cell.y * own.y;
}

// Slanted directions also fall to the horizontal template here; the hexagonal spawner overrides
// this to tell them apart.
const engine::Template& SticksFigurePlaceSpawnerAbstract::TemplateFor(GridEdgeDirection direction) const {
    return direction == GridEdgeDirection::Vertical ? _verticalPlace : _horizontalPlace;
}

// Makes one place for each edge, in GridEdges order, and a stick where the markers ask for one.
// SetScale must have run, and the cells must be in their final positions, since the places are set
// from them.
void SticksFigurePlaceSpawnerAbstract::SpawnPlaces(StickGridShape shape, const CellMatrix& markers, const CellAt& cellAt) {
    for (const GridEdge& edge : GridEdges(shape, markers)) {
        GridCellBase* a = cellAt(edge.a);
        GridCellBase* b = cellAt(edge.b);
        const engine::Template& t = TemplateFor(edge.direction);
        // An edge without both cells or without a usable template is skipped, and then the places
        // no longer line up with the model's edge indices.
        if (a == nullptr || b == nullptr || !t.valid() || !engine::Templates::Exists(t.name)) continue;
        engine::GameObject* go = engine::Instantiate(t, transform());
        go->transform()->SetLocalScale({_xScale, _yScale, 1});
        const engine::Vector3 pa = a->transform()->position(), pb = b->transform()->position();
        // The middle in world space, so it holds wherever this spawner and the cells sit in the
        // hierarchy.
        go->transform()->SetPosition((pa + pb) * 0.5f);
        const bool slanted = edge.direction == GridEdgeDirection::DownRight || edge.direction == GridEdgeDirection::DownLeft;
        auto* place = go->GetComponent<SticksFigurePlace>();
        // A component already on the template is kept, even a plain one on a slanted edge, which
        // is why the cast below is tested before Angle is set.
        if (place == nullptr) place = slanted ? go->AddComponent<SlantedStickPlace>() : go->AddComponent<SticksFigurePlace>();
        if (slanted) {
            // the stick lies along the line between the two cells
            float angle = std::atan2(pb.y - pa.y, pb.x - pa.x) * kRadToDeg;
            while (angle > 90) angle -= 180;
            while (angle <= -90) angle += 180;
            // A stick looks the same after half a turn, so the loops above bring the angle above
            // -90 and up to 90. A neighbour down-left at (-1,-1) gives -135, which becomes 45; one
            // down-right at (1,-1) stays at -45.
            go->transform()->SetEulerAngles({0, 0, angle});
            if (auto* slant = dynamic_cast<SlantedStickPlace*>(place)) slant->Angle = angle;
        }
        place->SetIsActive(true);
        place->SetIsEmpty(true);
        place->SetIsPanelPlace(false);
        place->IsHorizontal = edge.direction == GridEdgeDirection::Horizontal;
        place->ItemSpawner = _itemSpawner;
        // Takes the edge's first cell, so places leaving the same cell to the right and downwards
        // share a Coord. It does not identify a place without the direction.
        place->Coord = {edge.a.row, edge.a.col};
        FigurePlaces.emplace_back(place);
        // Both entries are needed: SharedPlace looks for the same place in two cells, and
        // FilledPlaces counts it for each of them.
        a->Places.emplace_back(place);
        b->Places.emplace_back(place);
        // Without an item spawner the places are still made, but they get no start sticks.
        if (_itemSpawner != nullptr && StartsWithStick(shape, a->Marker, b->Marker)) {
            SticksItem* stick = _itemSpawner->CreateSingleStick(place, _interactiveSticks);
            stick->SetPosition();
            // Taken after the stick has been created and positioned, so dragging uses the scale it
            // has on this grid.
            stick->OnDragScale = stick->transform()->localScale();
            _sticks.push_back(stick);
        }
    }
}

namespace {

// The markers of cells indexed [column][row], as a matrix [row][column].
template <class Cell>
CellMatrix MarkersOf(const std::vector<std::vector<engine::Ref<Cell>>>& cells) {
    const size_t cols = cells.size(), rows = cells.empty() ? 0 : cells[0].size();
    // Starts out as no cell, so a null reference in the store produces no edges around it.
    CellMatrix m(rows, std::vector<int>(cols, kNoGridCell));
    for (size_t c = 0; c < cols; ++c) {
        for (size_t r = 0; r < rows && r < cells[c].size(); ++r) {
            if (const Cell* cell = cells[c][r].get()) m[r][c] = cell->Marker;
        }
    }
    return m;
}

template <class Cell>
GridCellBase* CellOf(const std::vector<std::vector<engine::Ref<Cell>>>& cells, GridPoint p) {
    if (p.col < 0 || p.col >= static_cast<int>(cells.size())) return nullptr;
    const auto& column = cells[static_cast<size_t>(p.col)];
    if (p.row < 0 || p.row >= static_cast<int>(column.size())) return nullptr;
    return column[static_cast<size_t>(p.row)].get();
}

}  // namespace

void SticksFigurePlaceSpawnerSquares::Initialize(SticksItemSpawner* itemSpawner,
                                                 const std::vector<std::vector<engine::Ref<GridCellSquare>>>& cells) {
    Places.assign(cells.size(), std::vector<engine::Ref<SticksFigurePlace>>(cells.empty() ? 0 : cells[0].size()));
    _itemSpawner = itemSpawner;
    FigurePlaces.clear();
    _sticks.clear();
    // Has to come before SpawnPlaces, which applies the scale. The vertical template sets it for
    // both directions on this grid.
    SetScale(CellOf(cells, {0, 0}), _verticalPlace);
    // Capturing the cells by reference is enough, because the callback is used up before this call
    // returns.
    SpawnPlaces(StickGridShape::Squares, MarkersOf(cells), [&cells](GridPoint p) { return CellOf(cells, p); });
}

// A step down-right runs along the left side of a triangle pointing down, and a step down-left
// along its right side, so the template names are the reverse of the directions.
const engine::Template& SticksFigurePlaceSpawnerHex::TemplateFor(GridEdgeDirection direction) const {
    switch (direction) {
        case GridEdgeDirection::DownRight: return _left;
        case GridEdgeDirection::DownLeft: return _right;
        default: return SticksFigurePlaceSpawnerAbstract::TemplateFor(direction);
    }
}

void SticksFigurePlaceSpawnerHex::Initialize(SticksItemSpawner* itemSpawner,
                                             const std::vector<std::vector<engine::Ref<GridCellHex>>>& cells) {
    _isEven = cells.size() % 2 == 0;
    engine::Log::Info(std::string(_isEven ? "True" : "False") + " isEven");
    _itemSpawner = itemSpawner;
    FigurePlaces.clear();
    _sticks.clear();
    SetScale(CellOf(cells, {0, 0}), _horizontalPlace);
    engine::Log::Info(engine::Format("{0} : 0 dim", static_cast<int>(cells.size())));
    engine::Log::Info(engine::Format("{0} : 1 dim", cells.empty() ? 0 : static_cast<int>(cells[0].size())));
    SpawnPlaces(StickGridShape::Hex, MarkersOf(cells), [&cells](GridPoint p) { return CellOf(cells, p); });
}

// ---- grid spawners ----

void SticksGridSpawnerSquares::Initialize(int width, int height, SticksItemSpawner* itemSpawner, const CellMatrix& matrix) {
    // Width counts rows and height counts columns here: CreateGrid uses the width for the first
    // matrix index. The fitting and centring below follow from that.
    _width = width;
    _height = height;
    // One inner vector per column. Negative sizes are cut to 0, as they would turn into huge ones
    // when cast to size_t.
    _gridSquaresMB.assign(static_cast<size_t>(std::max(height, 0)),
                          std::vector<engine::Ref<GridCellSquare>>(static_cast<size_t>(std::max(width, 0))));
    const CameraCalculator* calculator = _cameraCalculator.get();
    const float cellHeight = Measure(_square).size.y;
    float scale = 1;
    if (calculator && cellHeight > 0 && width > 0 && height > 0) {
        // The tighter direction decides. An area 10 wide with 5 columns and padding 0.1 leaves 1.9
        // per cell, and 12 high with 4 rows leaves 2.9, so a cell of height 1 is scaled by 1.9.
        scale = std::min(calculator->SafeAreaWidth / static_cast<float>(_height) - _padding,
                         calculator->GameAreaHeight / static_cast<float>(_width) - _padding) /
                cellHeight;
    }
    // Written as a negated comparison so that NaN is caught along with zero and negative scales,
    // which padding wider than a cell's share would give.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // Has to run before the centring below, which needs the _offset it measures.
    CreateGrid(matrix, scale);
    const auto [topY, panelHeight] = PanelTopAndHeight(_panelSpawner.get(), calculator);
    engine::Vector3 p = transform()->position();
    // The middle between the panel's top and the end of the area. With the top at -3, an area of
    // 10 and a panel of 2, this is -3 + 8 / 2 = 1.
    p.y = topY + ((calculator ? calculator->GameAreaHeight : 0) - panelHeight) / 2;
    // Integer halves leave an odd grid half a cell off. Three columns lie at -0.5, 0.5 and 1.5
    // offsets, centred on 0.5, so the grid moves left by a half; three rows lie centred on -0.5
    // and move up.
    if (_height % 2 == 1) p.x -= _offset.x / 2;
    if (_width % 2 == 1) p.y += _offset.y / 2;
    transform()->SetPosition(p);
    // Follows the move because the places are set from the cells' world positions.
    if (SticksFigurePlaceSpawnerSquares* places = _placeSpawner.get()) places->Initialize(itemSpawner, _gridSquaresMB);
    for (const auto& column : _gridSquaresMB) {
        for (const auto& cell : column) {
            // The squares turn transparent but stay in the scene, since the places and the counter
            // go on using them.
            if (cell) cell->SetTint({0, 0, 0, 0});
        }
    }
}

void SticksGridSpawnerSquares::CreateGrid(const CellMatrix& matrix, float scale) {
    if (!_square.valid() || !engine::Templates::Exists(_square.name)) {
        engine::Log::Error("[Quendle] SticksGridSpawnerSquares : no cell template");
        return;
    }
    // The order matters: going row by row makes entry n the cell in row n / _height and column n %
    // _height, which the layout below relies on. The matrix must hold at least _width rows of
    // _height markers.
    for (int i = 0; i < _width; ++i) {
        for (int j = 0; j < _height; ++j) {
            engine::GameObject* go = engine::Instantiate(_square, transform());
            const engine::Vector3 s = go->transform()->localScale();
            go->transform()->SetLocalScale({s.x * scale, s.y * scale, s.z});
            _gridSquares.emplace_back(go);
            auto* cell = go->GetComponent<GridCellSquare>();
            if (cell == nullptr) cell = go->AddComponent<GridCellSquare>();
            if (!cell->_sr) cell->_sr = go->GetComponent<engine::SpriteRenderer>();
            cell->SetX(i);
            cell->SetY(j);
            cell->Marker = matrix[static_cast<size_t>(i)][static_cast<size_t>(j)];
        }
    }
    // Protects front() and the division by _height below when the grid has no rows or no columns.
    if (_gridSquares.empty()) return;
    const auto* first = _gridSquares.front()->GetComponent<GridCellSquare>();
    // Measured on a cell that is already scaled, so the spacing follows the fitted size; the
    // padding itself is not scaled.
    _offset = {first->Width() + _padding, first->Height() + _padding};
    // integer halves, as the grid is centred afterwards by half a cell where a side is odd
    _startPosition = {_offset.x * static_cast<float>(_height / -2) + _offset.x / 2,
                      -_offset.y / 2 + _offset.y * static_cast<float>(_width / 2)};
    for (size_t n = 0; n < _gridSquares.size(); ++n) {
        // With 4 columns, entry 6 is row 1, column 2. Rows go downwards, hence the minus on y.
        const int row = static_cast<int>(n) / _height, col = static_cast<int>(n) % _height;
        _gridSquares[n]->transform()->SetLocalPosition(
            {_startPosition.x + _offset.x * static_cast<float>(col), _startPosition.y - _offset.y * static_cast<float>(row), 0});
    }
    // Comes after the layout, because taking entries out earlier would shift the indices and so
    // the positions of the cells behind them.
    for (const auto& empty : _emptySquares) {
        _gridSquares.erase(std::remove(_gridSquares.begin(), _gridSquares.end(), empty), _gridSquares.end());
        if (engine::GameObject* go = empty.get()) engine::Destroy(go);
    }
    _emptySquares.clear();
    for (const auto& go : _gridSquares) {
        auto* cell = go->GetComponent<GridCellSquare>();
        // X holds the row and Y the column on this grid, so indexing by Y first gives the
        // [column][row] order that the places and the counter expect.
        _gridSquaresMB[static_cast<size_t>(cell->Y())][static_cast<size_t>(cell->X())] = cell;
    }
}

void SticksGridSpawnerHex::Initialize(SticksItemSpawner* itemSpawner, const CellMatrix& matrix) {
    const TemplateMeasure tile = Measure(_hexTile);
    _xOffset = tile.size.x;
    // Rows are set closer than a full tile height so that they interlock.
    _yOffset = tile.size.y * 0.76f;
    _height = static_cast<float>(matrix.size());
    _width = matrix.empty() ? 0.0f : static_cast<float>(matrix[0].size());
    const int rows = static_cast<int>(_height), cols = static_cast<int>(_width);
    const CameraCalculator* calculator = _cameraCalculator.get();
    float scale = 1;
    if (calculator && tile.size.y > 0 && rows > 0 && cols > 0) {
        // Both shares are divided by the tile's height, and the smaller wins. An area 12 high with
        // 4 rows gives 3, one 10 wide with 5 columns gives 2, so a tile of height 1 is scaled by
        // 2.
        scale = std::min(calculator->GameAreaHeight / _height, calculator->SafeAreaWidth / _width) / tile.size.y;
    }
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // The offsets were measured at the template's own scale and have to grow with the tiles, or
    // these would overlap or drift apart.
    _xOffset *= scale;
    _yOffset *= scale;
    // Sized before the template check, so after the early return below the store still has its
    // full shape, with null cells.
    _gridCellHexes.assign(static_cast<size_t>(cols), std::vector<engine::Ref<GridCellHex>>(static_cast<size_t>(rows)));
    if (!_hexTile.valid() || !engine::Templates::Exists(_hexTile.name)) {
        engine::Log::Error("[Quendle] SticksGridSpawnerHex : no tile template");
        return;
    }
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            engine::GameObject* go = engine::Instantiate(_hexTile, transform());
            go->transform()->SetLocalScale({tile.localScale.x * scale, tile.localScale.y * scale, tile.localScale.z});
            // Odd rows move right by half a cell, the same rule the model's hexagonal steps
            // follow. If one changed without the other, edges would join cells that don't touch.
            go->transform()->SetLocalPosition(
                {_xOffset * static_cast<float>(i) + (j % 2 == 1 ? _xOffset / 2 : 0), -_yOffset * static_cast<float>(j), 0});
            auto* cell = go->GetComponent<GridCellHex>();
            if (cell == nullptr) cell = go->AddComponent<GridCellHex>();
            if (!cell->_sr) cell->_sr = go->GetComponent<engine::SpriteRenderer>();
            // Here X is the column and Y the row, the reverse of the square grid.
            cell->SetX(i);
            cell->SetY(j);
            cell->Marker = matrix[static_cast<size_t>(j)][static_cast<size_t>(i)];
            // a marker of 0 is no cell
            if (cell->Marker == kNoGridCell) cell->SetTint({0, 0, 0, 0});
            _gridCellHexes[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
        }
    }
    const auto [topY, panelHeight] = PanelTopAndHeight(_panelSpawner.get(), calculator);
    (void)panelHeight;
    // the rows hang down from the first one: the middle row sits in the middle of the area
    const float gameArea = calculator ? calculator->GameAreaHeight : 0;
    // The quarter offset allows for the shifted odd rows. Four columns reach from -0.5 to 4
    // offsets counting the shift, so their middle is 1.75, and -4 / 2 + 1 / 4 = -1.75 brings it to
    // x = 0.
    transform()->SetPosition({-_xOffset * _width / 2 + _xOffset / 4,
                              topY + gameArea / 2 + _yOffset * (_height - 1) / 2, 0});
    // The tiles must have been moved by now, since places take their positions from them.
    if (SticksFigurePlaceSpawnerHex* places = _spawnerHex.get()) places->Initialize(itemSpawner, _gridCellHexes);
}

// ---- counters ----

GridCellBase* GridCellCounter::CellAt(GridPoint p) const {
    if (p.col < 0 || p.col >= static_cast<int>(GridCells.size())) return nullptr;
    const auto& column = GridCells[static_cast<size_t>(p.col)];
    if (p.row < 0 || p.row >= static_cast<int>(column.size())) return nullptr;
    return column[static_cast<size_t>(p.row)];
}

// One missing cell rejects the whole shape, which lets the counters try sizes that run off the
// grid. Cells with marker 0 do exist as objects and pass here; having no places, they fail in
// SidesComplete.
std::optional<std::vector<std::vector<GridCellBase*>>> GridCellCounter::SideCells(const std::vector<GridLine>& sides) const {
    std::vector<std::vector<GridCellBase*>> cells;
    for (const GridLine& line : sides) {
        std::vector<GridCellBase*> side;
        for (GridPoint p : line) {
            GridCellBase* cell = CellAt(p);
            if (cell == nullptr) return std::nullopt;
            side.push_back(cell);
        }
        cells.push_back(std::move(side));
    }
    return cells;
}

bool GridCellCounter::SidesComplete(const std::vector<std::vector<GridCellBase*>>& sides) const {
    for (const auto& side : sides) {
        for (GridCellBase* cell : side) {
            if (!cell->IsFilled()) {
                Trace("Cell returned empty");
                return false;
            }
            // Two sticks are the least a cell on an outline can have: a corner has one from each
            // of two sides, an inner cell one before and one behind. This is a quick rejection, as
            // the two may belong to other shapes.
            if (const int filled = cell->FilledPlaces(); filled <= 1) {
                Trace(std::to_string(filled) + "FC");
                return false;
            }
        }
        // every boundary along the side holds a stick, not just some stick at each cell
        for (size_t k = 1; k < side.size(); ++k) {
            // A null place means that the edge got none when the grid was built, and that breaks
            // the side just as an empty place does.
            const SticksFigurePlace* place = side[k - 1]->SharedPlace(side[k]);
            if (place == nullptr || place->IsEmpty()) return false;
        }
    }
    return true;
}

// Expects sides that SidesComplete has accepted. The flags are just set here; CheckForMatch clears
// them when the figure isn't won.
void GridCellCounter::MarkSides(const std::vector<std::vector<GridCellBase*>>& sides) {
    for (const auto& side : sides) {
        for (size_t k = 1; k < side.size(); ++k) {
            if (SticksFigurePlace* place = side[k - 1]->SharedPlace(side[k])) place->IsPartOfSquare = true;
        }
    }
}

int SquareCounterUnused::Count() {
    size_t cells = 0;
    for (const auto& column : GridCells) cells += column.size();
    engine::Log::Info("GridCellsCOunt: " + std::to_string(cells));
    _maxDimensionToCheck = kLargestGridShapeSide;
    int count = 0;
    for (size_t col = 0; col < GridCells.size(); ++col) {
        for (size_t row = 0; row < GridCells[col].size(); ++row) {
            // Each cell is tried as the top-left corner at each size, so a square is found once,
            // and a large one counts beside the small ones inside it.
            for (int d = 1; d <= _maxDimensionToCheck; ++d) {
                if (IsSquare(static_cast<int>(col), static_cast<int>(row), d)) ++count;
            }
        }
    }
    engine::Log::Info("Amount: " + std::to_string(count));
    return count;
}

bool SquareCounterUnused::IsSquare(int startX, int startY, int d) {
    // The arguments come as column and row, whereas GridPoint takes the row first, hence the swap.
    const auto sides = SideCells(SquareSides({startY, startX}, d));
    if (!sides || !SidesComplete(*sides)) return false;
    MarkSides(*sides);
    return true;
}

int TriangleCounter::Count() {
    _maxDimensionToCheck = kLargestGridShapeSide;
    for (const auto& column : GridCells) {
        for (GridCellBase* cell : column) {
            // Wipes the colours of the previous count. Cells with marker 0 are left out, as white
            // would make them visible again.
            if (cell && cell->Marker != kNoGridCell) cell->SetTint({1, 1, 1, 1});
        }
    }
    int count = 0;
    for (size_t col = 0; col < GridCells.size(); ++col) {
        for (size_t row = 0; row < GridCells[col].size(); ++row) {
            for (int d = 1; d <= _maxDimensionToCheck; ++d) {
                const GridPoint start{static_cast<int>(row), static_cast<int>(col)};
                // A triangle has one horizontal side and this starts from its left end, so each is
                // found once. Both directions are tried because the same line can carry one above
                // and one below.
                if (IsTriangle(start, d, true)) ++count;
                if (IsTriangle(start, d, false)) ++count;
            }
        }
    }
    engine::Log::Info("Amount: " + std::to_string(count));
    return count;
}

bool TriangleCounter::IsTriangle(GridPoint start, int d, bool pointsDown) {
    const std::vector<GridLine> lines = TriangleSides(start, d, pointsDown);
    // The horizontal side is looked up alone first, so that the trace can tell a missing base line
    // from missing slanted sides.
    const auto horizontal = SideCells({lines[0]});
    if (!horizontal) {
        Trace("lineEmpty");
        return false;
    }
    for (size_t k = 0; k < horizontal->front().size(); ++k) Trace("Added");
    const auto sides = SideCells(lines);
    if (!sides) return false;
    static const char* const kGreyed[] = {"Horizontal Grayed", "Left Grayed", "Right Grayed"};
    for (size_t s = 0; s < sides->size(); ++s) {
        for (GridCellBase* cell : (*sides)[s]) {
            // Tested before tinting, so this triangle greys just filled cells. On an early return
            // the cells passed so far stay grey.
            if (!cell->IsFilled()) {
                Trace("Cell returned empty");
                return false;
            }
            cell->SetTint(c_grey);
            Trace(kGreyed[s]);
        }
    }
    if (!SidesComplete(*sides)) return false;
    for (const auto& side : *sides) {
        // Cells can belong to several candidates, so in the end a cell shows the colour of the
        // last check that reached it.
        for (GridCellBase* cell : side) cell->SetTint(c_yellow);
    }
    MarkSides(*sides);
    return true;
}

// ---- field rectangle ----

void SticksGridFieldParametersGetter::Measure() {
    bool any = false;
    engine::Bounds all;
    for (const auto& ref : _cells) {
        const GridCellBase* cell = ref.get();
        const engine::SpriteRenderer* sr = cell ? cell->_sr.get() : nullptr;
        // Cells with marker 0 are laid out like the rest but don't belong to the field, and
        // counting them would widen the rectangle.
        if (sr == nullptr || !sr->HasContent() || cell->Marker == kNoGridCell) continue;
        const engine::Bounds b = sr->bounds();
        // The first cell replaces the default bounds instead of extending them; otherwise the
        // rectangle would also take in wherever those lie.
        if (!any) {
            all = b;
            any = true;
        } else {
            all.Encapsulate(b.min);
            all.Encapsulate(b.max);
        }
    }
    // With nothing to measure, the last size and position remain in force.
    if (!any) return;
    _gameFieldSize = {all.size().x, all.size().y};
    _gameFieldPosition = {all.center().x, all.center().y};
}

engine::Vector2 SticksGridFieldParametersGetter::GetGameFieldSize() {
    // Measured anew on each request, so the answer follows cells that have moved or been rescaled
    // since.
    Measure();
    return _gameFieldSize;
}

engine::Vector2 SticksGridFieldParametersGetter::GetGameFieldPosition() {
    Measure();
    return _gameFieldPosition;
}

}  // namespace GameScripts::SticksFigures
