/*
 * Reads tile configurations from JSON and uses them to translate a level between its digit grid
 * and a list of tiles with type and rotation. Decoding a level checks the record's fields, cuts
 * the grid into 3 × 3 models and looks each one up in the configurations; encoding looks the
 * models up again and writes their digits back. Both directions rely on one tile order: column by
 * column, each from the bottom row up, while the grid's lines run from the top down. The
 * configurations must therefore be loaded before a level is decoded.
 */
#include "pollund/pipes/pipes_tiles.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/resource_path.h"
#include "engine/assets/resources.h"
#include "engine/platform/json.h"
#include "pollund/pipes/pipes_board.h"

namespace Kestrova::Pipes {

using nlohmann::json;

namespace {

// Pictures are drawn 256 pixels to one board unit.
constexpr float kPixelsPerUnit = 256;

// The cache is filled with null before the checks, so a name that is empty, refused or fails to
// load is tried only once and later calls return the stored null. The name is not compared again:
// changing it after the first call has no effect.
engine::SpritePtr LoadPicture(const std::string& name, std::optional<engine::SpritePtr>& cache) {
    if (cache) return *cache;
    cache = engine::SpritePtr{};
    if (name.empty()) return nullptr;
    if (!engine::ResolveAssetPath(name)) {
        engine::Log::Error(engine::Format("TilesConfig : Refused picture name '{0}'", name));
        return nullptr;
    }
    *cache = engine::LoadSprite(name, kPixelsPerUnit);
    return *cache;
}

std::string UnknownModel(const std::string& model) {
    return "TilesConfig : Tile model = " + model + " is not present on any tile config in _tilesConfig!";
}

}  // namespace

const char* PipeTypeName(PipeType type) {
    switch (type) {
        case PipeType::RotatableDouble: return "RotatableDouble";
        case PipeType::RotatableTriple: return "RotatableTriple";
        case PipeType::RotatableCorner: return "RotatableCorner";
        case PipeType::Source: return "Source";
        case PipeType::Target: return "Target";
        case PipeType::None: return "None";
        case PipeType::Cross: return "Cross";
    }
    // Each enumerator returns above, so this is reached only by a number outside the enum that was
    // cast to it.
    return "Unknown";
}

// Rows grow upwards: Top of (2, 3) is (3, 3) and Bottom is (1, 3). The result is not checked
// against a board, so Left of column 0 gives column -1 and the caller has to handle it.
Core::Coord NeighborCoord(const Core::Coord& coord, ConnectorPoint side) {
    switch (side) {
        case ConnectorPoint::Left: return {coord.row, coord.col - 1};
        case ConnectorPoint::Top: return {coord.row + 1, coord.col};
        case ConnectorPoint::Right: return {coord.row, coord.col + 1};
        case ConnectorPoint::Bottom: return {coord.row - 1, coord.col};
    }
    return coord;
}

// Works because the sides are numbered in order round the tile, which puts opposite sides two
// apart: Left 0 gives 2, Right, and Bottom 3 gives 5 % 4 = 1, Top. Renumbering ConnectorPoint
// would break this.
ConnectorPoint InverseConnector(ConnectorPoint side) {
    return static_cast<ConnectorPoint>((static_cast<int>(side) + 2) % 4);
}

engine::SpritePtr GraphicTileData::Sprite() const { return LoadPicture(sprite, _sprite); }
engine::SpritePtr GraphicTileData::WaterSprite() const { return LoadPicture(waterSprite, _waterSprite); }

// The angle is ignored here: one picture serves every rotation unless a subclass overrides this.
engine::SpritePtr BaseTileConfig::GetSprite(float) const { return _graphicTileData.Sprite(); }
engine::SpritePtr BaseTileConfig::GetWaterMaskSprite(float) const { return _graphicTileData.WaterSprite(); }

const TileData* BaseTileConfig::FindByModel(const std::string& model) const {
    for (const TileData& d : _tileData)
        if (d.TileModel.Model() == model) return &d;
    return nullptr;
}

// Compares whole degrees without reducing them to one turn, so 360 does not find an entry stored
// as 0.
const TileData* BaseTileConfig::FindByRotation(int zRotationValue) const {
    for (const TileData& d : _tileData)
        if (d.zRotationValue == zRotationValue) return &d;
    return nullptr;
}

engine::SpritePtr TargetTileConfig::GetSprite(float zRotationAngle) const {
    // Rounds because a float angle can lie slightly off the stored whole degrees: 89.9999 becomes
    // 90 and finds its entry, where a plain cast would cut it to 89.
    const TileData* d = FindByRotation(static_cast<int>(std::lround(zRotationAngle)));
    return d ? d->GraphicTileData.Sprite() : nullptr;
}

engine::SpritePtr TargetTileConfig::GetWaterMaskSprite(float zRotationAngle) const {
    const TileData* d = FindByRotation(static_cast<int>(std::lround(zRotationAngle)));
    return d ? d->GraphicTileData.WaterSprite() : nullptr;
}

std::shared_ptr<TilesConfig> TilesConfig::Load(const std::string& resourcePath) {
    std::optional<std::string> text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        engine::Log::Error(engine::Format("TilesConfig : No tile configs at '{0}'", resourcePath));
        return nullptr;
    }
    return FromJson(*text);
}

