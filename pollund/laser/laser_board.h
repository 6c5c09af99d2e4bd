#pragma once
// The laser board: unit cells with coloured mirrors in them, and coloured sources and targets on
// their sides. Each source sends a diagonal beam that bounces off mirrors of its colour and stops
// at anything else; a target is hit when a beam of its colour reaches it.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "pollund/core/board_data.h"
#include "pollund/core/levels.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class LineRenderer;
class SortingGroup;
class SpriteRenderer;
struct RaycastHit2D;
}  // namespace engine

namespace Kestrova {

enum class ColorName { Red = 0, Blue = 1, Green = 2 };
// The beam leaves along the source's up axis: TopRight turns the source by +45 degrees, so its
// beam runs up and to the left; TopLeft runs up and to the right.
enum class LaserDirection { TopRight = 0, TopLeft = 1, BottomRight = 2, BottomLeft = 3 };
enum class TileType { None = 0, Default = 1 };

class LaserBoardTile;
class LaserObstacle;
class LaserBeam;
class LaserTarget;

// One level object: {"boardCols", "boardRows", "tilesData", "obstacles", "lasers", "targets"}.
class LaserBoardState {
public:
    struct TileCfg {
        int id = 0;
        TileType tileType = TileType::None;
    };
    struct ObstacleCfg {
        int id = 0;
        ColorName colorName = ColorName::Red;
    };
    struct LaserCfg {
        int id = 0;
        ColorName colorName = ColorName::Red;
        Core::CellSide cellSide = Core::CellSide::Left;
        LaserDirection direction = LaserDirection::TopRight;
    };
    struct TargetCfg {
        int id = 0;
        ColorName colorName = ColorName::Red;
        Core::CellSide cellSide = Core::CellSide::Left;
    };

    static constexpr const char* c_boardRows = "boardRows";
    static constexpr const char* c_boardCols = "boardCols";
    static constexpr const char* c_tilesData = "tilesData";
    static constexpr const char* c_obstacles = "obstacles";
    static constexpr const char* c_lasers = "lasers";
    static constexpr const char* c_targets = "targets";

    explicit LaserBoardState(std::string_view json);
    LaserBoardState(Core::Coord boardSize, const std::vector<engine::Ref<LaserBoardTile>>& tiles,
                    const std::vector<engine::Ref<LaserObstacle>>& obstacles,
                    const std::vector<engine::Ref<LaserBeam>>& lasers,
                    const std::vector<engine::Ref<LaserTarget>>& targets);

    // Nothing for an empty text; false (logged) when a key is missing or unreadable.
    bool DecodeData(std::string_view json);
    // Compact JSON in the key order of the level file.
    std::string EncodeData() const;

    int BoardRows() const { return _boardRows; }
    int BoardCols() const { return _boardCols; }
    const std::vector<TileCfg>& TilesCfg() const { return _tiles; }
    const std::vector<ObstacleCfg>& ObstaclesCfg() const { return _obstacles; }
    const std::vector<LaserCfg>& LasersCfg() const { return _lasers; }
    const std::vector<TargetCfg>& TargetsCfg() const { return _targets; }

private:
    int _boardRows = 0;
    int _boardCols = 0;
    std::vector<TileCfg> _tiles;
    std::vector<ObstacleCfg> _obstacles;
    std::vector<LaserCfg> _lasers;
    std::vector<TargetCfg> _targets;
};

void from_json(const nlohmann::json& j, LaserBoardState::TileCfg& v);
void from_json(const nlohmann::json& j, LaserBoardState::ObstacleCfg& v);
void from_json(const nlohmann::json& j, LaserBoardState::LaserCfg& v);
void from_json(const nlohmann::json& j, LaserBoardState::TargetCfg& v);

class LaserLevelsConfig : public BaseLevelsConfig {
public:
    using LaserColorDict = std::map<ColorName, engine::Color>;
    // Magenta: drawn for a colour name the dictionary lacks.
    static constexpr engine::Color kFallbackColor{1, 0, 1, 1};

    using BaseLevelsConfig::BaseLevelsConfig;

    // The stored colour; a missing name logs and gives kFallbackColor.
    engine::Color GetColor(ColorName name) const;
    float LaserWidth() const { return _laserWidth; }

