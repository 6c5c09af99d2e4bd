/*
 * Builds a grid of pipe tiles, turns them, and works out which of them join and which carry water.
 * Each tile keeps its own list of open sides, and that list, not the picture, decides the
 * connections: two tiles join when each has a side facing the other. Tiles are stored in cell id
 * order, which lets a coordinate be turned into an index. Water is derived from the sides, so
 * after a turn or a change of type UpdateWater must run again before IsWon gives a current answer.
 */
#include "pollund/pipes/pipes_board.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace Kestrova::Pipes {

namespace {

int NormalizedDegrees(float degrees) {
    // The remainder keeps its sign in C++, so negatives are lifted by one full turn: -90 becomes
    // 270, 450 becomes 90 and 360 becomes 0.
    int d = static_cast<int>(std::lround(degrees)) % 360;
    return d < 0 ? d + 360 : d;
}

// Four calls bring a side back to where it began. Steps of 90 degrees keep this in line with the
// angle that RotateConnectors counts.
ConnectorPoint TurnedCounterClockwise(ConnectorPoint side) {
    switch (side) {
        case ConnectorPoint::Top: return ConnectorPoint::Left;
        case ConnectorPoint::Left: return ConnectorPoint::Bottom;
        case ConnectorPoint::Bottom: return ConnectorPoint::Right;
        case ConnectorPoint::Right: return ConnectorPoint::Top;
    }
    return side;
}

}  // namespace

PipesBoardTile* PipesBoardTile::Setup(const BaseTileConfig* tileConfig, float zRotationValue,
                                      const Core::BoardCellData& parentCell) {
    _tileConfig = tileConfig;
    _zRotationValue = zRotationValue;
    _parentCell = parentCell;
    // The members are stored first because SetupForType reads the config and the rotation from
    // them. A null config is passed on as None.
    SetupForType(tileConfig ? tileConfig->pipeType() : PipeType::None);
    return this;
}

void PipesBoardTile::SetupForType(PipeType pipeType) {
    engine::Log::Info(engine::Format("PipesBoardTile : SetupForType {0}", PipeTypeName(pipeType)));
    _isWatered = false;
    _pipeType = pipeType;
    // A tween still running from an earlier turn would go on writing the rotation that is reset
    // below. The flag is cleared as well, since Rotate does nothing while it is set.
    engine::Tween::KillTweensOf(transform(), engine::TweenProperty::LocalRotation);
    _isAnimating = false;
    _targetAngle = 0;
    _logicalRotation = 0;
    transform()->SetLocalEulerAngles({0, 0, 0});
    auto* water = _waterPipeSpite.get();
    auto* pipe = _pipeSpite.get();
    if (water) water->SetEnabled(false);
    // The tile gets its own list of sides, so turning it leaves the config, and other tiles that
    // use it, unchanged.
    _connectorPoints = _tileConfig ? _tileConfig->ConnectorPoints() : std::vector<ConnectorPoint>{};
    if (!_tileConfig) {
        engine::Log::Error("PipesBoardTile : No tile config; the tile stays empty");
        _pipeType = PipeType::None;
        if (pipe) pipe->SetEnabled(false);
        return;
    }
    if (water) water->SetSprite(_tileConfig->GetWaterMaskSprite(_zRotationValue));
    if (pipe) pipe->SetEnabled(true);
    if (pipeType == PipeType::None) {
        if (pipe) pipe->SetEnabled(false);
        return;
    }
    const bool target = pipeType == PipeType::Target;
    if (pipe) pipe->SetSprite(_tileConfig->GetSprite(target ? _zRotationValue : 0));
    const float angle = _tileConfig->RotateAngle();
    // The set-up angle becomes a number of whole steps: 270 with a step of 90 gives 3, and the
    // loop leaves _logicalRotation at 270. A step of 0 cannot be divided by, so it gives no turns.
    const int steps = angle != 0 ? static_cast<int>(std::fabs(_zRotationValue / angle)) : 0;
    for (int i = 0; i < steps; ++i) {
        if (!target) RotateTransform(false);
        RotateConnectors();
    }
    UpdateView();
}