// All or nothing: an exception from one bad entry drops the configurations read so far, and the
// caller gets null instead of a partial set.
std::shared_ptr<TilesConfig> TilesConfig::FromJson(const std::string& text) {
    std::optional<json> parsed = engine::json::Parse(text);
    // A text that does not parse becomes a JSON null, which the object check below turns away.
    json root = parsed ? std::move(*parsed) : json();
    if (!root.is_object() || !root.contains("tileConfigs") || !root["tileConfigs"].is_array()) {
        engine::Log::Error("TilesConfig : Tile configs are not an object with a 'tileConfigs' list");
        return nullptr;
    }
    auto config = std::make_shared<TilesConfig>();
    try {
        for (const json& c : root["tileConfigs"]) {
            const PipeType type = engine::json::GetEnum(c, "pipeType", PipeType::Cross);
            // The class has to be chosen from the type at creation, because the picture getters
            // are virtual and only TargetTileConfig looks at the rotation.
            std::unique_ptr<BaseTileConfig> tc =
                type == PipeType::Target ? std::make_unique<TargetTileConfig>() : std::make_unique<BaseTileConfig>();
            tc->_name = c.value("name", std::string(PipeTypeName(type)));
            tc->_pipeType = type;
            tc->_rotateAngle = engine::json::ValueOr(c, "rotateAngle", 90.0f);
            // at() throws when the key is missing, so connectorPoints, tileData and each entry's
            // model are required, while name and graphic may be left out.
            const nlohmann::json& sides = c.at("connectorPoints");
            // A JSON null has size 0, so without this check it would pass as a tile with no
            // connectors.
            if (!sides.is_array()) throw engine::json::BadInteger("connectorPoints is not a list");
            for (size_t k = 0; k < sides.size(); ++k)
                tc->_connectorPoints.push_back(engine::json::GetEnum(sides, k, ConnectorPoint::Bottom));
            // On a const json, operator[] with an absent key is undefined behaviour, so contains()
            // has to come first.
            if (c.contains("graphic")) {
                tc->_graphicTileData.sprite = c["graphic"].value("sprite", std::string());
                tc->_graphicTileData.waterSprite = c["graphic"].value("waterSprite", std::string());
            }
            for (const json& d : c.at("tileData")) {
                TileData data;
                data.TileModel = TileModel(d.at("model").get<std::string>());
                data.zRotationValue = engine::json::GetInteger<int>(d, "zRotationValue");
                if (d.contains("graphic")) {
                    data.GraphicTileData.sprite = d["graphic"].value("sprite", std::string());
                    data.GraphicTileData.waterSprite = d["graphic"].value("waterSprite", std::string());
                }
                tc->_tileData.push_back(std::move(data));
            }
            config->_tileConfigs.push_back(std::move(tc));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("TilesConfig : Bad tile config: {0}", std::string(e.what())));
        return nullptr;
    }
    return config;
}

const BaseTileConfig* TilesConfig::GetTileConfigByPipeType(PipeType pipeType) const {
    for (const auto& c : _tileConfigs)
        if (c->pipeType() == pipeType) return c.get();
    return nullptr;
}

