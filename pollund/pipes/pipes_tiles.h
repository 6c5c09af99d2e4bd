#pragma once
// The pipes kind's data: pipe types and sides, the tile configurations (read from a JSON asset)
// and the level record with its JSON form. A level's grid holds one 3 × 3 digit block, the
// tile's model, per tile; the configs map each model to a pipe type and a rotation.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/persistence/codable.h"
#include "engine/render/texture.h"
#include "pollund/core/board_data.h"
#include "pollund/core/levels.h"

namespace Kestrova::Pipes {

enum class PipeType { RotatableDouble = 0, RotatableTriple = 1, RotatableCorner = 2, Source = 3, Target = 4, None = 5, Cross = 6 };
enum class ConnectorPoint { Left = 0, Top = 1, Right = 2, Bottom = 3 };

const char* PipeTypeName(PipeType type);
// The neighbour of `coord` in the direction of `side`.
Core::Coord NeighborCoord(const Core::Coord& coord, ConnectorPoint side);
ConnectorPoint InverseConnector(ConnectorPoint side);

// Picture names are resource paths under the assets; pictures load on first use.
struct GraphicTileData {
    std::string sprite;
    std::string waterSprite;

    engine::SpritePtr Sprite() const;
    engine::SpritePtr WaterSprite() const;

private:
    mutable std::optional<engine::SpritePtr> _sprite, _waterSprite;
};

class TileModel {
public:
    TileModel() = default;
    explicit TileModel(std::string model) : _model(std::move(model)) {}
    const std::string& Model() const { return _model; }

private:
    std::string _model;
};

struct BaseTileData {
    Kestrova::Pipes::TileModel TileModel;
    int zRotationValue = 0;
};
struct TileData : BaseTileData {
    // Used by targets only: the pictures at this rotation.
    Kestrova::Pipes::GraphicTileData GraphicTileData;
};

// One pipe type's configuration. Targets pick their pictures by rotation.
class BaseTileConfig {
public:
    virtual ~BaseTileConfig() = default;

    PipeType pipeType() const { return _pipeType; }
    float RotateAngle() const { return _rotateAngle; }
    const std::vector<ConnectorPoint>& ConnectorPoints() const { return _connectorPoints; }
    const std::string& name() const { return _name; }

    virtual engine::SpritePtr GetSprite(float zRotationAngle) const;
    virtual engine::SpritePtr GetWaterMaskSprite(float zRotationAngle) const;
    const std::vector<TileData>& GetTileDatas() const { return _tileData; }
    // The first entry with that model, or null.
    const TileData* FindByModel(const std::string& model) const;
    // The first entry at that rotation, or null.
    const TileData* FindByRotation(int zRotationValue) const;

    std::string _name;
    PipeType _pipeType = PipeType::None;
    GraphicTileData _graphicTileData;
    float _rotateAngle = 90;
    std::vector<ConnectorPoint> _connectorPoints;
    std::vector<TileData> _tileData;
};

class TargetTileConfig : public BaseTileConfig {
public:
    // The pictures of the first entry at that rotation; null when there is none.
    engine::SpritePtr GetSprite(float zRotationAngle) const override;
    engine::SpritePtr GetWaterMaskSprite(float zRotationAngle) const override;
};

struct PipeCfg {
    PipeType type = PipeType::None;
    int zRotationValue = 0;
    std::string model;
};

class ILevelModelToPipesCfgsConverter {
public:
    virtual ~ILevelModelToPipesCfgsConverter() = default;
    // The digit grid; all zeros (logged) when any model is unknown.
    virtual std::vector<int> ConvertPipesCfgToIntList(const std::vector<PipeCfg>& pipeCfgs, int rows, int cols) const = 0;
    // One cfg per tile in board id order; an unknown model stands in as the first config's
    // first entry (logged).
    virtual std::vector<PipeCfg> ConvertIntListToPipesCfg(const std::vector<int>& levelModel, int rows, int cols) const = 0;
};

class TilesConfig : public ILevelModelToPipesCfgsConverter {
public:
    // Reads {"tileConfigs": [{"name", "pipeType", "rotateAngle", "connectorPoints", "graphic":
    // {"sprite", "waterSprite"}, "tileData": [{"model", "zRotationValue", "graphic"?}]}]}.
    // Null (logged) when the asset is missing or malformed.
    static std::shared_ptr<TilesConfig> Load(const std::string& resourcePath);
    static std::shared_ptr<TilesConfig> FromJson(const std::string& text);

    const BaseTileConfig* GetTileConfigByPipeType(PipeType pipeType) const;
    // The first config having an entry with that model, or null.
    const BaseTileConfig* GetTileConfigByModel(const std::string& model) const;
    engine::SpritePtr GetPipeSpriteForType(PipeType pipeType, int zRotationValue) const;
    engine::SpritePtr GetPipeWaterMaskSpriteForType(PipeType pipeType, int zRotationValue) const;

    std::vector<int> ConvertPipesCfgToIntList(const std::vector<PipeCfg>& pipeCfgs, int rows, int cols) const override;
    std::vector<PipeCfg> ConvertIntListToPipesCfg(const std::vector<int>& levelModel, int rows, int cols) const override;

    std::vector<std::unique_ptr<BaseTileConfig>> _tileConfigs;
};

// The digits of block (row, col) counted from the top left, line by line; empty for tileSize <= 0
// or a grid too short for the block.
std::string GenerateTileModel(int row, int col, int rowsCount, int colsCount, int tileSize,
                              const std::vector<int>& levelModel);

class PipesBoardTile;

// One level: {"number", "rows", "cols", "level"}.
class PipesBoardState : public Runtime::Utils::ICodable<PipesBoardState> {
public:
    static constexpr const char* c_number = "number";
    static constexpr const char* c_rows = "rows";
    static constexpr const char* c_cols = "cols";
    static constexpr const char* c_level = "level";

    PipesBoardState(const std::string& jsonString, std::shared_ptr<const ILevelModelToPipesCfgsConverter> converter);
    // A live board for the design tool: each tile's type, logical rotation and the model of that
    // (type, rotation); the model is empty when no config has it.
    PipesBoardState(Core::Coord boardSize, const std::vector<PipesBoardTile*>& tiles,
                    std::shared_ptr<const TilesConfig> tilesConfig);

    std::string EncodeData() const override;
    bool DecodeData(const std::optional<std::string>& encodedDataString) override;
    // Whether the last DecodeData read a whole level.
    bool decoded() const { return _decoded; }

    int number() const { return _number; }
    int BoardRows() const { return _rows; }
    int BoardCols() const { return _cols; }
    const std::vector<int>& Level() const { return _level; }
    const std::vector<PipeCfg>& PipesCfg() const { return _pipesCfg; }

private:
    int _number = 0;
    int _rows = 0;
    int _cols = 0;
    std::vector<int> _level;
    std::vector<PipeCfg> _pipesCfg;
    std::shared_ptr<const ILevelModelToPipesCfgsConverter> _levelModelToPipesCfgsConverter;
    bool _decoded = false;
};

class PipesLevelsConfig : public BaseLevelsConfig {
public:
    PipesLevelsConfig() = default;
    PipesLevelsConfig(std::string sceneName, std::string levelsJsonPath, std::vector<PipeType> notShuffled)
        : BaseLevelsConfig(std::move(sceneName), std::move(levelsJsonPath)), _notShuffledPipesTypes(std::move(notShuffled)) {}

    const std::vector<PipeType>& NotShuffledPipesTypes() const { return _notShuffledPipesTypes; }

    std::vector<PipeType> _notShuffledPipesTypes;
};

}  // namespace Kestrova::Pipes
