/*
 * Builds a laser board from level text, traces the beams over it and tells whether every target is
 * lit. SetupBoard decodes the text into a LaserBoardState and clones tiles, mirrors, sources and
 * targets cell by cell. TryLaunchLasers then hands out a routine that clears the targets, lets
 * each beam trace its path through the physics colliders and calls back. Only one launch runs at a
 * time; requests made meanwhile are merged into one further launch. AllTargetsHit reads the marks
 * left by the last traces.
 */
#include "pollund/laser/laser_board.h"

#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"

namespace Kestrova {

using Core::BoardCellData;
using Core::BoardData;
using Core::CellSide;
using Core::Coord;

namespace {

// Trace compares squared lengths, so this limit is squared there too.
constexpr float kMinDirection = 1e-5f;

// The result is a separate list, so a caller may destroy the items while walking it, as Clear
// does. The pointers are for immediate use, since nothing keeps the objects alive.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> out;
    out.reserve(refs.size());
    for (const auto& r : refs)
        if (T* p = r.get()) out.push_back(p);
    return out;
}

// The first entry of a list naming the cell.
template <class Cfg>
const Cfg* FindById(const std::vector<Cfg>& list, int id) {
    // When two entries name the same cell, the later one is never built.
    for (const Cfg& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

template <class T>
T* Clone(const engine::Template& prefab, const BoardCellData& cell, engine::Transform* parent, const char* what) {
    engine::GameObject* go =
        engine::Instantiate(prefab, BoardData::PositionForCoords(cell.Coords()), engine::Quaternion::Identity(), parent);
    T* item = go ? go->GetComponent<T>() : nullptr;
    // This covers both a template that makes no object and one whose object lacks the component.
    // In the second case the object is destroyed, or it would stay in the scene with no list to
    // clear it from.
    if (!item) {
        engine::Log::Error(engine::Format("LaserBoardController : The {0} template makes no item", what));
        if (go) engine::DestroyImmediate(go);
    }
    return item;
}

}  // namespace

// nlohmann finds this overload by its name and namespace when ReadList converts an array into a
// vector, so neither may change. An exception thrown here is caught in ReadList and makes that
// list fail.
void from_json(const nlohmann::json& j, LaserBoardState::TileCfg& v) {
    v.id = engine::json::GetInteger<int>(j, "id");
    v.tileType = engine::json::GetEnum(j, "tileType", TileType::Default);
}
void from_json(const nlohmann::json& j, LaserBoardState::ObstacleCfg& v) {
    v.id = engine::json::GetInteger<int>(j, "id");
    v.colorName = engine::json::GetEnum(j, "colorName", ColorName::Green);
}
void from_json(const nlohmann::json& j, LaserBoardState::LaserCfg& v) {
    v.id = engine::json::GetInteger<int>(j, "id");
    v.colorName = engine::json::GetEnum(j, "colorName", ColorName::Green);
    v.cellSide = engine::json::GetEnum(j, "cellSide", CellSide::Bottom);
    v.direction = engine::json::GetEnum(j, "direction", LaserDirection::BottomLeft);
}
void from_json(const nlohmann::json& j, LaserBoardState::TargetCfg& v) {
    v.id = engine::json::GetInteger<int>(j, "id");
    v.colorName = engine::json::GetEnum(j, "colorName", ColorName::Green);
    v.cellSide = engine::json::GetEnum(j, "cellSide", CellSide::Bottom);
}

// The result of the decoding is lost here. A caller that must know of a failure starts from "" and
// calls DecodeData itself, as SetupFromJson does.
LaserBoardState::LaserBoardState(std::string_view json) { DecodeData(json); }

LaserBoardState::LaserBoardState(Coord boardSize, const std::vector<engine::Ref<LaserBoardTile>>& tiles,
                                 const std::vector<engine::Ref<LaserObstacle>>& obstacles,
                                 const std::vector<engine::Ref<LaserBeam>>& lasers,
                                 const std::vector<engine::Ref<LaserTarget>>& targets)
    : _boardRows(boardSize.row), _boardCols(boardSize.col) {
    // Cells are taken from the live items and not from the level they came from, so a mirror that
    // was moved is recorded at its present cell.
    for (LaserBoardTile* t : Live(tiles)) _tiles.push_back({t->ParentCell().Id(), t->CurrentTileType()});
    for (LaserObstacle* o : Live(obstacles)) _obstacles.push_back({o->ParentCell().Id(), o->ObstacleColor()});
    for (LaserBeam* l : Live(lasers))
        _lasers.push_back({l->ParentCell().Id(), l->LaserColor(), l->CellSide(), l->LaserDirection()});
    for (LaserTarget* t : Live(targets)) _targets.push_back({t->ParentCell().Id(), t->TargetColor(), t->CellSide()});
}

bool LaserBoardState::DecodeData(std::string_view json) {
    // Empty text counts as success and leaves every member as it was.
    if (json.empty()) return true;
    LevelRecordReader reader("LaserBoardState");
    if (!reader.Parse(json)) return false;
    bool ok = reader.ReadBoardSize(c_boardRows, c_boardCols, _boardRows, _boardCols);
    // The read stands before "&& ok" so that it runs even after a failure, and one pass logs every
    // bad key. The lists that could be read stay filled, so after false the state as a whole is
    // not to be used.
    ok = reader.ReadList(c_tilesData, _tiles) && ok;
    ok = reader.ReadList(c_obstacles, _obstacles) && ok;
    ok = reader.ReadList(c_lasers, _lasers) && ok;
    ok = reader.ReadList(c_targets, _targets) && ok;
    return ok;
}

std::string LaserBoardState::EncodeData() const {
    using ordered = nlohmann::ordered_json;
    auto list = [](const auto& entries, auto write) {
        ordered a = ordered::array();
        for (const auto& e : entries) a.push_back(write(e));
        return a;
    };
    // The ordered type keeps keys in the order they are added, so equal boards give equal text.
    ordered j;
    j[c_boardCols] = _boardCols;
    j[c_boardRows] = _boardRows;
    j[c_tilesData] = list(_tiles, [](const TileCfg& t) {
        // Each inner pair starts with a string, which is what makes nlohmann build an object here
        // and not an array of arrays.
        return ordered{{"id", t.id}, {"tileType", static_cast<int>(t.tileType)}};
    });
    j[c_obstacles] = list(_obstacles, [](const ObstacleCfg& o) {
        return ordered{{"id", o.id}, {"colorName", static_cast<int>(o.colorName)}};
    });
    j[c_lasers] = list(_lasers, [](const LaserCfg& l) {
        return ordered{{"id", l.id},
                       {"colorName", static_cast<int>(l.colorName)},
                       {"cellSide", static_cast<int>(l.cellSide)},
                       {"direction", static_cast<int>(l.direction)}};
    });
    j[c_targets] = list(_targets, [](const TargetCfg& t) {
        return ordered{{"id", t.id}, {"colorName", static_cast<int>(t.colorName)},
                       {"cellSide", static_cast<int>(t.cellSide)}};
    });
    return j.dump();
}

engine::Color LaserLevelsConfig::GetColor(ColorName name) const {
    auto it = _laserColorDict.find(name);
    if (it != _laserColorDict.end()) return it->second;
    engine::Log::Error(engine::Format("LaserLevelsConfig : No colour for colour name {0}", static_cast<int>(name)));
    return kFallbackColor;
}

// ---- tile ----

LaserBoardTile* LaserBoardTile::Setup(TileType tileTipe, BoardCellData parentCell) {
    _parentCell = std::move(parentCell);
    _currentTileTipe = tileTipe;
    // The colour is kept because SetHighlighted(false) has to bring it back; for a non-default
    // tile that is full transparency.
    _initBgColor = tileTipe == TileType::Default ? engine::Color::White() : engine::Color::Clear();
    if (auto* bg = _background.get()) bg->SetColor(_initBgColor);
    return this;
}

void LaserBoardTile::SetHighlighted(bool on) {
    _isHighlighted = on;
    if (auto* bg = _background.get()) bg->SetColor(on ? engine::Color::Black() : _initBgColor);
}

// ---- mirror ----

LaserObstacle* LaserObstacle::Setup(ColorName obstacleType, BoardCellData parentCell) {
    _obstacleType = obstacleType;
    if (auto* bg = _background.get(); bg && _laserLevelsConfig) bg->SetColor(_laserLevelsConfig->GetColor(obstacleType));
    // Also puts the clone into a known state: normal sorting order and collider on, whatever the
    // template was saved with.
    SetSelected(false);
    _parentCell = std::move(parentCell);
    return this;
}

void LaserObstacle::SetSelected(bool selected) {
    _selected = selected;
    if (auto* group = _sortingGroup.get()) group->SetSortingOrder(selected ? _selectedSortingOrder : _notSelectedSortingOrder);
    // The collider is off while the mirror is selected, so it takes no part in physics queries
    // such as the beams' raycasts until it is put down.
    if (auto* box = _collider.get()) box->SetEnabled(!selected);
}

Ray2D LaserObstacle::ReflectedRay(const Ray2D& ray, const engine::RaycastHit2D& hit) const {
    engine::Vector2 d = ray.direction;
    engine::Vector2 n = hit.normal;
    // Mirrors d about the normal, which must have length 1. For d = (0.7, 0.7) and n = (-1, 0) the
    // dot product is -0.7, so r = (0.7 - 1.4, 0.7) = (-0.7, 0.7): the sideways part turns round
    // and the rest stays.
    engine::Vector2 r = d - n * (2 * engine::Vector2::Dot(d, n));
    // The new ray starts on the mirror's own surface, which is why Trace has to skip this mirror
    // in its next cast.
    return {hit.point, r.Normalized()};
}

engine::Vector2 LaserObstacle::ReflectedVector2(engine::Vector2 inDirection, engine::Vector2 inNormal) const {
    // Same formula as ReflectedRay but without normalizing, so the vector keeps its length when
    // the normal has length 1.
    return inDirection - inNormal * (2 * engine::Vector2::Dot(inDirection, inNormal));
}

// ---- target ----

LaserTarget* LaserTarget::Setup(ColorName targetColor, BoardCellData parentCell, Core::CellSide cellSide) {
    _cellSide = cellSide;
    // The cell has to be stored before SetSidePos, which looks up the side's position in it.
    _parentCell = std::move(parentCell);
    SetTargetColor(targetColor);
    SetSidePos(cellSide);
    return this;
}

void LaserTarget::SetTargetColor(ColorName name) {
    _laserColor = name;
    // Without a config the name is still stored and only the template's colour stays on show.
    if (_laserLevelsConfig) SetColor(_laserLevelsConfig->GetColor(name));
}

void LaserTarget::SetColor(engine::Color color) {
    for (auto& r : _backgrounds)
        if (auto* bg = r.get()) bg->SetColor(color);
}

void LaserTarget::SetSidePos(Core::CellSide side) {
    _cellSide = side;
    auto it = _parentCell.SidePositions().find(side);
    // A side the cell does not list leaves the target where it is, which for a fresh clone is the
    // cell's own position.
    if (it != _parentCell.SidePositions().end()) transform()->SetPosition(it->second);
}

// ---- source and beam ----

LaserBeam* LaserBeam::Setup(ColorName laserColor, BoardCellData parentCell, Core::CellSide cellSide, Kestrova::LaserDirection laserDir) {
    _parentCell = std::move(parentCell);
    // Needs the cell stored above; the position set here is also where Trace starts the beam.
    SetSidePos(cellSide);
    SetLaserDirection(laserDir);
    SetLaserColor(laserColor);
    SetLaserWidth();
    return this;
}

void LaserBeam::SetSidePos(Core::CellSide side) {
    _cellSide = side;
    auto it = _parentCell.SidePositions().find(side);
    if (it != _parentCell.SidePositions().end()) transform()->SetPosition(it->second);
}

void LaserBeam::SetLaserDirection(Kestrova::LaserDirection dir) {
    // Trace does not read this value but follows the transform's up axis, so the rotation below is
    // what steers the beam. A value outside the four cases is recorded and leaves the rotation as
    // it was.
    _laserDir = dir;
    float angle = 0;
    switch (dir) {
        case Kestrova::LaserDirection::TopRight: angle = 45; break;
        case Kestrova::LaserDirection::TopLeft: angle = -45; break;
        case Kestrova::LaserDirection::BottomRight: angle = -135; break;
        case Kestrova::LaserDirection::BottomLeft: angle = 135; break;
        default: return;
    }
    transform()->SetEulerAngles({0, 0, angle});
}

void LaserBeam::SetLaserColor(ColorName name) {
    _laserColorName = name;
    // The colour is kept in a member because Trace also tints the light dots with it.
    _color = _laserLevelsConfig ? _laserLevelsConfig->GetColor(name) : LaserLevelsConfig::kFallbackColor;
    if (auto* line = _lineRenderer.get()) {
        line->SetStartColor(_color);
        line->SetEndColor(_color);
    }
    if (auto* bg = _background.get()) bg->SetColor(_color);
}

void LaserBeam::SetLaserWidth() {
    if (auto* line = _lineRenderer.get(); line && _laserLevelsConfig) line->SetWidth(_laserLevelsConfig->LaserWidth());
}

engine::Routine LaserBeam::LaunchLaserRoutine(engine::Ref<LaserBeam> beam) {
    // The beam may be destroyed during this wait, so the routine holds a reference and tests it
    // afterwards instead of using this.
    co_await engine::WaitForFixedUpdate{};
    if (beam) beam->Trace();
}

engine::Routine LaserBeam::LaunchLaser() {
    // Raised before the routine starts, so AnyLaunchInProgress reports the beam at once. Trace
    // lowers it, so the returned routine has to be started or launches will keep waiting for this
    // beam.
    _launchInProgress = true;
    return LaunchLaserRoutine(engine::Ref<LaserBeam>(this));
}

// Follows the beam from hit to hit and collects the corner points for the line. Each pass uses the
// hit h found earlier, adds its point, and either ends the beam or works out the next ray and its
// hit. The number of passes is limited, so two facing mirrors cannot keep it going for ever.
void LaserBeam::Trace() {
    for (auto& dot : _lightDots)
        if (auto* go = dot.get()) engine::DestroyImmediate(go);
    _lightDots.clear();

    const engine::Vector3 start = transform()->position();
    std::vector<engine::Vector3> points{start};
    engine::Vector2 o{start.x, start.y};
    const engine::Vector3 up = transform()->up();
    engine::Vector2 d = engine::Vector2{up.x, up.y}.Normalized();
    float remaining = _laserLenght;
    // Without a direction no ray is cast, and the loop below stops on its first test with the
    // start as the only point.
    engine::RaycastHit2D h = d == engine::Vector2{} ? engine::RaycastHit2D{} : engine::Physics2D::Raycast(o, d);

    for (int pass = 0; pass < _reflectionsCount; ++pass) {
        // A beam with no direction or no length left goes no further.
        if (d.SqrMagnitude() < kMinDirection * kMinDirection || remaining < 0) break;
        // Only a beam with nothing ahead is cut to the length left. A hit is taken at any
        // distance: with 10 left, a matching mirror 12 away is still reached, remaining becomes -2
        // and the beam ends there.
        if (!h) {
            engine::Vector2 end = o + d * remaining;
            points.push_back({end.x, end.y, 0});
            break;
        }
        const engine::Vector2 p = h.point;
        points.push_back({p.x, p.y, 0});
        engine::GameObject* hitObject = h.collider->gameObject();
        auto* colored = hitObject->GetComponent<IColoredGameElement>();
        // Anything without a colour, or of another colour, blocks the beam at its surface.
        if (!colored || !colored->EqualColor(_laserColorName)) break;
        auto* mirror = hitObject->GetComponent<IReflectable>();
        // A matching element that does not reflect ends the beam and is marked if it can be hit.
        // The marks are taken off by LaunchRoutine before the next traces, not here.
        if (!mirror) {
            if (auto* target = hitObject->GetComponent<IHittable>()) target->SetHitted(true);
            break;
        }
        const Ray2D next = mirror->ReflectedRay({o, d}, h);
        remaining -= engine::Vector2::Distance(o, p);
        // The old hit has to go, or a ray with nothing ahead would hit the same mirror again in
        // the next pass.
        h = {};
        if (next.direction != engine::Vector2{})
            for (const engine::RaycastHit2D& hit : engine::Physics2D::RaycastAll(next.origin, next.direction))
                if (hit.collider->gameObject() != hitObject) {
                    h = hit;
                    break;
                }
        if (_lightDotPrefab.valid()) {
            if (engine::GameObject* dot = engine::Instantiate(_lightDotPrefab, {p.x, p.y, 0}, engine::Quaternion::Identity(),
                                                              _lightDotsContainer.get())) {
                if (auto* r = dot->GetComponentInChildren<engine::SpriteRenderer>()) r->SetColor(_color);
                _lightDots.emplace_back(dot);
            }
        }
        o = next.origin;
        d = next.direction;
    }
    if (auto* line = _lineRenderer.get()) line->SetPositions(std::move(points));
    // Lowered last, when points, dots and target marks are all in place for whoever waits on
    // AnyLaunchInProgress.
    _launchInProgress = false;
}

// ---- board ----

void LaserBoardController::Clear() {
    auto destroyAll = [](auto& list) {
        for (auto* item : Live(list)) engine::DestroyImmediate(item->gameObject());
        list.clear();
    };
    // The dots are reached through their beams, so they go before the beams do.
    for (auto* beam : Live(_lasers))
        for (auto& dot : beam->LightDots())
            if (auto* go = dot.get()) engine::DestroyImmediate(go);
    destroyAll(_boardTiles);
    destroyAll(_obstacles);
    destroyAll(_lasers);
    destroyAll(_targets);
    // A relaunch asked for on the old board must not carry over to the next. _launchRunning is
    // left alone, because a running LaunchRoutine lowers it when it ends.
    _relaunchRequested = false;
    _relaunchCallback = nullptr;
}

void LaserBoardController::SetupBoard(const std::string& json) {
    Clear();
    // In debug mode the level passed in is ignored, even when there is no debug text and the
    // default board is built.
    if (!_useDebug) {
        if (!json.empty()) return SetupFromJson(json);
        engine::Log::Error("json is null");
        return SetupDefaultBoardTiles();
    }
    if (!_debugBoardJson.empty()) return SetupFromJson(_debugBoardJson);
    SetupDefaultBoardTiles();
}

void LaserBoardController::SetupFromJson(const std::string& json) {
    // The empty text makes a blank state, so the decoding that counts is the next line, where its
    // result can be tested.
    LaserBoardState state("");
    if (!state.DecodeData(json)) {
        engine::Log::Error("LaserBoardController : Level could not be read; building the default board");
        return SetupDefaultBoardTiles();
    }
    _boardData = Core::BoardData(Coord(state.BoardRows(), state.BoardCols()));
    // Walking the cells and not the entries drops entries whose id fits no cell. A cell can hold
    // one item of each kind, so a tile and a mirror may share it.
    for (const BoardCellData& cell : _boardData.Cells()) {
        const int id = cell.Id();
        if (const auto* t = FindById(state.TilesCfg(), id))
            if (auto* tile = Clone<LaserBoardTile>(_boardTilePrefab, cell, _tilesContainer.get(), "tile"))
                _boardTiles.emplace_back(tile->Setup(t->tileType, cell));
        if (const auto* o = FindById(state.ObstaclesCfg(), id))
            if (auto* mirror = Clone<LaserObstacle>(_obstaclePrefab, cell, _obstaclesContainer.get(), "obstacle"))
                _obstacles.emplace_back(mirror->Setup(o->colorName, cell));
        if (const auto* l = FindById(state.LasersCfg(), id))
            if (auto* beam = Clone<LaserBeam>(_laserPrefab, cell, _lasersContainer.get(), "laser"))
                _lasers.emplace_back(beam->Setup(l->colorName, cell, l->cellSide, l->direction));
        if (const auto* t = FindById(state.TargetsCfg(), id))
            if (auto* target = Clone<LaserTarget>(_targetPrefab, cell, _targetsContainer.get(), "target"))
                _targets.emplace_back(target->Setup(t->colorName, cell, t->cellSide));
    }
    // A beam with nothing ahead runs on past the board; it is drawn up to the board's edge.
    const engine::Rect edge = engine::Rect::MinMax(-0.5f, -0.5f, state.BoardCols() - 0.5f, state.BoardRows() - 0.5f);
    // Cells are one unit wide around whole coordinates, so 5 columns reach from -0.5 to 4.5. The
    // clip changes only what is drawn, not the traced points.
    for (auto* beam : Live(_lasers))
        if (auto* line = beam->_lineRenderer.get()) line->SetDrawClip(edge);
}

// Builds tiles alone, so this setup by itself gives a board that AllTargetsHit never counts as
// won.
void LaserBoardController::SetupDefaultBoardTiles() {
    _boardData = Core::BoardData(_defaultBoardSize);
    for (const BoardCellData& cell : _boardData.Cells())
        if (auto* tile = Clone<LaserBoardTile>(_boardTilePrefab, cell, _tilesContainer.get(), "tile"))
            _boardTiles.emplace_back(tile->Setup(TileType::Default, cell));
}

bool LaserBoardController::AnyLaunchInProgress() const {
    for (auto* beam : Live(_lasers))
        if (beam->LaunchInProgress()) return true;
    return false;
}

// Static, with a reference to the board, because the board may be destroyed at any wait or inside
// the callback; it is tested again after each.
engine::Routine LaserBoardController::LaunchRoutine(engine::Ref<LaserBoardController> board,
                                                    std::function<void()> callback) {
    // Traces started by others (the level editor) end first.
    while (board && board->AnyLaunchInProgress()) co_await engine::WaitForFixedUpdate{};
    while (board) {
        // All marks are cleared before any beam starts, so a target left by a moved beam does not
        // stay lit.
        for (auto* target : Live(board->_targets)) target->SetHitted(false);
        for (auto* beam : Live(board->_lasers)) board->StartRoutine(beam->LaunchLaser());
        // The beams wait for a fixed update as well and were started first; the callback relies on
        // their traces being done when this wait ends.
        co_await engine::WaitForFixedUpdate{};
        if (callback) callback();
        // The callback may itself ask for a launch, which TryLaunchLasers only records while this
        // one runs. The loop then goes round again with the new callback in place of the old.
        if (!board || !board->TakeRelaunch(callback)) break;
    }
    if (board) board->_launchRunning = false;
}

// When idle it returns a launch to start. During a launch it records the request and returns an
// empty routine. When only single beams are tracing, it returns a launch that waits for them. A
// non-empty routine has to be started by the caller, since _launchRunning is already up and only
// its end lowers it.
engine::Routine LaserBoardController::TryLaunchLasers(std::function<void()> finishCallback) {
    if (_launchRunning || AnyLaunchInProgress()) {
        // Kept for one more launch once the running one ends.
        _relaunchRequested = true;
        // Several requests during one launch become a single relaunch, and the latest callback
        // given replaces the earlier ones. A request without one keeps the callback already
        // stored.
        if (finishCallback) _relaunchCallback = std::move(finishCallback);
        if (_launchRunning) return engine::Routine{};
    }
    _launchRunning = true;
    // This launch serves the recorded request itself, so the record is cleared or the board would
    // be launched a second time.
    if (_relaunchRequested) {
        _relaunchRequested = false;
        if (!finishCallback) finishCallback = std::move(_relaunchCallback);
        _relaunchCallback = nullptr;
    }
    return LaunchRoutine(engine::Ref<LaserBoardController>(this), std::move(finishCallback));
}

bool LaserBoardController::TakeRelaunch(std::function<void()>& callback) {
    if (!_relaunchRequested) return false;
    _relaunchRequested = false;
    // Replaces the finished launch's callback even when the new one is empty, so the old one is
    // not called twice.
    callback = std::move(_relaunchCallback);
    _relaunchCallback = nullptr;
    return true;
}

// Updates the cell and the position together, so ObstacleAt and the drawn board agree. It does not
// look whether the cell is taken, and it launches no beams.
void LaserBoardController::MoveObstacleToDiffCell(LaserObstacle* obstacle, const BoardCellData& targetCell) {
    if (!obstacle) return;
    obstacle->SetParentCell(targetCell);
    obstacle->transform()->SetPosition(Core::BoardData::PositionForCoords(targetCell.Coords()));
}

LaserObstacle* LaserBoardController::ObstacleAt(const Coord& c) const {
    for (auto* o : Live(_obstacles))
        if (o->ParentCell().Coords().Equals(c)) return o;
    return nullptr;
}

LaserBoardTile* LaserBoardController::TileAt(const Coord& c) const {
    for (auto* t : Live(_boardTiles))
        if (t->ParentCell().Coords().Equals(c)) return t;
    return nullptr;
}

// The answer is meaningful once a launch has finished, for instance in its callback; while one
// runs, the marks have been cleared and are being set again.
bool LaserBoardController::AllTargetsHit() const {
    // A board without targets is never won.
    if (Live(_targets).empty()) return false;
    for (auto* t : Live(_targets))
        if (!t->IsHitted()) return false;
    return true;
}

}  // namespace Kestrova
