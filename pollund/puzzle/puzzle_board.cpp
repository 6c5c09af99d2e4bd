/*
 * Builds a picture puzzle from a level record, mixes its tiles and swaps them on request. Each
 * tile gets its own copy of the board-wide picture, placed while the tile is on its home cell, so
 * the copy moves with it. A tile's id is its home cell's id and its index in _tiles, while its
 * parent cell changes with each swap; the puzzle is solved when the two agree for each tile.
 * SetupBoard has to run before shuffling or swapping, as it creates the entries the other methods
 * work on.
 */
#include "pollund/puzzle/puzzle_board.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resource_path.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"

namespace Kestrova {

using Core::BoardCellData;
using Core::Coord;

// A text that cannot be read leaves the default-constructed state, with no sign of the failure;
// DecodeData returns null instead.
PuzzleBoardState::PuzzleBoardState(std::string_view encodedDataString) {
    if (auto decoded = DecodeData(encodedDataString)) *this = *decoded;
}

PuzzleBoardState::PuzzleBoardState(Coord boardSize, std::string spriteName)
    : _boardRows(boardSize.row), _boardCols(boardSize.col), _spriteName(std::move(spriteName)) {}

std::shared_ptr<PuzzleBoardState> PuzzleBoardState::DecodeData(std::string_view encodedDataString) {
    LevelRecordReader reader("PuzzleBoardState");
    if (!reader.Parse(encodedDataString)) return nullptr;
    std::shared_ptr<PuzzleBoardState> state(new PuzzleBoardState());
    if (!reader.ReadBoardSize(c_boardRows, c_boardCols, state->_boardRows, state->_boardCols) ||
        !reader.ReadString(c_spriteName, state->_spriteName))
        return nullptr;
    return state;
}

std::string PuzzleBoardState::EncodeData() const {
    nlohmann::ordered_json j;
    j[c_boardCols] = _boardCols;
    j[c_boardRows] = _boardRows;
    j[c_spriteName] = _spriteName;
    return j.dump();
}

// The source renderer must already have its final place and scale, because SetupSprite copies its
// pose at this moment.
PuzzleBoardTile* PuzzleBoardTile::Setup(engine::SpriteRenderer* puzzleSpriteRenderer) {
    SetSelected(false);
    SetupSprite(puzzleSpriteRenderer);
    return this;
}

void PuzzleBoardTile::SetSelected(bool selected) {
    _isSelected = selected;
    // The higher order draws the selected tile above its neighbours.
    if (auto* group = _sortingGroup.get()) group->SetSortingOrder(selected ? 2 : 1);
    if (auto* highlight = _highlightSpriteRenderer.get()) highlight->SetEnabled(selected);
}

void PuzzleBoardTile::SetupSprite(engine::SpriteRenderer* source) {
    if (!source) return;
    // Removes the earlier copy, so repeated setup does not stack pictures. A null source returned
    // above and leaves the old one in place.
    if (auto* old = _spriteRenderer.get()) engine::Destroy(old->gameObject());
    engine::Transform* from = source->transform();
    engine::GameObject* copy = engine::GameObject::Create("Picture");
    copy->transform()->SetPosition(from->position());
    copy->transform()->SetRotation(from->rotation());
    // Takes the source's world scale, so it is set before the copy gets a parent; set afterwards,
    // it would be multiplied by the tile's own scale.
    copy->transform()->SetLocalScale(from->lossyScale());
    copy->transform()->SetParent(transform(), true);
    auto* renderer = copy->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(source->sprite());
    renderer->SetDrawMode(source->drawMode());
    renderer->SetSize(source->size());
    renderer->SetColor(source->color());
    renderer->SetMaskInteraction(source->maskInteraction());
    renderer->SetSortingLayerName(source->sortingLayerName());
    renderer->SetSortingOrder(source->sortingOrder());
    _spriteRenderer = renderer;
}

// Tries the given text, then the debug level, then an empty-handed default board, so a board is
// set up in each case. Returns false if the first text tried was unreadable, even when the debug
// level replaced it; an empty json makes the debug level that first text.
bool PuzzleBoardController::SetupBoard(std::string_view json) {
    const std::string_view text = json.empty() ? std::string_view(_debugLevelText) : json;
    auto state = PuzzleBoardState::DecodeData(text);
    const bool read = state != nullptr;
    if (!state && text != _debugLevelText) {
        engine::Log::Error("PuzzleBoardController : The level cannot be read; building the debug level");
        state = PuzzleBoardState::DecodeData(_debugLevelText);
    }
    if (!state) {
        engine::Log::Error("PuzzleBoardController : No readable level; building the default board");
        state = std::make_shared<PuzzleBoardState>(kDefaultBoardSize, std::string());
    }
    ClearTiles();
    _boardData = Core::BoardData(Coord(state->BoardRows(), state->BoardCols()));
    const Coord size = _boardData.BoardSize();

    // Cleared first so that a refused name does not leave the previous level's picture on the new
    // board.
    _puzzleSprite = nullptr;
    const std::string path = "Puzzles/" + state->SpriteName();
    if (engine::ResolveAssetPath(path))
        _puzzleSprite = engine::LoadSprite(path);
    else
        engine::Log::Error(engine::Format("PuzzleBoardController : Refused picture name '{0}'", state->SpriteName()));
    if (!_puzzleSprite)
        engine::Log::Warning(engine::Format("PuzzleBoardController : No picture '{0}'; the tiles stay blank", path));

    _tiles.reserve(_boardData.Cells().size());
    for (const BoardCellData& cell : _boardData.Cells()) {
        engine::GameObject* go = engine::Instantiate(_tileTemplate, Core::BoardData::PositionForCoords(cell.Coords()),
                                                     engine::Quaternion::Identity(), _tilesContainer.get());
        auto* tile = go ? go->GetComponent<PuzzleBoardTile>() : nullptr;
        if (!tile) engine::Log::Error("PuzzleBoardController : The tile template has no PuzzleBoardTile");
        // Added even when the tile is null: TileFor uses the id as an index, so a skipped entry
        // would shift the ones after it.
        _tiles.push_back({PuzzleBoardTileData(cell.Id(), cell), tile});
    }

    if (auto* picture = _puzzleSpriteRenderer.get()) {
        engine::Transform* t = picture->transform();
        const float z = t->position().z;
        // Centres the picture over cells at whole coordinates: 4 columns span 0 to 3, and 4 * 0.5
        // - 0.5 = 1.5.
        t->SetPosition({size.col * 0.5f - 0.5f, size.row * 0.5f - 0.5f, z});
        picture->SetSprite(_puzzleSprite);
        // Each axis is stretched on its own to one unit per cell: a picture 2 units wide on 4
        // columns gets x scale 2. The size test avoids dividing by zero.
        engine::Vector2 world = _puzzleSprite ? _puzzleSprite->worldSize() : engine::Vector2{1, 1};
        if (world.x > 0 && world.y > 0)
            t->SetLocalScale({static_cast<float>(size.col) / world.x, static_cast<float>(size.row) / world.y, 1});
    }
    // Runs only now because each tile copies the picture's position, scale and sprite set just
    // above.
    for (TileEntry& entry : _tiles)
        if (auto* tile = entry.tile.get()) tile->Setup(_puzzleSpriteRenderer.get());
    return read;
}

// The first mix always runs and up to kMaxShuffles - 1 more follow while the board is still
// solved. A board with one tile stays solved.
void PuzzleBoardController::ShufflePuzzle() {
    MixTiles();
    for (int i = 1; i < kMaxShuffles && AllTilesHome(); ++i) MixTiles();
    // Still solved (the draws kept every tile home): one swap mixes it.
    if (AllTilesHome() && _tiles.size() >= 2) SwapTiles(_tiles[0].data, _tiles[1].data, false);
}

void PuzzleBoardController::MixTiles() {
    const int count = static_cast<int>(_tiles.size());
    std::vector<bool> moved(_tiles.size(), false);
    for (int i = 0; i < count; ++i) {
        const int other = engine::Random::Range(0, count);
        // A tile moves at most once per pass. With 4 tiles, if 0 draws 2 both are settled; if 1
        // then draws 0 nothing happens, but 3 can still draw 1. A tile that draws itself stays put
        // and is settled too.
        if (moved[i] || moved[other]) continue;
        SwapTiles(_tiles[i].data, _tiles[other].data, false);
        moved[i] = moved[other] = true;
    }
}

// Exchanges only the parent cells; ids and places in _tiles stay, which is what AllTilesHome and
// TileFor depend on.
void PuzzleBoardController::SwapTiles(PuzzleBoardTileData& pending, PuzzleBoardTileData& target, bool animate) {
    BoardCellData pendingCell = pending.ParentCell();
    pending.SetParentCell(target.ParentCell());
    target.SetParentCell(std::move(pendingCell));
    for (PuzzleBoardTileData* data : {&pending, &target}) {
        PuzzleBoardTile* tile = TileFor(*data);
        if (!tile) continue;
        engine::Transform* t = tile->transform();
        // A move still running from an earlier swap would otherwise keep pulling the tile towards
        // its old target.
        engine::Tween::KillTweensOf(t, engine::TweenProperty::Position);
        const engine::Vector3 end = Core::BoardData::PositionForCoords(data->ParentCell().Coords());
        if (animate)
            engine::Tween::Move(t, end, _animateSwipeDuration);
        else
            t->SetPosition(end);
    }
    if (!animate) return;
    _isAnimating = true;
    // Stops the timer of an earlier swap, which would clear _isAnimating too soon: with a duration
    // of 0.3, swaps at 0 and 0.1 keep it set until 0.4. It also ends any other routine of this
    // component.
    StopAllRoutines();
    StartRoutine(ClearAnimatingAfter(_animateSwipeDuration));
    // Raised when the movement starts, with the cells already exchanged; swaps without animation
    // returned earlier and do not raise it.
    TilesDidSwaped.Invoke();
}

engine::Routine PuzzleBoardController::ClearAnimatingAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    _isAnimating = false;
}

