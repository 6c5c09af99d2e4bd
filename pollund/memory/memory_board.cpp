/*
 * Turns a memory level's JSON into a grid of cards and keeps track of which card lies on which
 * cell. The text is checked and decoded into a state object, from which SetupBoard measures a
 * card, loads the pictures and creates one card per cell, giving neighbours in cell order the same
 * pair number. Shuffling then exchanges cells between cards, while picture and pair number stay
 * with the card. Cards turn by a rotation tween, and the side renderers follow the resulting
 * angle. SetupBoard has to run before the other board calls have cards to work on.
 */
#include "pollund/memory/memory_board.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resource_path.h"
#include "engine/assets/resources.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace Kestrova {

using engine::Vector2;
using engine::Vector3;

// A failed check or decode leaves the group size at 0, which is how SetupBoard recognises a bad
// level.
MemoryBoardState::MemoryBoardState(std::string_view json) {
    if (CheckJsonValide(json)) DecodeData(json);
}

MemoryBoardState::MemoryBoardState(int levelId, Coord boardSize, int tilesInGroupCount, std::vector<int> spritesNums)
    : _levelId(levelId),
      _boardRows(boardSize.row),
      _boardCols(boardSize.col),
      _tilesInGroupCount(tilesInGroupCount),
      _spritesNums(std::move(spritesNums)) {}

// Looks only at the board and group sizes. A text without a level id or picture list passes here
// and is turned down by DecodeData.
bool MemoryBoardState::CheckJsonValide(std::string_view json) {
    if (json.empty()) {
        engine::Log::Error("MemoryBoardState : Пустой джейсон");
        return false;
    }
    LevelRecordReader reader("MemoryBoardState");
    int rows = 0, cols = 0, group = 0;
    if (!reader.Parse(json) || !reader.ReadBoardSize(kBoardRowsKey, kBoardColsKey, rows, cols) ||
        !reader.ReadInt(kTilesInGroupCountKey, group))
        return false;
    // This must come before the remainder below, which would otherwise divide by zero.
    if (group < 1) {
        engine::Log::Error(engine::Format("MemoryBoardState : Group size {0} is below 1", group));
        return false;
    }
    // The product is taken in 64 bits because 50000 * 50000 overflows an int. A 4 by 5 board with
    // groups of 2 passes, while 3 by 3 leaves one card over and fails.
    if (rows < 0 || cols < 0 || (static_cast<long long>(rows) * cols) % group != 0) {
        engine::Log::Error("MemoryBoardState : Кол-во ячеек не кратно кол-ву спрайтов в группе");
        return false;
    }
    return true;
}

MemoryBoardState* MemoryBoardState::DecodeData(std::string_view json) {
    LevelRecordReader reader("MemoryBoardState");
    if (!reader.Parse(json)) return nullptr;
    // Fields are read into a temporary and moved over only when all succeed, so a failed read
    // leaves this object as it was.
    MemoryBoardState read;
    if (!reader.ReadInt(kLevelIdKey, read._levelId) ||
        !reader.ReadBoardSize(kBoardRowsKey, kBoardColsKey, read._boardRows, read._boardCols) ||
        !reader.ReadInt(kTilesInGroupCountKey, read._tilesInGroupCount) ||
        !reader.ReadList(kSpritesNumsKey, read._spritesNums))
        return nullptr;
    *this = std::move(read);
    return this;
}

std::string MemoryBoardState::EncodeData() const {
    // The ordered type writes keys as inserted, where the plain json type would sort them.
    nlohmann::ordered_json j;
    j[kLevelIdKey] = _levelId;
    j[kBoardColsKey] = _boardCols;
    j[kBoardRowsKey] = _boardRows;
    j[kTilesInGroupCountKey] = _tilesInGroupCount;
    j[kSpritesNumsKey] = _spritesNums;
    return j.dump();
}

void from_json(const nlohmann::json& j, MemoryLevelsConfig& config) {
    from_json(j, static_cast<BaseLevelsConfig&>(config));
    // The field's present value serves as the fallback, so an absent key leaves it alone.
    config._startUpShowUpDuration = engine::json::ValueOr(j, "startUpShowUpDuration", config._startUpShowUpDuration);
    config._showWrongSelectedCardDuration =
        engine::json::ValueOr(j, "showWrongSelectedCardDuration", config._showWrongSelectedCardDuration);
}

Vector2 MemoryBoardTile::GetSize() const {
    auto* bg = _bgSprite.get();
    if (!bg) return {};
    engine::Rect r = bg->localRect();
    Vector3 scale = bg->transform()->lossyScale();
    // A mirrored sprite has a negative scale, and the absolute value keeps the size positive:
    // width 2 at scale -0.5 gives 1.
    return {r.width * std::fabs(scale.x), r.height * std::fabs(scale.y)};
}

