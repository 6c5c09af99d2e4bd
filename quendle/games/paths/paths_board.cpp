/*
 * Builds a board of square cells from a number matrix, turns pointer events on the cells into cell
 * events, and provides the coloured segments drawn between them. Initialize runs the build in a
 * fixed order: BuildField makes and places the grid, then the outline is drawn from the cells'
 * world positions, and last the colliders are widened to the pitch. SpawnGridSquares fills the
 * cells through the shared SpawnCells loop. All cells share one static drawing pointer, so a
 * single finger draws at a time, and the size getter reports the board's extent including its
 * outline.
 */
#include "quendle/games/paths/paths_board.h"

#include <algorithm>
#include <limits>

#include "engine/input/event_system.h"
#include "engine/physics/collider2d.h"
#include "quendle/framework/debug_helpers.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/matrix_utility.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts::Paths {

// ---- PathSquare ----

void PathSquare::Awake() {
    // The pointer is shared by all cells, so a waking cell frees it; otherwise a press whose
    // release never arrived would shut out other fingers on the next board.
    s_drawingPointer = c_noPointer;
    if (!_sr) _sr = GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get()) DefaultColor = sr->color();
}

bool PathSquare::PointerOverUI() {
    return engine::EventSystem::IsPointerOverGameObject(-1) || EventSystemsHelper::IsPointerOverUIObject();
}

bool PathSquare::Draws(const engine::PointerEventData& data) {
    // While no pointer is drawing, every pointer passes, so OnEnter can be raised without an
    // OnClicked before it.
    return s_drawingPointer == c_noPointer || s_drawingPointer == data.pointerId;
}

void PathSquare::OnPointerDown(engine::PointerEventData& data) {
    if (!Draws(data)) return;
    // Claimed before the UI test: a press that lands on UI raises no OnClicked, yet still holds
    // off the other fingers until its release.
    s_drawingPointer = data.pointerId;
    if (PointerOverUI()) return;
    OnClicked.Invoke(this);
}

void PathSquare::OnPointerEnter(engine::PointerEventData& data) {
    if (!Draws(data) || PointerOverUI()) return;
    OnEnter.Invoke(this);
}

void PathSquare::OnPointerUp(engine::PointerEventData& data) {
    if (!Draws(data)) return;
    // Freed before OnUp is raised, so listeners already see the board open to a new press. The UI
    // test does not gate the event, so a stroke that ends over UI is still reported.
    s_drawingPointer = c_noPointer;
    (void)PointerOverUI();
    OnUp.Invoke(this);
}

bool PathSquare::Equals(const PathSquare* other) const {
    // Compares values, not identity: cells of two different boards can be equal. Null gives false.
    return other && Row == other->Row && Column == other->Column && Representation == other->Representation;
}

engine::Vector2 PathSquare::Size() const {
    const auto* box = GetComponent<engine::BoxCollider2D>();
    return box ? box->size() : engine::Vector2{};
}

void PathSquare::SetColor(engine::Color color) {
    if (engine::SpriteRenderer* sr = _sr.get()) sr->SetColor(color);
}

engine::Color PathSquare::SpriteColor() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr ? sr->color() : engine::Color{};
}

void PathSquare::Flick(engine::Color color) { StartRoutine(FlickCor(color)); }

engine::Routine PathSquare::FlickCor(engine::Color color) {
    SetColor(color);
    co_await engine::WaitForSeconds(0.5f);
    SetColor(engine::Color::White());
}

// ---- PathLine ----

std::string ToText(LineDirection direction) {
    switch (direction) {
        case LineDirection::Up: return "Up";
        case LineDirection::Down: return "Down";
        case LineDirection::Left: return "Left";
        case LineDirection::Right: return "Right";
    }
    return "?";
}

void PathLine::Awake() {
    std::vector<engine::SpriteRenderer*> renderers = GetComponentsInChildren<engine::SpriteRenderer>(true);
    // Index 1 is the coloured sprite and inactive renderers count too, so reordering the
    // template's sprites changes which one takes the colour. With fewer than two, Sr stays unset
    // and SetColor only logs.
    if (renderers.size() >= 2)
        Sr = renderers[1];
    else
        engine::Log::Error("PathLine : The segment template needs two sprite renderers; the segment shows no colour");
}