void PipesBoardTile::Rotate(bool animate) {
    if (_isAnimating) return;
    if (_pipeType == PipeType::Target) {
        // A target shows its rotation by its picture, not by its transform.
        RotateConnectors();
        // The angle is read after RotateConnectors has advanced it, so both pictures belong to the
        // new rotation.
        if (auto* pipe = _pipeSpite.get(); pipe && _tileConfig)
            pipe->SetSprite(_tileConfig->GetSprite(static_cast<float>(_logicalRotation)));
        if (auto* water = _waterPipeSpite.get(); water && _tileConfig)
            water->SetSprite(_tileConfig->GetWaterMaskSprite(static_cast<float>(_logicalRotation)));
        return;
    }
    // Only the picture takes time. The sides change within this call, so water can be worked out
    // right after it, even while the tween runs.
    RotateTransform(animate);
    RotateConnectors();
}

void PipesBoardTile::RotateTransform(bool animate) {
    const float step = _tileConfig ? _tileConfig->RotateAngle() : 90.0f;
    // The target angle keeps growing and is not wrapped: the fourth step of 90 heads for 360, not
    // back to 0.
    _targetAngle += step;
    if (!animate || _animateRotationDuration <= 0) {
        transform()->SetLocalEulerAngles({0, 0, _targetAngle});
        return;
    }
    _isAnimating = true;
    // The tween can finish after the tile is destroyed, so its completion tests a reference first.
    engine::Ref<PipesBoardTile> self(this);
    engine::Tween::LocalRotate(transform(), {0, 0, _targetAngle}, _animateRotationDuration).OnComplete([self] {
        if (self) self->_isAnimating = false;
    });
}

void PipesBoardTile::RotateConnectors() {
    for (ConnectorPoint& side : _connectorPoints) side = TurnedCounterClockwise(side);
    const float step = _tileConfig ? _tileConfig->RotateAngle() : 90.0f;
    _logicalRotation = NormalizedDegrees(static_cast<float>(_logicalRotation) + step);
}

void PipesBoardTile::SetWatered(bool watered) {
    _isWatered = watered || _pipeType == PipeType::Source;
    UpdateView();
}

void PipesBoardTile::UpdateView() {
    if (auto* water = _waterPipeSpite.get()) water->SetEnabled(_isWatered && _pipeType != PipeType::None);
}

void PipesBoardController::Clear() {
    for (auto& tile : _boardTiles)
        if (tile) engine::Destroy(tile->gameObject());
    _boardTiles.clear();
}

PipesBoardTile* PipesBoardController::PlaceTile(const Core::BoardCellData& cell, const BaseTileConfig* config,
                                                float rotation) {
    engine::GameObject* go = engine::Instantiate(_tileTemplate, _tilesContainer.get());
    PipesBoardTile* tile = go ? go->GetComponent<PipesBoardTile>() : nullptr;
    // Without a usable template a bare tile is made instead, so the cell still gets a tile that
    // turns and connects. An instance lacking the component is destroyed, or it would stay in the
    // container unused.
    if (!tile) {
        if (go) engine::Destroy(go);
        go = engine::GameObject::Create("PipesBoardTile", _tilesContainer.get());
        tile = go->AddComponent<PipesBoardTile>();
    }
    go->transform()->SetPosition(Core::BoardData::PositionForCoords(cell.Coords()));
    go->transform()->SetRotation(engine::Quaternion::Identity());
    tile->Setup(config, rotation, cell);
    // TileAt finds a tile by its place in this list, so one tile must be added per cell, in the
    // order of Cells().
    _boardTiles.emplace_back(tile);
    return tile;
}