// Searches in list order: if two configurations hold the same model, the earlier one decides the
// pipe type.
const BaseTileConfig* TilesConfig::GetTileConfigByModel(const std::string& model) const {
    for (const auto& c : _tileConfigs)
        if (c->FindByModel(model)) return c.get();
    return nullptr;
}

engine::SpritePtr TilesConfig::GetPipeSpriteForType(PipeType pipeType, int zRotationValue) const {
    const BaseTileConfig* c = GetTileConfigByPipeType(pipeType);
    return c ? c->GetSprite(static_cast<float>(zRotationValue)) : nullptr;
}

engine::SpritePtr TilesConfig::GetPipeWaterMaskSpriteForType(PipeType pipeType, int zRotationValue) const {
    const BaseTileConfig* c = GetTileConfigByPipeType(pipeType);
    return c ? c->GetWaterMaskSprite(static_cast<float>(zRotationValue)) : nullptr;
}

std::string GenerateTileModel(int row, int col, int, int colsCount, int tileSize, const std::vector<int>& levelModel) {
    if (tileSize <= 0) return {};
    const int lineWidth = colsCount * tileSize;
    const int start = tileSize * (col + lineWidth * row);
    std::string model;
    for (int i = 0; i < tileSize; ++i)
        for (int j = 0; j < tileSize; ++j) {
            const long index = static_cast<long>(start) + static_cast<long>(i) * lineWidth + j;
            // A block that runs past the grid gives an empty model, dropping the digits already
            // collected.
            if (index < 0 || index >= static_cast<long>(levelModel.size())) return {};
            // A value above 9 would add more than one character and lengthen the model, so the
            // grid has to hold single digits.
            model += std::to_string(levelModel[static_cast<size_t>(index)]);
        }
    return model;
}

// Here t counts rows from the top, so starting at rows - 1 begins at the bottom. For 2 rows the
// output order is blocks (1, 0), (0, 0), (1, 1), (0, 1) and so on; ConvertPipesCfgToIntList undoes
// exactly this order.
std::vector<PipeCfg> TilesConfig::ConvertIntListToPipesCfg(const std::vector<int>& levelModel, int rows, int cols) const {
    std::vector<PipeCfg> out;
    if (_tileConfigs.empty()) {
        engine::Log::Error("TilesConfig : No tile configs in _tilesConfig");
        return out;
    }
    for (int c = 0; c < cols; ++c)
        for (int t = rows - 1; t >= 0; --t) {
            std::string model = GenerateTileModel(t, c, rows, cols, 3, levelModel);
            const BaseTileConfig* config = GetTileConfigByModel(model);
            if (!config) {
                engine::Log::Error(UnknownModel(model));
                config = _tileConfigs.front().get();
            }
            const TileData* entry = config->FindByModel(model);
            if (!entry) {
                engine::Log::Error("TilesConfig : Tile model = " + model + " is not present on " + config->name());
                if (config->GetTileDatas().empty()) continue;
                entry = &config->GetTileDatas().front();
            }
            out.push_back({config->pipeType(), entry->zRotationValue, model});
        }
    return out;
}

std::vector<int> TilesConfig::ConvertPipesCfgToIntList(const std::vector<PipeCfg>& pipeCfgs, int rows, int cols) const {
    std::vector<int> grid(static_cast<size_t>(9 * std::max(rows, 0) * std::max(cols, 0)), 0);
    // Checks all models before writing a digit, so the caller gets either the zero grid or one
    // with the models filled in, not a mixture.
    for (const PipeCfg& cfg : pipeCfgs)
        if (!GetTileConfigByModel(cfg.model)) {
            engine::Log::Error(UnknownModel(cfg.model));
            return grid;
        }
    const int lineWidth = 3 * cols;
    for (size_t k = 0; k < pipeCfgs.size() && rows > 0; ++k) {
        // Inverts the tile order. With 2 rows and 2 columns, k = 3 gives row 1 from the bottom,
        // column 1 and t = 0, so its digits go to 3 to 5, 9 to 11 and 15 to 17. The rows > 0 test
        // in the loop keeps this from dividing by zero.
        const int row = static_cast<int>(k) % rows, col = static_cast<int>(k) / rows;
        const int t = rows - 1 - row;
        const std::string& m = pipeCfgs[k].model;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const size_t at = static_cast<size_t>((3 * t + i) * lineWidth + 3 * col + j);
                const size_t ch = static_cast<size_t>(3 * i + j);
                if (at < grid.size() && ch < m.size()) grid[at] = m[ch] - '0';
            }
    }
    return grid;
}