MemoryBoardTile* MemoryBoardTile::Setup(const BoardCellData& parentCellData, engine::SpritePtr cardSprite, int pairId) {
    _parentCell = parentCellData;
    _pairId = pairId;
    if (auto* face = _cardSprite.get()) face->SetSprite(std::move(cardSprite));
    return this;
}

void MemoryBoardTile::SetSelected(bool selected) {
    _selected = selected;
    ShowCard(selected);
}

void MemoryBoardTile::ShowCard(bool show) {
    engine::Transform* t = transform();
    // A card can be turned back before its last turn ends. Dropping the old rotation tween keeps
    // two of them from pulling the card to different angles.
    engine::Tween::KillTweensOf(t, engine::TweenProperty::Rotation);
    // Cards only ever turn about the vertical axis.
    engine::Tween::Rotate(t, {0, show ? 0.0f : 180.0f, 0}, _animateRotationDuration).SetEase(engine::Ease::Linear);
}

void MemoryCardSides::LateUpdate() {
    // The forward axis has z 1 at 0 degrees, 0.5 at 60 and -1 at 180, so the sides change over
    // halfway through the turn, when the card is edge-on.
    bool front = (transform()->rotation() * Vector3{0, 0, 1}).z > 0;
    for (auto& r : _frontRenderers)
        if (auto* renderer = r.get(); renderer && renderer->enabled() != front) renderer->SetEnabled(front);
    for (auto& r : _backRenderers)
        if (auto* renderer = r.get(); renderer && renderer->enabled() == front) renderer->SetEnabled(!front);
}

// Number 7 gives "Memory/img_7". A null result still takes its place in the picture list, so later
// groups keep their own pictures.
engine::SpritePtr MemoryBoardController::LoadCardSprite(int number) {
    std::string path = engine::Format("{0}/{1}", kSpritesFolder, engine::Format("{0}{1}", kSpriteNamePrefix, number));
    if (!engine::ResolveAssetPath(path)) return nullptr;
    if (!engine::Resources::Exists(path)) {
        engine::Log::Warning(engine::Format("MemoryBoardController : No picture '{0}'; its cards stay blank", path));
        return nullptr;
    }
    return engine::LoadSprite(path);
}

Vector3 MemoryBoardController::PositionFor(const BoardCellData& cell) const {
    return BoardData::PositionForCoordsCorrectedBySizeAndDistanceBetweenCells(cell.Coords(), _cellSize,
                                                                               _distanceBetweenCells);
}

bool MemoryBoardController::SetupBoard(const std::string& json) {
    const std::string& text = (_useDebug || json.empty()) ? _debugJson : json;

    _cellSize = {};
    // A throwaway card is measured first because PositionFor needs the cell size. Without a
    // template the method leaves here, before the existing cards are removed.
    if (engine::GameObject* probe = engine::Instantiate(_boardTilePrefab, _tilesContainer.get())) {
        if (auto* tile = probe->GetComponent<MemoryBoardTile>()) _cellSize = tile->GetSize();
        probe->SetActive(false);
        engine::Destroy(probe);
    } else {
        engine::Log::Error("MemoryBoardController : No card template");
        return false;
    }

    for (auto& tile : _boardTiles)
        if (auto* t = tile.get()) engine::Destroy(t->gameObject());
    _boardTiles.clear();
    _cardSprites.clear();

    MemoryBoardState state(text);
    _boardData = BoardData(Coord(state.BoardRows(), state.BoardCols()));
    _tilesInGroupCount = state.TilesInGroupCount();
    // Stops before the division by group size below. The old cards are already gone, so a bad
    // level leaves an empty board.
    if (_tilesInGroupCount < 1) {
        _boardSize = _centrPosition = {};
        return false;
    }
    for (int number : state.SpritesNums()) _cardSprites.push_back(LoadCardSprite(number));

    const size_t groups = _boardData.Cells().size() / static_cast<size_t>(_tilesInGroupCount);
    if (_cardSprites.size() < groups)
        engine::Log::Error(engine::Format("MemoryBoardController : {0} pictures for {1} groups; the rest stay blank",
                                          _cardSprites.size(), groups));

    _boardTiles.reserve(_boardData.Cells().size());
    for (const BoardCellData& cell : _boardData.Cells()) {
        engine::GameObject* go = engine::Instantiate(_boardTilePrefab, PositionFor(cell), engine::Quaternion::Identity(),
                                                     _tilesContainer.get());
        auto* tile = go ? go->GetComponent<MemoryBoardTile>() : nullptr;
        if (!tile) {
            engine::Log::Error("MemoryBoardController : The card template has no MemoryBoardTile");
            if (go) engine::Destroy(go);
            continue;
        }
        // Integer division puts consecutive ids together: in groups of 2, ids 4 and 5 both give
        // group 2. A group past the end of the picture list gets a null face but keeps its pair
        // number.
        const int group = cell.Id() / _tilesInGroupCount;
        const size_t g = static_cast<size_t>(group);
        tile->Setup(cell, g < _cardSprites.size() ? _cardSprites[g] : nullptr, group);
        _boardTiles.emplace_back(tile);
    }

    const float w = _cellSize.x, h = _cellSize.y, d = _distanceBetweenCells;
    const float cols = static_cast<float>(_boardData.BoardSize().col);
    const float rows = static_cast<float>(_boardData.BoardSize().row);
    // Gaps lie only between cards, one fewer than the cards: 4 columns of width 1 with gaps of 0.1
    // give 0.3 + 4 = 4.3. The centre is counted from the first card's middle, (4.3 - 1) / 2 =
    // 1.65.
    _boardSize = {d * (cols - 1) + w * cols, d * (rows - 1) + h * rows};
    _centrPosition = {(_boardSize.x - w) / 2, (_boardSize.y - h) / 2};
    return true;
}

