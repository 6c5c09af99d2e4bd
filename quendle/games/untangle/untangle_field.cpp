/*
 * Builds an untangle board from a matrix and a list of point pairs, and works out the walls and
 * the free rectangle around it. The spawner measures a scale, makes one object per cell and keeps
 * the points by row and column; the connections then look their ends up by those cells, so the
 * grid has to exist before they are set. Scale and placement both read the camera calculator and
 * the wall figures, which must be ready first. The field rectangle comes from the canvas panels
 * and is worked out afresh at each request.
 */
#include "quendle/games/untangle/untangle_field.h"

#include "quendle/framework/item_scaler.h"
#include "quendle/framework/scene_search.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts::Untangle {

// ---------------- lines ----------------

engine::GameObject* UntangleLineBuilder::Build(engine::Transform* first, engine::Transform* second,
                                               std::vector<UntangleConnection>& connections) const {
    // Each end object is made under its own point, so it travels with that point when the point
    // moves.
    engine::GameObject* start = engine::Instantiate(conPoint, first);
    engine::GameObject* end = engine::Instantiate(conEnd, second);
    if (auto* stroke = start->GetComponent<LineRendererController>()) stroke->SetRenderer({start->transform(), second});
    // The start's own connection point is below it; the stroke sits on the object itself.
    ConnectionPoint* a = start->GetComponentInChildren<ConnectionPoint>(true);
    ConnectionPoint* b = end->GetComponentInChildren<ConnectionPoint>(true);
    LineCollision* detector = nullptr;
    if (a && b) {
        // Both ends get their partner and radius before either is positioned: SetPosition takes no
        // arguments and can go only by what is already stored.
        a->TargetObj = b->gameObject();
        b->TargetObj = a->gameObject();
        a->SetRadius(c_radius);
        b->SetRadius(c_radius);
        a->SetPosition();
        b->SetPosition();
        if (auto* lrc = a->GetComponent<LineRendererController>()) lrc->SetRenderer({a->transform(), b->transform()});
        detector = a->GetComponent<LineCollision>();
        if (detector) detector->SetLine(first, second);
    } else {
        engine::Log::Error("[Quendle] UntangleLineBuilder : The connection templates need a ConnectionPoint each");
    }
    // Recorded even when the templates lacked a ConnectionPoint, so a connection's detector may be
    // null.
    connections.emplace_back(std::vector<engine::Ref<engine::Transform>>{first, second}, detector);
    return start;
}

// ---------------- spawner ----------------

void UntangleItemSpawnerNonRandom::Initialize(const IntMatrix& matrix) {
    engine::Log::Info("FieldSpawnsMatrix:");
    // Comes before CreateGrid, whose scale is worked out with this calculator.
    if (CameraCalculator* calculator = _cameraCalculator.get()) calculator->Initialize();
    CreateGrid(matrix);
    _height = static_cast<float>(matrix.Rows());
    _width = static_cast<float>(matrix.Columns());
    const UntangleWallPlacer* walls = _wallPlacer.get();
    // The same figure GetScale passes as its height corrector; change both together, or size and
    // placement will assume different floors. BotY = -4 with WallHeight = 1 gives -3.5.
    const float y = walls ? walls->BotY + walls->WallHeight * 0.5f : 0.0f;
    if (CameraCalculator* calculator = _cameraCalculator.get())
        transform()->SetLocalPosition(
            ItemScaler::GetPositionOfGrid(y, *calculator, transform(), matrix.Columns(), matrix.Rows(), _offset));
}

void UntangleItemSpawnerNonRandom::CreateGrid(const IntMatrix& matrix) {
    // Measured first, because SpawnGridSquares applies _scale to each square as it makes it.
    _scale = GetScale(matrix);
    SpawnGridSquares(matrix);
    SetGridSquarePositions(matrix);
    DeleteEmptySquares();
}

engine::Vector3 UntangleItemSpawnerNonRandom::GetScale(const IntMatrix& matrix) {
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !square.valid() || !engine::Templates::Exists(square.name) || matrix.Rows() == 0) {
        // An empty matrix quietly gets the unit scale; the error is logged only when there were
        // cells to scale.
        if (matrix.Rows() > 0) engine::Log::Error("[Quendle] UntangleItemSpawnerNonRandom : Set _cameraCalculator and square");
        return engine::Vector3::One();
    }
    const UntangleWallPlacer* walls = _wallPlacer.get();
    const float heightCorrector = walls ? walls->BotY + walls->WallHeight * 0.5f : 0.0f;
    engine::GameObject* probe = engine::Instantiate(square, transform());
    engine::Vector3 scale =
        ItemScaler::GetGridItemScale(probe, *calculator, static_cast<float>(matrix.Columns()),
                                     static_cast<float>(matrix.Rows()), true, heightCorrector, 0);
    // Removed at once, so the measuring square is no longer a child when the real ones are
    // spawned.
    engine::DestroyImmediate(probe);
    return scale;
}