// A failed decode shows only in decoded(); the sizes then stay 0 and the tile list empty.
PipesBoardState::PipesBoardState(const std::string& jsonString,
                                 std::shared_ptr<const ILevelModelToPipesCfgsConverter> converter)
    : _levelModelToPipesCfgsConverter(std::move(converter)) {
    DecodeData(jsonString);
}

// Fills only what EncodeData needs: the number stays 0, Level() stays empty and decoded() stays
// false. Null tiles are skipped.
PipesBoardState::PipesBoardState(Core::Coord boardSize, const std::vector<PipesBoardTile*>& tiles,
                                 std::shared_ptr<const TilesConfig> tilesConfig)
    : _rows(boardSize.row), _cols(boardSize.col), _levelModelToPipesCfgsConverter(tilesConfig) {
    for (const PipesBoardTile* tile : tiles) {
        if (!tile) continue;
        PipeCfg cfg{tile->pipeType(), tile->zRotationValue(), {}};
        const BaseTileConfig* config = tilesConfig ? tilesConfig->GetTileConfigByPipeType(cfg.type) : nullptr;
        if (const TileData* d = config ? config->FindByRotation(cfg.zRotationValue) : nullptr)
            cfg.model = d->TileModel.Model();
        _pipesCfg.push_back(std::move(cfg));
    }
}

// Reads into locals and stores them only after the last check, so a failed decode clears decoded()
// but keeps the level held before.
bool PipesBoardState::DecodeData(const std::optional<std::string>& encodedDataString) {
    engine::Log::Info("PipesBoardState : DecodeData");
    _decoded = false;
    if (!encodedDataString || encodedDataString->empty()) return false;
    LevelRecordReader reader("PipesBoardState");
    if (!reader.Parse(*encodedDataString)) return false;
    int number = 0, rows = 0, cols = 0;
    std::vector<int> level;
    if (!reader.ReadInt(c_number, number) || !reader.ReadBoardSize(c_rows, c_cols, rows, cols) ||
        !reader.ReadList(c_level, level))
        return false;
    // Nine digits per tile: a 4 × 5 board needs 180. A longer list is accepted.
    const size_t digits = 9 * static_cast<size_t>(rows) * static_cast<size_t>(cols);
    if (rows <= 0 || cols <= 0 || level.size() < digits) {
        engine::Log::Error(engine::Format("PipesBoardState : Level of {0} × {1} tiles needs {2} digits, has {3}", rows,
                                          cols, digits, level.size()));
        return false;
    }
    if (!_levelModelToPipesCfgsConverter) {
        engine::Log::Error("PipesBoardState : No tile configs to read the level with");
        return false;
    }
    _number = number;
    _rows = rows;
    _cols = cols;
    _level = std::move(level);
    // The result is not inspected, so a level with unknown models still counts as decoded.
    _pipesCfg = _levelModelToPipesCfgsConverter->ConvertIntListToPipesCfg(_level, rows, cols);
    _decoded = true;
    return true;
}

std::string PipesBoardState::EncodeData() const {
    engine::Log::Info("PipesBoardState : EncodeData");
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j[c_number] = _number;
    j[c_rows] = _rows;
    j[c_cols] = _cols;
    // The grid is rebuilt from the tile list, not copied from _level. Without a converter it is
    // empty, and DecodeData would reject such a record.
    j[c_level] = _levelModelToPipesCfgsConverter
                     ? _levelModelToPipesCfgsConverter->ConvertPipesCfgToIntList(_pipesCfg, _rows, _cols)
                     : std::vector<int>{};
    return j.dump();
}

}  // namespace Kestrova::Pipes