void MemoryBoardController::ShuffleTiles() {
    std::vector<MemoryBoardTile*> swapped;
    auto isSwapped = [&swapped](MemoryBoardTile* t) { return std::find(swapped.begin(), swapped.end(), t) != swapped.end(); };
    const int count = static_cast<int>(_boardTiles.size());
    for (int i = 0; i < count; ++i) {
        MemoryBoardTile* current = _boardTiles[static_cast<size_t>(i)].get();
        MemoryBoardTile* partner = _boardTiles[static_cast<size_t>(engine::Random::Range(0, count))].get();
        // A card whose partner has already moved is passed over, though a later card may still
        // draw it. With four cards, 0 draws 2 and they swap, 1 draws 2 and waits, 2 is done, and 3
        // draws 1 and they swap. A card that draws itself stays put and counts as swapped.
        if (!current || !partner || isSwapped(current) || isSwapped(partner)) continue;
        SwapTiles(current, partner);
        swapped.push_back(current);
        if (partner != current) swapped.push_back(partner);
    }
}

void MemoryBoardController::SwapTiles(MemoryBoardTile* pendingBoardTile, MemoryBoardTile* targetBoardTile) {
    if (!pendingBoardTile || !targetBoardTile || !pendingBoardTile->ParentCell() || !targetBoardTile->ParentCell())
        return;
    // Copies are needed because ParentCell points into the card itself. After the first
    // SetParentCell that pointer would show the new cell, and both cards would end up on the
    // target cell.
    BoardCellData pendingCell = *pendingBoardTile->ParentCell();
    BoardCellData targetCell = *targetBoardTile->ParentCell();
    pendingBoardTile->SetParentCell(targetCell);
    targetBoardTile->SetParentCell(pendingCell);
    pendingBoardTile->transform()->SetPosition(PositionFor(targetCell));
    targetBoardTile->transform()->SetPosition(PositionFor(pendingCell));
}

// Turns the cards without changing their selected flags.
void MemoryBoardController::ShowBoardTiles(bool show) {
    for (auto& tile : _boardTiles)
        if (auto* t = tile.get()) t->ShowCard(show);
}

void MemoryBoardController::DisableTiles(const std::vector<MemoryBoardTile*>& boardTilesToDesctroy) {
    for (MemoryBoardTile* tile : boardTilesToDesctroy) {
        if (!tile) continue;
        // The card leaves the list before it is destroyed, so TileAt and Tiles stop returning it
        // at once. Empty references are dropped in the same pass.
        std::erase_if(_boardTiles, [tile](const engine::Ref<MemoryBoardTile>& t) { return t.get() == tile || !t; });
        engine::Destroy(tile);
    }
}

MemoryBoardTile* MemoryBoardController::TileAt(const Coord& coords) const {
    // The search compares current cells, since a shuffle changes a card's cell but not its place
    // in the list.
    for (const auto& tile : _boardTiles)
        if (auto* t = tile.get(); t && t->ParentCell() && t->ParentCell()->Coords() == coords) return t;
    return nullptr;
}

std::vector<MemoryBoardTile*> MemoryBoardController::Tiles() const {
    std::vector<MemoryBoardTile*> out;
    out.reserve(_boardTiles.size());
    for (const auto& tile : _boardTiles)
        if (auto* t = tile.get()) out.push_back(t);
    return out;
}

}  // namespace Kestrova
