#pragma once
// The picture puzzle's board: a picture cut into unit tiles on a rows × columns grid. Tiles
// change cells only by swaps; the level is won when every tile is on its home cell.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/interfaces.h"
#include "core/events/callback.h"
#include "engine/core/engine.h"
#include "pollund/core/board_data.h"
#include "pollund/core/levels.h"

namespace engine {
class SortingGroup;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace Kestrova {

class PuzzleLevelsConfig : public BaseLevelsConfig {
public:
    using BaseLevelsConfig::BaseLevelsConfig;
};

// One level: {"boardCols": c, "boardRows": r, "spriteName": name}.
class PuzzleBoardState {
public:
    static constexpr const char* c_boardRows = "boardRows";
    static constexpr const char* c_boardCols = "boardCols";
    static constexpr const char* c_spriteName = "spriteName";

    // Decodes the text; an unreadable one leaves an empty 0 × 0 record.
    explicit PuzzleBoardState(std::string_view encodedDataString);
    PuzzleBoardState(Core::Coord boardSize, std::string spriteName);

    // Null for an empty text or one missing a key (logged).
    static std::shared_ptr<PuzzleBoardState> DecodeData(std::string_view encodedDataString);
    // Compact JSON, keys in the order boardCols, boardRows, spriteName.
    std::string EncodeData() const;

    int BoardRows() const { return _boardRows; }
    int BoardCols() const { return _boardCols; }
    const std::string& SpriteName() const { return _spriteName; }

private:
    PuzzleBoardState() = default;

    int _boardRows = 0;
    int _boardCols = 0;
    std::string _spriteName;
};

// One tile: the id of its home cell and the cell it occupies now.
class PuzzleBoardTileData {
public:
    PuzzleBoardTileData(int id, Core::BoardCellData parentCell) : _id(id), _parentCell(std::move(parentCell)) {}

    int Id() const { return _id; }
    const Core::BoardCellData& ParentCell() const { return _parentCell; }
    void SetParentCell(Core::BoardCellData cell) { _parentCell = std::move(cell); }

private:
    int _id;
    Core::BoardCellData _parentCell;
};

// The scene object of one tile. Its template holds a sorting group, a unit-square mask that
// clips the picture copy, and the highlight.
class PuzzleBoardTile : public engine::Component {
public:
    // Unselects the tile and gives it its copy of the picture; returns the tile.
    PuzzleBoardTile* Setup(engine::SpriteRenderer* puzzleSpriteRenderer);
    // Order 2 and highlight shown while selected, order 1 otherwise.
    void SetSelected(bool selected);
    bool IsSelected() const { return _isSelected; }

    engine::SpriteRenderer* pictureCopy() const { return _spriteRenderer.get(); }

    // Template-set.
    engine::Ref<engine::SortingGroup> _sortingGroup;
    engine::Ref<engine::SpriteRenderer> _highlightSpriteRenderer;

private:
    void SetupSprite(engine::SpriteRenderer* puzzleSpriteRenderer);

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    bool _isSelected = false;
};

class PuzzleBoardController : public engine::Component {
public:
    struct TileEntry {
        PuzzleBoardTileData data;
        engine::Ref<PuzzleBoardTile> tile;
    };

    // Builds the board from a level text (the debug text when empty). A level that cannot be
    // read is logged and replaced by the debug text, or by a blank default board; false then.
    // A missing picture leaves the tiles blank.
    bool SetupBoard(std::string_view json);
    static inline const Core::Coord kDefaultBoardSize{2, 2};
    // Each tile takes part in at most one swap, drawn at random; it may draw itself. A board left
    // solved is mixed again a bounded number of times, then its first two tiles are swapped.
    void ShufflePuzzle();
    static constexpr int kMaxShuffles = 8;
    // Exchanges the two tiles' cells at once and moves them there; animated swaps block input
    // for their length and raise TilesDidSwaped, the others land at once.
    void SwapTiles(PuzzleBoardTileData& pendingTileData, PuzzleBoardTileData& targetTileData, bool animate);
    void UnselectAllBoardTiles();

    // The tile now on that cell, or null.
    PuzzleBoardTileData* TileDataAt(const Core::Coord& coord);
    PuzzleBoardTile* TileFor(const PuzzleBoardTileData& data) const;
    // At least one tile, each on its home cell.
    bool AllTilesHome() const;

    const Core::BoardData& BoardData() const { return _boardData; }
    bool IsAnimating() const { return _isAnimating; }
    std::vector<TileEntry>& Tiles() { return _tiles; }
    const std::vector<TileEntry>& Tiles() const { return _tiles; }

    Callback<> TilesDidSwaped;

    // Editor-set.
    engine::Template _tileTemplate;
    engine::Ref<engine::Transform> _tilesContainer;
    engine::Ref<engine::SpriteRenderer> _puzzleSpriteRenderer;
    float _animateSwipeDuration = 0.25f;
    std::string _debugLevelText;

private:
    // One pass of pairwise swaps: each tile takes part in at most one.
    void MixTiles();
    engine::Routine ClearAnimatingAfter(float seconds);
    void ClearTiles();

    Core::BoardData _boardData{Core::Coord(0, 0)};
    std::shared_ptr<engine::Sprite> _puzzleSprite;
    bool _isAnimating = false;
    std::vector<TileEntry> _tiles;
};

}  // namespace Kestrova