void PathLine::SetDirection(LineDirection direction) {
    engine::Log::Info("Passed direction: " + ToText(direction));
    // The sprite runs up local y, so 0 degrees points up the screen and serves Down. Positive
    // angles turn counter-clockwise: 90 lays it to the left, -90 to the right, 180 downwards.
    float angle = 0;
    switch (direction) {
        case LineDirection::Up:
            engine::Log::Info("Default Up");
            angle = 180;
            break;
        case LineDirection::Down: engine::Log::Info("Downed"); break;
        case LineDirection::Left:
            engine::Log::Info("Lefted");
            angle = 90;
            break;
        case LineDirection::Right:
            engine::Log::Info("Righted");
            angle = -90;
            break;
    }
    transform()->SetLocalEulerAngles({0, 0, angle});
}

void PathLine::SetColor(engine::Color color) {
    engine::Log::Info(engine::Format("Setting color: RGBA({0}, {1}, {2}, {3})", color.r, color.g, color.b, color.a));
    if (engine::SpriteRenderer* sr = Sr.get()) sr->SetColor(color);
}

void PathLine::DestroyThis() {
    engine::Log::Info("Destroing line from the line");
    // Removes the whole segment object, not just this component.
    engine::Destroy(gameObject());
}

// ---- PathsFieldSpawner ----

bool SquareFieldSpawner::BuildField(const IntMatrix& matrix, const char* owner) {
    engine::Log::Info("FieldSpawnsMatrix:");
    MatrixAndListUtility::PrintMatrix(matrix);
    // Checked before anything is changed, so an empty matrix leaves an existing board as it was.
    if (matrix.Empty()) {
        engine::Log::Error(std::string(owner) + " : The level has no cells; no board is built");
        return false;
    }
    CameraCalculator* calculator = _cameraCalculator.get();
    if (calculator) calculator->Initialize();
    CreateGrid(matrix);
    _height = static_cast<float>(matrix.Rows());
    _width = static_cast<float>(matrix.Columns());
    // The position is worked out after CreateGrid, from _offset as it stands then. Without a
    // calculator the board stays where its transform already is.
    if (calculator)
        transform()->SetLocalPosition(
            ItemScaler::GetPositionOfGrid(*calculator, transform(), matrix.Columns(), matrix.Rows(), _offset, 0));
    return true;
}

engine::Vector3 SquareFieldSpawner::GetScale(const IntMatrix& matrix) {
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !square.valid() || !engine::Templates::Exists(square.name)) {
        engine::Log::Error("SquareFieldSpawner : Set _cameraCalculator and square");
        return engine::Vector3::One();
    }
    // A throwaway cell is measured under the same parent the real cells get. It is never listed in
    // _gridSquares and is destroyed at once, so it cannot be taken for a cell of the board.
    engine::GameObject* probe = engine::Instantiate(square, transform());
    engine::Vector3 scale = ItemScaler::GetGridItemScale(probe, *calculator, static_cast<float>(matrix.Columns()),
                                                         static_cast<float>(matrix.Rows()), true, 0, 0);
    engine::DestroyImmediate(probe);
    return scale;
}

std::vector<PathSquare*> SquareFieldSpawner::Squares() const {
    std::vector<PathSquare*> cells;
    // Objects that are gone or lack a PathSquare are skipped, so an index in the result need not
    // equal row * columns + column; use the cell's Row and Column instead.
    for (const auto& ref : _gridSquares)
        if (engine::GameObject* go = ref.get())
            if (auto* cell = go->GetComponent<PathSquare>()) cells.push_back(cell);
    return cells;
}

void PathsFieldSpawner::Initialize(const IntMatrix& matrix) {
    if (!BuildField(matrix, "PathsFieldSpawner")) return;
    CreateOutline();
    // The collider size is in the cell's own units, so the pitch is divided by the scale: a pitch
    // of 0.6 at scale 0.5 gives 1.2, which is 0.6 again once scaled. Neighbouring colliders then
    // meet, and a drag crosses no dead gap. A zero scale falls back to 1 to avoid the division.
    const float side = _scale.x != 0 ? _offset.x / _scale.x : 1;
    for (PathSquare* cell : Squares())
        if (auto* box = cell->GetComponent<engine::BoxCollider2D>()) box->SetSize({side, side});
}

void SquareFieldSpawner::SpawnCells(const IntMatrix& matrix, const char* owner,
                                    const std::function<void(engine::GameObject*, PathSquare*, int value)>& setUp) {
    if (!square.valid() || !engine::Templates::Exists(square.name)) {
        engine::Log::Error(std::string(owner) + " : Set the cell template square");
        return;
    }
    for (int i = 0; i < matrix.Rows(); ++i)
        for (int j = 0; j < matrix.Columns(); ++j) {
            engine::GameObject* go = engine::Instantiate(square, transform());
            // Listed before the PathSquare check, so an object without one still belongs to the
            // grid, though it gets no row, column or set-up.
            _gridSquares.emplace_back(go);
            go->transform()->SetLocalScale(_scale);
            auto* cell = go->GetComponent<PathSquare>();
            if (!cell) {
                engine::Log::Error(std::string(owner) + " : The cell template has no PathSquare");
                continue;
            }
            cell->Row = i;
            cell->Column = j;
            // Runs last, so the callback can rely on the scale, Row and Column being set.
            setUp(go, cell, matrix.Get(i, j));
        }
}