void PipesBoardController::SetupBoard(const std::string& json) {
    Clear();
    if (!_tilesConfig) {
        engine::Log::Error("PipesBoardController : No tiles config; the board stays empty");
        // The empty board still gets data, of size 0 by 0, so boardData() is not null and TileAt
        // treats each coordinate as off the board.
        _boardData = std::make_unique<Core::BoardData>(Core::Coord(0, 0));
        return;
    }
    if (!_tileTemplate.valid()) engine::Log::Error("PipesBoardController : No tile template; tiles have no pictures");
    if (json.empty()) {
        engine::Log::Error("json is null");
        BuildDefaultBoard();
        return;
    }
    PipesBoardState state(json, _tilesConfig);
    if (!state.decoded()) {
        engine::Log::Error("PipesBoardController : Level could not be read; building the default board");
        BuildDefaultBoard();
        return;
    }
    _boardData = std::make_unique<Core::BoardData>(Core::Coord(state.BoardRows(), state.BoardCols()));
    const auto& cells = _boardData->Cells();
    const auto& cfgs = state.PipesCfg();
    // The loop stops at the shorter list: with 9 cells and 7 entries the last 2 cells get no tile,
    // and TileAt returns null for them.
    for (size_t k = 0; k < cfgs.size() && k < cells.size(); ++k)
        PlaceTile(cells[k], _tilesConfig->GetTileConfigByPipeType(cfgs[k].type),
                  static_cast<float>(cfgs[k].zRotationValue));
}

void PipesBoardController::BuildDefaultBoard() {
    _boardData = std::make_unique<Core::BoardData>(_defaultBoardSize);
    const auto& cells = _boardData->Cells();
    for (size_t k = 0; k < cells.size(); ++k) {
        // On a 3 by 3 board, cell 0 is the target, cells 1 to 7 are corners and cell 8 is the
        // source. The first test wins on a board of one cell, which gets a target only.
        PipeType type = k == 0 ? PipeType::Target : k + 1 == cells.size() ? PipeType::Source : PipeType::RotatableCorner;
        PlaceTile(cells[k], _tilesConfig->GetTileConfigByPipeType(type), 0);
    }
}

void PipesBoardController::ShufflePipes(const std::vector<PipeType>& excludeTypes) {
    for (PipesBoardTile* tile : Tiles()) {
        // The draw comes before the exclusion test, so an excluded tile uses up a random number
        // too. With steps of 90, a draw of 4 is a full turn and leaves the tile as it was, like 0.
        const int a = engine::Random::Range(0, 5);
        if (a == 0 || std::find(excludeTypes.begin(), excludeTypes.end(), tile->pipeType()) != excludeTypes.end())
            continue;
        // The turns are not animated because Rotate ignores a step while a tween runs, and only
        // the first would count.
        for (int i = 0; i < a; ++i) tile->Rotate(false);
    }
}

// Destroyed tiles are left out, so a place in this list need not be a cell id; TileAt reads
// _boardTiles itself for that reason.
std::vector<PipesBoardTile*> PipesBoardController::Tiles() const {
    std::vector<PipesBoardTile*> out;
    out.reserve(_boardTiles.size());
    for (const auto& t : _boardTiles)
        if (auto* tile = t.get()) out.push_back(tile);
    return out;
}

PipesBoardTile* PipesBoardController::TileAt(const Core::Coord& coord) const {
    if (!_boardData) return nullptr;
    const Core::Coord size = _boardData->BoardSize();
    // The range test must come before the id: with 3 rows, row 3 of column 0 would otherwise give
    // id 3, which is row 0 of column 1.
    if (coord.row < 0 || coord.col < 0 || coord.row >= size.row || coord.col >= size.col) return nullptr;
    // Ids run through all rows of a column before the next one starts: with 3 rows, row 2 of
    // column 1 is 1 * 3 + 2 = 5.
    const size_t id = static_cast<size_t>(coord.col * size.row + coord.row);
    return id < _boardTiles.size() ? _boardTiles[id].get() : nullptr;
}

// For each open side, the neighbour there must exist and have the facing side open: a Right side
// joins only a neighbour with a Left side. The tile asked about is the first half of each entry.
// One side yields at most one entry, and PipeIsHaveFreeConnectors relies on this when it compares
// counts.
std::vector<PipesBoardController::ConnectionData> PipesBoardController::GetConnectionsForPipe(
    const PipesBoardTile* tile) const {
    std::vector<ConnectionData> out;
    if (!tile) return out;
    for (ConnectorPoint side : tile->ConnectorPoints()) {
        PipesBoardTile* neighbor = TileAt(tile->GetCoordToFindNeighborPipeByConnectorPoint(side));
        if (!neighbor) continue;
        const ConnectorPoint opposite = InverseConnector(side);
        const auto& sides = neighbor->ConnectorPoints();
        if (std::find(sides.begin(), sides.end(), opposite) == sides.end()) continue;
        out.push_back({{const_cast<PipesBoardTile*>(tile), side}, {neighbor, opposite}});
    }
    return out;
}