    LaserColorDict _laserColorDict;
    float _laserWidth = 0.1f;
};

struct Ray2D {
    engine::Vector2 origin;
    engine::Vector2 direction;
};

class IReflectable {
public:
    virtual ~IReflectable() = default;
    virtual Ray2D ReflectedRay(const Ray2D& ray, const engine::RaycastHit2D& hit) const = 0;
    virtual engine::Vector2 ReflectedVector2(engine::Vector2 inDirection, engine::Vector2 inNormal) const = 0;
};

class IHittable {
public:
    virtual ~IHittable() = default;
    virtual void SetHitted(bool hitted) = 0;
};

class IColoredGameElement {
public:
    virtual ~IColoredGameElement() = default;
    virtual bool EqualColor(ColorName name) const = 0;
};

class LaserBoardTile : public engine::Component {
public:
    // Default tiles are opaque white, None tiles transparent.
    LaserBoardTile* Setup(TileType tileTipe, Core::BoardCellData parentCell);
    // Opaque black when on (the level editor's selection), else the set-up colour.
    void SetHighlighted(bool on);

    TileType CurrentTileType() const { return _currentTileTipe; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    bool IsHighlighted() const { return _isHighlighted; }

    // Template-set.
    engine::Ref<engine::SpriteRenderer> _background;

private:
    Core::BoardCellData _parentCell{Core::Coord(0, 0), 0};
    TileType _currentTileTipe = TileType::None;
    engine::Color _initBgColor;
    bool _isHighlighted = false;
};

// A mirror. Its box collider fills the cell, so a diagonal beam meets a face at a side midpoint.
class LaserObstacle : public engine::Component, public IReflectable, public IColoredGameElement {
public:
    LaserObstacle* Setup(ColorName obstacleType, Core::BoardCellData parentCell);
    // Picked up: drawn above the others with its collider off, so beams pass through.
    void SetSelected(bool selected);
    void SetParentCell(Core::BoardCellData cell) { _parentCell = std::move(cell); }

    // From the hit point along d - 2 (d . n) n, normalised (zero when shorter than 1e-5).
    Ray2D ReflectedRay(const Ray2D& ray, const engine::RaycastHit2D& hit) const override;
    engine::Vector2 ReflectedVector2(engine::Vector2 inDirection, engine::Vector2 inNormal) const override;
    bool EqualColor(ColorName name) const override { return name == _obstacleType; }

    ColorName ObstacleColor() const { return _obstacleType; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    bool IsSelected() const { return _selected; }

    // Template-set.
    std::shared_ptr<LaserLevelsConfig> _laserLevelsConfig;
    engine::Ref<engine::SpriteRenderer> _background;
    engine::Ref<engine::SortingGroup> _sortingGroup;
    engine::Ref<engine::BoxCollider2D> _collider;
    int _selectedSortingOrder = 10;
    int _notSelectedSortingOrder = 2;

private:
    ColorName _obstacleType = ColorName::Red;
    Core::BoardCellData _parentCell{Core::Coord(0, 0), 0};
    bool _selected = false;
};

class LaserTarget : public engine::Component, public IHittable, public IColoredGameElement {
public:
    LaserTarget* Setup(ColorName targetColor, Core::BoardCellData parentCell, Core::CellSide cellSide);
    void SetTargetColor(ColorName name);
    void SetColor(engine::Color color);
    // Moves the target to the side's midpoint of its cell.
    void SetSidePos(Core::CellSide side);

    void SetHitted(bool hitted) override { _targetHit = hitted; }
    bool EqualColor(ColorName name) const override { return name == _laserColor; }

    ColorName TargetColor() const { return _laserColor; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    Core::CellSide CellSide() const { return _cellSide; }
    bool IsHitted() const { return _targetHit; }

    // Template-set.
    std::shared_ptr<LaserLevelsConfig> _laserLevelsConfig;
    std::vector<engine::Ref<engine::SpriteRenderer>> _backgrounds;

private:
    Core::BoardCellData _parentCell{Core::Coord(0, 0), 0};
    ColorName _laserColor = ColorName::Red;
    Core::CellSide _cellSide = Core::CellSide::Left;
    bool _targetHit = false;
};

class LaserBeam : public engine::Component {
public:
    LaserBeam* Setup(ColorName laserColor, Core::BoardCellData parentCell, Core::CellSide cellSide,
                     LaserDirection laserDir);
    void SetSidePos(Core::CellSide side);
    // A value outside the enumeration is stored and leaves the rotation as it is.
    void SetLaserDirection(LaserDirection dir);
    void SetLaserColor(ColorName name);
    void SetLaserWidth();
    // The trace: waits one physics step, then draws the beam. Starts nothing by itself.
    engine::Routine LaunchLaser();

