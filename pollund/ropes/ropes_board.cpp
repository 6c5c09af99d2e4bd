/*
 * Converts ropes levels between JSON text and a record, and builds the playable board from that
 * record. SetupBoard decodes the text and Build clears the old board, sets the grid size, adds the
 * segments with their guide lines and then creates the tiles. In the other direction, a record
 * made from the live board can be encoded back to text. Segments and guide lines live in two lists
 * matched by index, so whatever adds or removes one must do the same to the other. Tiles are
 * looked up by a position computed from row and column, so their order matters too.
 */
#include "pollund/ropes/ropes_board.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "pollund/core/scene_utilities.h"

namespace Kestrova {

using Core::Coord;

namespace {

Coord ReadCoord(const nlohmann::json& j) {
    return Coord(engine::json::GetInteger<int>(j, "row"), engine::json::GetInteger<int>(j, "col"));
}

}  // namespace

// The JSON library finds this function through the namespace of ConnectionCfg, so it cannot move
// into the unnamed namespace above. A missing end throws. The stored isOccupied is not read: a
// loaded segment starts free.
void from_json(const nlohmann::json& j, RopesBoardState::ConnectionCfg& c) {
    c.coord1 = ReadCoord(j.at("coord1"));
    c.coord2 = ReadCoord(j.at("coord2"));
    c.isOccupied = false;
}

// The result of decoding is dropped here; a failure shows only as a record of size 0 × 0.
RopesBoardState::RopesBoardState(std::string_view encodedDataString) { DecodeData(encodedDataString); }

RopesBoardState::RopesBoardState(Coord boardSize, const std::vector<RopesBoardTile*>& tiles,
                                 const std::vector<RopesConnecton>& connections)
    : _boardRows(boardSize.row), _boardCols(boardSize.col) {
    // Null tiles and tiles without a dot are left out; a dot is recorded by the id of its cell.
    for (const RopesBoardTile* tile : tiles)
        if (tile && tile->HasPoint()) _tilesIdsWithPoints.push_back(tile->ParentCell().Id());
    for (const RopesConnecton& c : connections) _connectons.push_back({c.Coord1(), c.Coord2(), c.IsOccupied()});
}

bool RopesBoardState::DecodeData(std::string_view encodedDataString) {
    LevelRecordReader reader("RopesBoardState");
    if (!reader.Parse(encodedDataString)) return false;
    // Everything is read into locals and moved to the members only when all parts were read, so a
    // failed decode leaves the earlier record whole.
    int rows = 0;
    int cols = 0;
    std::vector<int> dots;
    std::vector<ConnectionCfg> connections;
    if (!reader.ReadBoardSize(c_boardRows, c_boardCols, rows, cols) ||
        !reader.ReadList(c_tilesWithPoint, dots) || !reader.ReadList(c_connections, connections))
        return false;
    _boardRows = rows;
    _boardCols = cols;
    _tilesIdsWithPoints = std::move(dots);
    _connectons = std::move(connections);
    return true;
}

std::string RopesBoardState::EncodeData() const {
    // Created as an array so that a level without segments is written as [] and not as null. The
    // ordered type keeps keys in insertion order; the plain one would sort them by name.
    nlohmann::ordered_json connections = nlohmann::ordered_json::array();
    for (const ConnectionCfg& c : _connectons) {
        nlohmann::ordered_json entry;
        entry["coord1"] = {{"row", c.coord1.row}, {"col", c.coord1.col}};
        entry["coord2"] = {{"row", c.coord2.row}, {"col", c.coord2.col}};
        entry["isOccupied"] = c.isOccupied;
        connections.push_back(std::move(entry));
    }
    nlohmann::ordered_json j;
    j[c_boardCols] = _boardCols;
    j[c_boardRows] = _boardRows;
    j[c_tilesWithPoint] = _tilesIdsWithPoints;
    j[c_connections] = std::move(connections);
    return j.dump();
}

RopesBoardTile* RopesBoardTile::Setup(const Core::BoardCellData& parentCell, engine::Vector2 position,
                                      engine::Color defaultPointColor, engine::Color enabledPointColor,
                                      float diameterDot) {
    _parentCell = parentCell;
    _position = position;
    _defaultPointColor = defaultPointColor;
    _enabledPointColor = enabledPointColor;
    _diameterDot = diameterDot;
    _isHighlighted = false;
    if (auto* dot = _pointSprite.get()) {
        dot->SetColor(_defaultPointColor);
        dot->SetDrawMode(engine::SpriteDrawMode::Sliced);
        dot->SetSize({diameterDot, diameterDot});
    }
    // A tile starts without a dot, even if it had one before, so EnablePoint(true) has to come
    // after Setup, as in BuildTiles.
    EnablePoint(false);
    EnableDebugSprite(false);
    return this;
}

void RopesBoardTile::EnablePoint(bool enable) {
    // The flag is kept even when no sprite is assigned, since saving a level relies on HasPoint
    // and not on what is drawn.
    _hasPoint = enable;
    if (auto* dot = _pointSprite.get()) dot->SetEnabled(enable);
}

void RopesBoardTile::HighlightPoint(bool highlight) {
    // Changes only the tint; a hidden dot stays hidden and shows the new colour once enabled.
    _isHighlighted = highlight;
    if (auto* dot = _pointSprite.get()) dot->SetColor(highlight ? _enabledPointColor : _defaultPointColor);
}

void RopesBoardTile::EnableDebugSprite(bool enable) {
    if (auto* marker = _background.get()) marker->SetEnabled(enable);
}

void RopesBoardController::SetupBoard(const std::string& json, float lineWidth, engine::Color lineColor) {
    // Stored before building, because AddConnection draws every guide line with these values.
    _lineWidth = lineWidth;
    _lineColor = lineColor;
    const std::string& text = _useDebug ? _debugBoardJson : json;
    if (text.empty()) {
        if (!_useDebug) engine::Log::Error("Json is null");
        // The empty record has size 0 × 0, which Build turns into the default board. Text that
        // cannot be decoded ends up there as well.
        Build(RopesBoardState(std::string_view{}));
        return;
    }
    RopesBoardState state(text);
    Build(state);
}

// Destroys the scene objects while the lists still refer to them, then empties the lists together
// so that segments and guide lines stay matched.
void RopesBoardController::Clear() {
    for (auto& tile : _boardTiles)
        if (tile) engine::Destroy(tile->gameObject());
    for (auto& line : _guideLines)
        if (line) engine::Destroy(line.get());
    _boardTiles.clear();
    _guideLines.clear();
    _connections.clear();
}

void RopesBoardController::Build(const RopesBoardState& state) {
    // Must come first: segments left from the previous level would make AddConnection reject equal
    // ones in the new level as duplicates.
    Clear();
    // A record with no size is the default board: no dots and no segments.
    if (state.BoardRows() <= 0 && state.BoardCols() <= 0) {
        _boardData = Core::BoardData(_defaultBoardSize);
        BuildTiles({});
        return;
    }
    _boardData = Core::BoardData(Coord(state.BoardRows(), state.BoardCols()));
    for (const auto& c : state.Connectons()) AddConnection(c.coord1, c.coord2);
    BuildTiles(state.TilesIdsWithPoints());
}

void RopesBoardController::BuildTiles(const std::vector<int>& dots) {
    // Without an assigned config the dots take the default colours and diameter.
    const RopesLevelsConfig fallback;
    const RopesLevelsConfig& config = _ropesLevelsConfig ? *_ropesLevelsConfig : fallback;
    // Tiles are appended in cell order, which TileAt relies on when it uses a cell id as an index.
    for (const Core::BoardCellData& cell : _boardData.Cells()) {
        const Coord c = cell.Coords();
        engine::GameObject* go = engine::Instantiate(_tilePrefab, Core::BoardData::PositionForCoords(c),
                                                     engine::Quaternion::Identity(), _tilesContainer.get());
        RopesBoardTile* tile = go ? go->GetComponent<RopesBoardTile>() : nullptr;
        if (!tile) {
            engine::Log::Error("RopesBoardController : The tile template has no RopesBoardTile");
            if (go) engine::Destroy(go);
            continue;
        }
        tile->Setup(cell, {static_cast<float>(c.col), static_cast<float>(c.row)}, config.DefaultDotColor(),
                    config.EnabledDotColor(), config.DiameterDot());
        // Ids that match no cell are ignored, and a repeated id changes nothing.
        if (std::find(dots.begin(), dots.end(), cell.Id()) != dots.end()) tile->EnablePoint(true);
        _boardTiles.emplace_back(tile);
    }
}

void RopesBoardController::AddConnection(Coord coord1, Coord coord2) {
    for (const RopesConnecton& c : _connections) {
        if (c.Joins(coord1, coord2)) {
            engine::Log::Warning("Same connection already exists");
            return;
        }
    }
    // Lives as long as its segment; a timed lifetime would keep a pending destroy per line.
    engine::LineRenderer* line = CustomLineDrawer::DrawLine(transform(), Core::BoardData::PositionForCoords(coord1),
                                                            Core::BoardData::PositionForCoords(coord2), _lineColor,
                                                            _lineWidth, 0);
    // The guide line and the segment are appended in the same call, so both get the same index.
    // Growing the list may move the segments, so a pointer from FindConnection must not be kept
    // across this call.
    _guideLines.emplace_back(line->gameObject());
    RopesConnecton connection;
    connection.Setup(coord1, coord2);
    _connections.push_back(connection);
}

void RopesBoardController::RemoveConnectionsAt(const Coord& coord) {
    // Runs from the back because erasing shifts only the later entries, which were already
    // visited. The test comes before the decrement: three segments give i = 2, 1, 0, and an empty
    // list ends at once.
    for (size_t i = _connections.size(); i-- > 0;) {
        if (!(_connections[i].Coord1() == coord) && !(_connections[i].Coord2() == coord)) continue;
        if (_guideLines[i]) engine::Destroy(_guideLines[i].get());
        _guideLines.erase(_guideLines.begin() + static_cast<std::ptrdiff_t>(i));
        _connections.erase(_connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Frees the segments for a new stroke; the guide lines stay.
void RopesBoardController::ResetConnections() {
    for (RopesConnecton& c : _connections) c.SetOccupied(false);
}

RopesBoardTile* RopesBoardController::TileAt(const Coord& coord) const {
    const Coord size = _boardData.BoardSize();
    // The id alone would not catch a bad row: with 3 rows, row 3 of column 0 gives 3, which is the
    // id of row 0 in column 1.
    if (coord.row < 0 || coord.col < 0 || coord.row >= size.row || coord.col >= size.col) return nullptr;
    // Ids run down each column in turn: with 3 rows, row 1 of column 2 is 2 * 3 + 1 = 7.
    const size_t id = static_cast<size_t>(coord.col * size.row + coord.row);
    return id < _boardTiles.size() ? _boardTiles[id].get() : nullptr;
}

// The pointer leads into _connections, so the caller can mark the segment occupied in place. It is
// valid only until segments are added or removed.
RopesConnecton* RopesBoardController::FindConnection(const Coord& a, const Coord& b) {
    for (RopesConnecton& c : _connections)
        if (c.Coord1() == a && c.Coord2() == b) return &c;
    for (RopesConnecton& c : _connections)
        if (c.Coord1() == b && c.Coord2() == a) return &c;
    return nullptr;
}

bool RopesBoardController::AllConnectionsOccupied() const {
    // True for a board with no segments, such as the default one, so a caller that treats this as
    // a win should know the board has some.
    return std::all_of(_connections.begin(), _connections.end(), [](const RopesConnecton& c) { return c.IsOccupied(); });
}

// Returns a new list of non-owning pointers in the board's tile order; changing the list does not
// affect the board.
std::vector<RopesBoardTile*> RopesBoardController::Tiles() const {
    std::vector<RopesBoardTile*> out;
    out.reserve(_boardTiles.size());
    for (const auto& tile : _boardTiles) out.push_back(tile.get());
    return out;
}

}  // namespace Kestrova