void UntangleItemSpawnerNonRandom::SpawnGridSquares(const IntMatrix& matrix) {
    Items.clear();
    for (int i = 0; i < matrix.Rows(); ++i)
        for (int j = 0; j < matrix.Columns(); ++j) {
            engine::GameObject* made = nullptr;
            // Points keep their template's size, while all other cells get a square at the
            // measured scale.
            if (matrix.Get(i, j) == kPointCell) {
                made = engine::Instantiate(_point, nullptr);
                if (auto* item = made->GetComponent<UntangleItem>()) {
                    // These two indices are the key PointAt searches by. A point without an
                    // UntangleItem still takes its place in the grid but cannot be connected.
                    item->Column = j;
                    item->Row = i;
                    Items.emplace_back(item);
                } else {
                    engine::Log::Error("[Quendle] UntangleItemSpawnerNonRandom : The point template has no UntangleItem");
                }
            } else {
                made = engine::Instantiate(square, nullptr);
                made->transform()->SetLocalScale(_scale);
            }
            // Points and squares alike are added, row by row, so the list follows the matrix
            // order.
            _gridSquares.emplace_back(made);
            made->transform()->SetParent(transform(), true);
        }
}

void UntangleItemSpawnerNonRandom::SetConnections(const std::vector<UntangleConnectionEntry>& connArray) {
    Connections.clear();
    UntangleLineBuilder builder{_conPoint, _conEnd};
    for (const UntangleConnectionEntry& entry : connArray) {
        UntangleItem* first = nullptr;
        UntangleItem* second = nullptr;
        // An entry is two [row, column] pairs: {{0, 2}, {3, 1}} joins the point in row 0, column 2
        // to the one in row 3, column 1. Further numbers are ignored.
        if (entry.size() >= 2 && entry[0].size() >= 2 && entry[1].size() >= 2) {
            first = PointAt(entry[0][0], entry[0][1]);
            second = PointAt(entry[1][0], entry[1][1]);
        }
        // Malformed entries and cells without a point are skipped, so Connections can be shorter
        // than the input and its indices need not match.
        if (!first || !second) {
            engine::Log::Info("NullConnection");
            continue;
        }
        builder.Build(first->transform(), second->transform(), Connections);
    }
}

// Adds to the existing connections, where SetConnections starts afresh. Both transforms are used
// without a check, so they must be live.
engine::GameObject* UntangleItemSpawnerNonRandom::SetConnection(engine::Transform* first, engine::Transform* second) {
    return UntangleLineBuilder{_conPoint, _conEnd}.Build(first, second, Connections);
}

UntangleItem* UntangleItemSpawnerNonRandom::PointAt(int row, int column) const {
    for (const auto& ref : Items)
        if (UntangleItem* item = ref.get(); item && item->Row == row && item->Column == column) return item;
    return nullptr;
}

// Leaves out points destroyed since spawning, so the result can be shorter than Items.
std::vector<UntangleItem*> UntangleItemSpawnerNonRandom::ItemList() const {
    std::vector<UntangleItem*> out;
    for (const auto& ref : Items)
        if (UntangleItem* item = ref.get()) out.push_back(item);
    return out;
}

// ---------------- walls ----------------

void UntangleWallPlacer::Initialize(UtilityScripts::Canvas* canvas, engine::Vector2 gameFieldSize,
                                    engine::Vector2 gameFieldPosition) {
    // The offset by which a dot's picture and collider differ: a scale of 2 with radii 0.5 and 0.3
    // gives 0.4. It is signed outwards on each side, and all four are set before the base class
    // places the walls.
    const float d = _dotScale * std::abs(_dotImageRadiusInUnits - _dotColliderRadiusInUnits);
    // Set, not added: placing the walls again gives the same walls.
    _topAdditionalValue = d;
    _bottomAdditionalValue = -d;
    _leftAdditionalValue = -d;
    _rightAdditionalValue = d;
    WallPlacer::Initialize(canvas, gameFieldSize, gameFieldPosition);
}

// ---------------- field rectangle ----------------

UtilityScripts::Canvas* UntangleGameFieldParametersGetter::FindCanvas() {
    // The panel set is made by the scene's canvas loader, and need not be in this scene.
    if (!_canvas)
        if (CanvasLoader* loader = FindInScene<CanvasLoader>(gameObject()->scene())) _canvas = loader->Canvas();
    // Searched directly only when no loader supplied a canvas. A found canvas is kept; after a
    // failure the next call searches again, so the getters also work before Start.
    if (!_canvas) _canvas = FindInScene<UtilityScripts::Canvas>(gameObject()->scene());
    return _canvas.get();
}

void UntangleGameFieldParametersGetter::Start() { FindCanvas(); }

engine::Vector2 UntangleGameFieldParametersGetter::GetGameFieldSize() {
    UtilityScripts::Canvas* canvas = FindCanvas();
    if (!canvas) return {};
    const float freeWidth = canvas->GetRightPanelLeftXPos() - canvas->GetLeftPanelRightXPos();
    const float freeHeight = canvas->GetTopPanelBottomYPos() - canvas->GetBottomPanelTopYPos();
    // The width is capped at the height: a free area of 10 by 6 becomes 6 by 6, while 4 by 6 stays
    // as it is.
    _gameFieldSize = {std::min(freeWidth, freeHeight), freeHeight};
    return _gameFieldSize;
}

engine::Vector2 UntangleGameFieldParametersGetter::GetGameFieldPosition() {
    UtilityScripts::Canvas* canvas = FindCanvas();
    if (!canvas) return {};
    // Shifts the centre away from the taller panel: a bottom panel of 2 and a top panel of 1 give
    // y = 0.5, the middle of the gap on a screen centred at 0.
    _gameFieldPosition = {0, (canvas->GetBottomPanelHeight() - canvas->GetTopPanelHeight()) * 0.5f};
    return _gameFieldPosition;
}

}  // namespace GameScripts::Untangle