void PathsFieldSpawner::SpawnGridSquares(const IntMatrix& matrix) {
    // The list refers to the previous board's end cells and would otherwise grow with each build.
    FixedSquares.clear();
    SpawnCells(matrix, "PathsFieldSpawner", [this](engine::GameObject*, PathSquare* cell, int v) {
        // Zero marks an empty cell: it turns transparent but keeps its collider, so lines can
        // still be drawn through it.
        if (v == 0) {
            cell->DefaultColor = _transparent;
            cell->SetColor(_transparent);
            return;
        }
        cell->Representation = v;
        engine::Log::Info(engine::Format("Repr set: {0}", v));
        cell->DefaultColor = _squareData ? _squareData->ColorOf(v) : PathSquareDataSO::c_fallbackColor;
        cell->SetColor(cell->DefaultColor);
        if (engine::GameObject* filled = cell->FilledSquare()) {
            filled->SetActive(true);
            if (auto* sr = filled->GetComponent<engine::SpriteRenderer>()) sr->SetColor(cell->DefaultColor);
        }
        cell->IsFixed = true;
        // The end cell's own sprite is hidden and its colour shows through the filled child;
        // DefaultColor keeps the real colour for later use.
        cell->SetColor(_transparent);
        FixedSquares.emplace_back(cell);
    });
}

void PathsFieldSpawner::CreateOutline() {
    std::vector<PathSquare*> cells = Squares();
    if (cells.empty()) return;
    float e = 0;
    // Half a picture's width, used on both axes, which presumes square pictures. Cell positions
    // are centres, so centres from -1 to 1 with a half width of 0.25 put the outline at -1.25 and
    // 1.25.
    if (auto* sr = cells.front()->_sr.get()) e = sr->bounds().extents().x;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is needed because min() is the smallest positive float, which would beat every
    // negative coordinate.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (PathSquare* cell : cells) {
        const engine::Vector3 p = cell->transform()->position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    engine::LineRenderer* line = _outline.get();
    // A later call reuses the line it already has, so rebuilding does not stack up renderers.
    if (!line) line = gameObject()->AddComponent<engine::LineRenderer>();
    _outline = line;
    line->SetUseWorldSpace(true);
    // The fifth point repeats the first to close the frame. The points are in world space, so
    // after the board is moved the outline must be made again.
    line->SetPositions({{minX - e, maxY + e, 0},
                        {maxX + e, maxY + e, 0},
                        {maxX + e, minY - e, 0},
                        {minX - e, minY - e, 0},
                        {minX - e, maxY + e, 0}});
    line->SetColor(_color);
    line->SetWidth(0.02f);
}

engine::Vector2 SquareBoardSize(const Abstractions::AbstractGridSpawner* spawner) {
    if (!spawner || spawner->GridSquares().empty()) return {};
    // The cells as laid out: a pitch (picture and gap) per column and per row.
    const engine::Vector2 grid = spawner->GridSize();
    const engine::Vector2 pitch = spawner->offset();
    // Five columns and seven rows at a pitch of 0.6 give 3 by 4.2.
    return {grid.x * pitch.x, grid.y * pitch.y};
}

void DisableColliders(const std::vector<PathSquare*>& cells) {
    // The list must hold no null entries, as Squares() guarantees. Nothing here turns the
    // colliders on again.
    for (PathSquare* cell : cells)
        if (auto* box = cell->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
}

engine::Vector2 PathsGameFieldParametersGetter::GetGameFieldSize() {
    engine::Vector2 size = SquareBoardSize(_fieldSpawner.get());
    // The outline is drawn round the cells' pictures, its line centred on their edge.
    auto* spawner = dynamic_cast<const PathsFieldSpawner*>(_fieldSpawner.get());
    const engine::LineRenderer* outline = spawner ? spawner->Outline() : nullptr;
    // Other spawners have no outline, and one with fewer than three points is not a drawn frame;
    // the pitch size stands alone then. Otherwise the larger value is taken on each axis, so
    // neither the cells nor the frame is cut short.
    if (!outline || outline->positions().size() < 3) return size;
    const engine::Bounds b = outline->bounds();
    return {std::max(size.x, b.size().x), std::max(size.y, b.size().y)};
}

}  // namespace GameScripts::Paths