bool PipesBoardController::PipeIsHaveFreeConnectors(const PipesBoardTile* tile) const {
    return tile && tile->ConnectorPoints().size() > GetConnectionsForPipe(tile).size();
}

std::vector<ConnectorPoint> PipesBoardController::GetFreeConnectors(const PipesBoardTile* tile) const {
    std::vector<ConnectorPoint> out;
    if (!tile) return out;
    const auto connections = GetConnectionsForPipe(tile);
    // A side that faces the board's edge or a cell without a tile has no connection, so it counts
    // as free.
    for (ConnectorPoint side : tile->ConnectorPoints()) {
        bool connected = std::any_of(connections.begin(), connections.end(),
                                     [side](const ConnectionData& c) { return c.firstConnectedPipeData.connectorPoint == side; });
        if (!connected) out.push_back(side);
    }
    return out;
}

bool PipesBoardController::HasConnectionBetweenPipes(const PipesBoardTile* tile1, const PipesBoardTile* tile2) const {
    // A null tile1 has no connections and a null tile2 matches none, so both give false.
    const auto connections = GetConnectionsForPipe(tile1);
    return std::any_of(connections.begin(), connections.end(), [tile2](const ConnectionData& c) {
        return c.secondConnectedPipeData.pipesBoardTile == tile2;
    });
}

std::vector<PipesBoardTile*> PipesBoardController::GetPipesByType(PipeType type) const {
    std::vector<PipesBoardTile*> out;
    for (PipesBoardTile* tile : Tiles())
        if (tile->pipeType() == type) out.push_back(tile);
    return out;
}

engine::SpritePtr PipesBoardController::GetPipeSpriteForType(PipeType type) const {
    return _tilesConfig ? _tilesConfig->GetPipeSpriteForType(type, 0) : nullptr;
}

void WaterController::UpdateWater() {
    PipesBoardController* board = _boardController.get();
    if (!board) return;
    const auto tiles = board->Tiles();
    // The old water must go first: WaterNeighbors skips tiles that are already watered, so wet
    // tiles left over would block the flood.
    for (PipesBoardTile* tile : tiles) tile->SetWatered(tile->pipeType() == PipeType::Source);
    for (PipesBoardTile* tile : tiles)
        if (tile->pipeType() == PipeType::Source) WaterNeighbors(tile);
    // Dry tiles are tested as well, so one loose pipe anywhere on the board keeps all targets dry.
    const bool closed = std::none_of(tiles.begin(), tiles.end(), [board](PipesBoardTile* tile) {
        return tile->pipeType() != PipeType::Target && board->PipeIsHaveFreeConnectors(tile);
    });
    for (PipesBoardTile* tile : tiles)
        if (tile->pipeType() == PipeType::Target) tile->SetWatered(closed);
}

void WaterController::WaterNeighbors(PipesBoardTile* tile) {
    PipesBoardController* board = _boardController.get();
    for (const auto& connection : board->GetConnectionsForPipe(tile)) {
        PipesBoardTile* next = connection.secondConnectedPipeData.pipesBoardTile;
        if (next->IsWatered() || next->pipeType() == PipeType::Target) continue;
        // Marking comes before the recursion, so a ring of pipes ends where it meets a watered
        // tile again. Targets are passed over above, so water does not flow through them.
        next->SetWatered(true);
        WaterNeighbors(next);
    }
}

// Reads the water left by the last UpdateWater. A watered target is tested for free sides too,
// which the closed test there leaves out. A board with no tiles counts as won.
bool WaterController::IsWon() const {
    PipesBoardController* board = _boardController.get();
    if (!board) return false;
    for (PipesBoardTile* tile : board->Tiles()) {
        if (tile->pipeType() == PipeType::Target && !tile->IsWatered()) return false;
        if (tile->IsWatered() && board->PipeIsHaveFreeConnectors(tile)) return false;
    }
    return true;
}

}  // namespace Kestrova::Pipes