void PuzzleBoardController::UnselectAllBoardTiles() {
    for (TileEntry& entry : _tiles)
        if (auto* tile = entry.tile.get()) tile->SetSelected(false);
}

// Searches by current cell, not home cell. The pointer leads into _tiles and is invalid once
// ClearTiles has run.
PuzzleBoardTileData* PuzzleBoardController::TileDataAt(const Coord& coord) {
    for (TileEntry& entry : _tiles)
        if (entry.data.ParentCell().Coords() == coord) return &entry.data;
    return nullptr;
}

PuzzleBoardTile* PuzzleBoardController::TileFor(const PuzzleBoardTileData& data) const {
    // A negative id becomes a huge size_t and fails the bounds test below.
    const size_t id = static_cast<size_t>(data.Id());
    return id < _tiles.size() ? _tiles[id].tile.get() : nullptr;
}

bool PuzzleBoardController::AllTilesHome() const {
    // Without this an empty board would count as solved.
    if (_tiles.empty()) return false;
    for (const TileEntry& entry : _tiles)
        if (entry.data.Id() != entry.data.ParentCell().Id()) return false;
    return true;
}

void PuzzleBoardController::ClearTiles() {
    for (TileEntry& entry : _tiles)
        if (auto* tile = entry.tile.get()) engine::Destroy(tile->gameObject());
    _tiles.clear();
}

}  // namespace Kestrova
