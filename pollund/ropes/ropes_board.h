#pragma once
// The ropes board: dots on a grid of unit cells and the required segments between them, drawn
// as guide lines. One stroke must cover every segment once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "pollund/core/board_data.h"
#include "pollund/core/levels.h"

namespace engine {
class SpriteRenderer;
}

namespace Kestrova {

class RopesLevelsConfig : public BaseLevelsConfig {
public:
    using BaseLevelsConfig::BaseLevelsConfig;

    float StaticLineWidth() const { return _staticLineWidth; }
    engine::Color StaticLineColor() const { return _staticLineColor; }
    float DynamicLineWidth() const { return _dynamicLineWidth; }
    engine::Color DynamicLineColor() const { return _dynamicLineColor; }
    float DiameterDot() const { return _diameterDot; }
    engine::Color DefaultDotColor() const { return _defaultDotColor; }
    engine::Color EnabledDotColor() const { return _enabledDotColor; }

    // Editor-set.
    float _staticLineWidth = 0.2f;
    engine::Color _staticLineColor{1, 1, 1, 0.35f};
    float _dynamicLineWidth = 0.3f;
    engine::Color _dynamicLineColor{1, 0.8f, 0.2f, 1};
    float _diameterDot = 0.4f;
    engine::Color _defaultDotColor{1, 1, 1, 1};
    engine::Color _enabledDotColor{0.3f, 0.9f, 0.4f, 1};
};

class RopesBoardTile;
class RopesConnecton;

// One level: {"boardRows", "boardCols", "tilesWithPoint": [ids], "connections": [{"coord1":
// {"row","col"}, "coord2": {...}, "isOccupied": bool}]}.
class RopesBoardState {
public:
    struct ConnectionCfg {
        Core::Coord coord1;
        Core::Coord coord2;
        bool isOccupied = false;
    };

    static constexpr const char* c_boardRows = "boardRows";
    static constexpr const char* c_boardCols = "boardCols";
    static constexpr const char* c_tilesWithPoint = "tilesWithPoint";
    static constexpr const char* c_connections = "connections";

    // Decodes the text; an empty or unreadable one leaves the record empty (false from DecodeData).
    explicit RopesBoardState(std::string_view encodedDataString);
    // The live board, for the level editor.
    RopesBoardState(Core::Coord boardSize, const std::vector<RopesBoardTile*>& tiles,
                    const std::vector<RopesConnecton>& connections);

    bool DecodeData(std::string_view encodedDataString);
    // Compact JSON, keys in the order boardCols, boardRows, tilesWithPoint, connections.
    std::string EncodeData() const;

    int BoardRows() const { return _boardRows; }
    int BoardCols() const { return _boardCols; }
    const std::vector<int>& TilesIdsWithPoints() const { return _tilesIdsWithPoints; }
    const std::vector<ConnectionCfg>& Connectons() const { return _connectons; }

private:
    int _boardRows = 0;
    int _boardCols = 0;
    std::vector<int> _tilesIdsWithPoints;
    std::vector<ConnectionCfg> _connectons;
};

// A required segment; occupied once the current stroke has covered it.
class RopesConnecton {
public:
    void Setup(Core::Coord coord1, Core::Coord coord2) {
        _coord1 = coord1;
        _coord2 = coord2;
        _isOccupied = false;
    }
    void SetOccupied(bool occupied) { _isOccupied = occupied; }
    // Same ends in either order.
    bool Joins(const Core::Coord& a, const Core::Coord& b) const {
        return (_coord1 == a && _coord2 == b) || (_coord1 == b && _coord2 == a);
    }

    const Core::Coord& Coord1() const { return _coord1; }
    const Core::Coord& Coord2() const { return _coord2; }
    bool IsOccupied() const { return _isOccupied; }

private:
    Core::Coord _coord1;
    Core::Coord _coord2;
    bool _isOccupied = false;
};

class RopesBoardTile : public engine::Component {
public:
    // Stores all five, tints and sizes the dot, removes it and hides the marker.
    RopesBoardTile* Setup(const Core::BoardCellData& parentCell, engine::Vector2 position,
                          engine::Color defaultPointColor, engine::Color enabledPointColor, float diameterDot);
    void EnablePoint(bool enable);
    void HighlightPoint(bool highlight);
    void EnableDebugSprite(bool enable);

    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    bool HasPoint() const { return _hasPoint; }
    engine::Vector2 Position() const { return _position; }
    bool IsHighlighted() const { return _isHighlighted; }

    // Editor-set.
    engine::Ref<engine::SpriteRenderer> _background;
    engine::Ref<engine::SpriteRenderer> _pointSprite;

private:
    Core::BoardCellData _parentCell{{0, 0}, 0};
    bool _hasPoint = false;
    bool _isHighlighted = false;
    engine::Vector2 _position;
    engine::Color _enabledPointColor;
    engine::Color _defaultPointColor;
    float _diameterDot = 0;
};

class RopesBoardController : public engine::Component {
public:
    // Clears the debug switch.
    void OnEnable() override { _useDebug = false; }

    // Stores the guide-line width and colour and builds the board from the text (an empty one
    // logs "Json is null" and builds the default board, with no dots).
    void SetupBoard(const std::string& json, float lineWidth, engine::Color lineColor);
    // A guide line and a free segment; a duplicate in either order is logged and skipped.
    void AddConnection(Core::Coord coord1, Core::Coord coord2);
    // Removes every segment with an end at the cell, and its guide line.
    void RemoveConnectionsAt(const Core::Coord& coord);
    void ResetConnections();

    // The tile of the cell, or null off the board.
    RopesBoardTile* TileAt(const Core::Coord& coord) const;
    // The first segment (a, b), else (b, a); null when none.
    RopesConnecton* FindConnection(const Core::Coord& a, const Core::Coord& b);
    bool AllConnectionsOccupied() const;

    const Core::BoardData& BoardData() const { return _boardData; }
    std::vector<RopesBoardTile*> Tiles() const;
    const std::vector<RopesConnecton>& Connections() const { return _connections; }
    size_t GuideLineCount() const { return _guideLines.size(); }

    // Editor-set.
    std::shared_ptr<RopesLevelsConfig> _ropesLevelsConfig;
    engine::Template _tilePrefab;
    engine::Ref<engine::Transform> _tilesContainer;
    bool _useDebug = false;
    Core::Coord _defaultBoardSize{3, 3};
    std::string _debugBoardJson;

private:
    void Clear();
    void Build(const RopesBoardState& state);
    void BuildTiles(const std::vector<int>& dots);

    Core::BoardData _boardData{{0, 0}};
    std::vector<engine::Ref<RopesBoardTile>> _boardTiles;
    std::vector<RopesConnecton> _connections;
    // One per segment, in the same order.
    std::vector<engine::Ref<engine::GameObject>> _guideLines;
    float _lineWidth = 0.3f;
    engine::Color _lineColor{1, 1, 1, 1};
};

}  // namespace Kestrova