    ColorName LaserColor() const { return _laserColorName; }
    Kestrova::LaserDirection LaserDirection() const { return _laserDir; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    Core::CellSide CellSide() const { return _cellSide; }
    bool LaunchInProgress() const { return _launchInProgress; }
    const std::vector<engine::Ref<engine::GameObject>>& LightDots() const { return _lightDots; }

    // Template-set.
    std::shared_ptr<LaserLevelsConfig> _laserLevelsConfig;
    engine::Ref<engine::SpriteRenderer> _background;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::Transform> _lightDotsContainer;
    engine::Template _lightDotPrefab;
    int _reflectionsCount = 10;
    float _laserLenght = 50;

private:
    static engine::Routine LaunchLaserRoutine(engine::Ref<LaserBeam> beam);
    void Trace();

    Core::BoardCellData _parentCell{Core::Coord(0, 0), 0};
    ColorName _laserColorName = ColorName::Red;
    Core::CellSide _cellSide = Core::CellSide::Left;
    Kestrova::LaserDirection _laserDir = Kestrova::LaserDirection::TopRight;
    std::vector<engine::Ref<engine::GameObject>> _lightDots;
    engine::Color _color;
    bool _launchInProgress = false;
};

class LaserBoardController : public engine::Component {
public:
    void OnEnable() override { _useDebug = false; }

    // Builds the level text; an empty one logs "json is null" and builds the default board.
    void SetupBoard(const std::string& json);
    // Clears the hits, traces every beam after one physics step, then calls the callback. A
    // request made while a launch runs is kept: one more launch follows it, with the latest
    // callback given to any kept request.
    engine::Routine TryLaunchLasers(std::function<void()> finishCallback);
    void MoveObstacleToDiffCell(LaserObstacle* obstacle, const Core::BoardCellData& targetCell);

    void ModifyObstaclesList(std::vector<engine::Ref<LaserObstacle>> list) { _obstacles = std::move(list); }
    void ModifyLasersList(std::vector<engine::Ref<LaserBeam>> list) { _lasers = std::move(list); }
    void ModifyTargetsList(std::vector<engine::Ref<LaserTarget>> list) { _targets = std::move(list); }

    // The item in that cell, or null.
    LaserObstacle* ObstacleAt(const Core::Coord& c) const;
    LaserBoardTile* TileAt(const Core::Coord& c) const;
    bool AllTargetsHit() const;
    bool LaunchRunning() const { return _launchRunning; }

    const Core::BoardData& BoardData() const { return _boardData; }
    // Live items in creation order; destroyed ones read null.
    const std::vector<engine::Ref<LaserBoardTile>>& Tiles() const { return _boardTiles; }
    const std::vector<engine::Ref<LaserTarget>>& Targets() const { return _targets; }
    const std::vector<engine::Ref<LaserBeam>>& Lasers() const { return _lasers; }
    const std::vector<engine::Ref<LaserObstacle>>& Obstacles() const { return _obstacles; }

    // Editor-set.
    engine::Template _boardTilePrefab;
    engine::Template _obstaclePrefab;
    engine::Template _laserPrefab;
    engine::Template _targetPrefab;
    engine::Ref<engine::Transform> _tilesContainer;
    engine::Ref<engine::Transform> _lasersContainer;
    engine::Ref<engine::Transform> _obstaclesContainer;
    engine::Ref<engine::Transform> _targetsContainer;
    bool _useDebug = false;
    Core::Coord _defaultBoardSize{5, 5};
    std::string _debugBoardJson;

private:
    void Clear();
    void SetupFromJson(const std::string& json);
    void SetupDefaultBoardTiles();
    bool AnyLaunchInProgress() const;
    static engine::Routine LaunchRoutine(engine::Ref<LaserBoardController> board, std::function<void()> callback);
    // Takes a kept request and its callback.
    bool TakeRelaunch(std::function<void()>& callback);

    Core::BoardData _boardData{Core::Coord(0, 0)};
    std::vector<engine::Ref<LaserBoardTile>> _boardTiles;
    std::vector<engine::Ref<LaserObstacle>> _obstacles;
    std::vector<engine::Ref<LaserBeam>> _lasers;
    std::vector<engine::Ref<LaserTarget>> _targets;
    bool _launchRunning = false;
    bool _relaunchRequested = false;
    std::function<void()> _relaunchCallback;
};

}  // namespace Kestrova
