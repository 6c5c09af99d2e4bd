#pragma once
// The memory kind's level record, levels asset, cards and the board controller that lays them out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "pollund/core/board_data.h"
#include "pollund/core/levels.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}

namespace Kestrova {

using Core::BoardCellData;
using Core::BoardData;
using Core::Coord;

// A board cell object that knows its drawn size.
class IBoardCell {
public:
    virtual ~IBoardCell() = default;
    virtual engine::Vector2 GetSize() const = 0;
};

// One decoded level. A text that fails the check leaves the defaults: no rows, no columns,
// group size 0 and no pictures.
class MemoryBoardState {
public:
    static constexpr const char* kLevelIdKey = "levelId";
    static constexpr const char* kBoardRowsKey = "boardRows";
    static constexpr const char* kBoardColsKey = "boardCols";
    static constexpr const char* kTilesInGroupCountKey = "tilesInGroupCount";
    static constexpr const char* kSpritesNumsKey = "spritesNums";

    MemoryBoardState() = default;
    // Checks the text, then decodes it when the check passes.
    explicit MemoryBoardState(std::string_view json);
    // boardSize.row rows and boardSize.col columns.
    MemoryBoardState(int levelId, Coord boardSize, int tilesInGroupCount, std::vector<int> spritesNums);

    // Passes when rows × columns is a whole number of groups of at least one card.
    static bool CheckJsonValide(std::string_view json);
    // Fills every field from the text, or none when a key is missing or unreadable; null for an
    // empty or unreadable text.
    MemoryBoardState* DecodeData(std::string_view json);
    // Compact JSON with the keys in the order levelId, boardCols, boardRows, tilesInGroupCount,
    // spritesNums.
    std::string EncodeData() const;

    int LevelId() const { return _levelId; }
    int BoardRows() const { return _boardRows; }
    int BoardCols() const { return _boardCols; }
    int TilesInGroupCount() const { return _tilesInGroupCount; }
    const std::vector<int>& SpritesNums() const { return _spritesNums; }

private:
    int _levelId = 0;
    int _boardRows = 0;
    int _boardCols = 0;
    int _tilesInGroupCount = 0;
    std::vector<int> _spritesNums;
};

class MemoryLevelsConfig : public BaseLevelsConfig {
public:
    using BaseLevelsConfig::BaseLevelsConfig;

    float StartUpShowUpDuration() const { return _startUpShowUpDuration; }
    float ShowWrongSelectedCardDuration() const { return _showWrongSelectedCardDuration; }

    // Seconds all cards stay face up at the start, and a wrong group before it turns back.
    float _startUpShowUpDuration = 2.0f;
    float _showWrongSelectedCardDuration = 1.0f;
};

// The base keys plus "startUpShowUpDuration" and "showWrongSelectedCardDuration" (optional).
void from_json(const nlohmann::json& j, MemoryLevelsConfig& config);

// One card. Face up is 0 degrees about the vertical axis, face down 180.
class MemoryBoardTile : public engine::Component, public IBoardCell {
public:
    // The drawn size of the body; zero without one.
    engine::Vector2 GetSize() const override;

    MemoryBoardTile* Setup(const BoardCellData& parentCellData, engine::SpritePtr cardSprite, int pairId);
    void SetParentCell(const BoardCellData& parentCell) { _parentCell = parentCell; }
    // Stores the flag and turns the card face up when selected, face down otherwise.
    void SetSelected(bool selected);
    // Turns the card over `_animateRotationDuration` seconds, linearly.
    void ShowCard(bool show);

    // The cell the card occupies; null before Setup.
    const BoardCellData* ParentCell() const { return _parentCell ? &*_parentCell : nullptr; }
    int PairId() const { return _pairId; }
    bool Selected() const { return _selected; }

    // Editor-set.
    engine::Ref<engine::SpriteRenderer> _cardSprite;
    engine::Ref<engine::SpriteRenderer> _bgSprite;
    float _animateRotationDuration = 0.2f;

private:
    bool _selected = false;
    std::optional<BoardCellData> _parentCell;
    int _pairId = 0;
};

// Shows the face renderers while the card faces the camera and the back ones while it is
// turned away; part of the card template.
class MemoryCardSides : public engine::Component {
public:
    void LateUpdate() override;

    std::vector<engine::Ref<engine::Renderer>> _frontRenderers;
    std::vector<engine::Ref<engine::Renderer>> _backRenderers;
};

class MemoryBoardController : public engine::Component {
public:
    static constexpr const char* kSpritesFolder = "Memory";
    static constexpr const char* kSpriteNamePrefix = "img_";

    void OnEnable() override { _useDebug = false; }

    // Builds the board from the level text (the debug text when it is empty or `_useDebug` is
    // set). False, with no cards, for a level that fails the check; groups beyond the picture
    // list get an empty face.
    bool SetupBoard(const std::string& json);
    // Each card swaps cells with a randomly drawn partner, at most once.
    void ShuffleTiles();
    void SwapTiles(MemoryBoardTile* pendingBoardTile, MemoryBoardTile* targetBoardTile);
    void ShowBoardTiles(bool show);
    // Takes the cards out of play: their card component goes, the object stays face up.
    void DisableTiles(const std::vector<MemoryBoardTile*>& boardTilesToDesctroy);
    // The card in play on the cell, or null.
    MemoryBoardTile* TileAt(const Coord& coords) const;

    const BoardData& GetBoardData() const { return _boardData; }
    // The cards in play, in creation order.
    std::vector<MemoryBoardTile*> Tiles() const;
    int TilesInGroupCount() const { return _tilesInGroupCount; }
    engine::Vector2 BoardSize() const { return _boardSize; }
    engine::Vector2 CentrPosition() const { return _centrPosition; }
    engine::Vector2 CellSize() const { return _cellSize; }

    // Editor-set.
    engine::Template _boardTilePrefab;
    engine::Ref<engine::Transform> _tilesContainer;
    float _distanceBetweenCells = 0.1f;
    bool _useDebug = false;
    std::string _debugJson;

private:
    engine::Vector3 PositionFor(const BoardCellData& cell) const;
    static engine::SpritePtr LoadCardSprite(int number);

    std::vector<engine::Ref<MemoryBoardTile>> _boardTiles;
    BoardData _boardData{Coord(0, 0)};
    std::vector<engine::SpritePtr> _cardSprites;
    int _tilesInGroupCount = 0;
    engine::Vector2 _cellSize;
    engine::Vector2 _boardSize;
    engine::Vector2 _centrPosition;
};

}  // namespace Kestrova
