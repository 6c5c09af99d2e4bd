/*
 * Turns a level's cell matrix into blocks on screen and handles tiles dropped on them. CreateGrid
 * drives the build: it measures a scale, instantiates the blocks, lays them out and opens up to
 * two exits, whose nodes go to Doors. Each block learns its outer sides in SetPart and then
 * records their open cells in CheckIfCanHaveExit; SetExits draws from those records. The shared
 * _offset is measured from the first block's sprite during layout, and the field's position and
 * size depend on it. At play time a place takes one tile and frees itself when that tile is
 * picked.
 */
#include "quendle/games/labyrinth/labyrinth_field.h"

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "engine/physics/layers.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/labyrinth/labyrinth_level.h"
#include "quendle/games/labyrinth/labyrinth_tiles.h"

namespace GameScripts::Labyrinth {

const char* ToText(PartType type) {
    // The order must follow the values of PartType, since the enum value is the index; a value
    // outside 0 to 8 gives "?".
    static const char* const names[] = {"TopLeft", "Top", "TopRight", "Right", "BotRight", "Bot", "BotLeft", "Left", "Center"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 9 ? names[i] : "?";
}

// ---- LabFieldPart ----

void LabFieldPart::ActivateWalls(const std::vector<engine::Ref<engine::GameObject>>& walls) {
    for (const auto& wall : walls)
        if (engine::GameObject* go = wall.get()) go->SetActive(true);
}

// An empty wall list is the sign that the side has not been made yet, so a second call only
// switches the walls on again. If the template is missing, both lists stay empty and a later
// ActivateExit on this side finds no door.
void LabFieldPart::BuildSide(int side) {
    std::vector<engine::Ref<engine::GameObject>>* walls[] = {&_top, &_right, &_bot, &_left};
    std::vector<engine::Ref<engine::GameObject>>* exits[] = {&_topExits, &_rightExits, &_botExits, &_leftExits};
    auto& wallList = *walls[side];
    auto& exitList = *exits[side];
    const engine::Template& templ = _sideTemplates[static_cast<size_t>(side)];
    if (wallList.empty() && templ.valid() && engine::Templates::Exists(templ.name)) {
        engine::Transform* pieces = engine::Instantiate(templ, transform())->transform();
        for (int i = 0; i < pieces->childCount(); ++i)
            (i < 3 ? wallList : exitList).emplace_back(pieces->GetChild(i)->gameObject());
    }
    ActivateWalls(wallList);
}

void LabFieldPart::BuildCorner(int corner) {
    const size_t c = static_cast<size_t>(corner);
    // All four slots are made at once so that a corner's number stays its index, whichever corner
    // a block needs.
    if (_corners.size() <= c) _corners.resize(4);
    const engine::Template& templ = _cornerTemplates[c];
    if (!_corners[c] && templ.valid() && engine::Templates::Exists(templ.name))
        _corners[c] = engine::Instantiate(templ, transform());
    if (engine::GameObject* go = _corners[c].get()) go->SetActive(true);
}

// Sets which sides count as outer. CheckIfCanHaveExit reads the same list, so this must run before
// it; otherwise the block would be checked as a Center and report no exits.
void LabFieldPart::SetPart(PartType type) {
    _type = type;
    switch (type) {
        case PartType::TopLeft: _indexesToCheck = {c_left, c_top}; break;
        case PartType::Top: _indexesToCheck = {c_top}; break;
        case PartType::TopRight: _indexesToCheck = {c_top, c_right}; break;
        case PartType::Right: _indexesToCheck = {c_right}; break;
        case PartType::BotRight: _indexesToCheck = {c_right, c_bottom}; break;
        case PartType::Bot: _indexesToCheck = {c_bottom}; break;
        case PartType::BotLeft: _indexesToCheck = {c_bottom, c_left}; break;
        case PartType::Left: _indexesToCheck = {c_left}; break;
        case PartType::Center: _indexesToCheck.clear(); break;
    }
    for (int side : _indexesToCheck) BuildSide(side);
    // Indexed by the PartType value: the even values below 8 are corners, the rest give -1.
    // BotRight is 4, so it maps to corner 2, the bottom-right template.
    static const int kCorner[] = {0, -1, 1, -1, 2, -1, 3, -1, -1};
    const int corner = kCorner[static_cast<int>(type)];
    if (corner >= 0) BuildCorner(corner);
}

bool LabFieldPart::CanHave(int side) const {
    switch (side) {
        case c_top: return CanHaveTopExit;
        case c_right: return CanHaveRightExit;
        case c_bottom: return CanHaveBotExit;
        case c_left: return CanHaveLeftExit;
        default: return false;
    }
}

const std::vector<int>& LabFieldPart::IndexesOfPossibleExits(int side) const {
    // The function returns a reference, so an unknown side needs an empty list that outlives the
    // call.
    static const std::vector<int> kNone;
    switch (side) {
        case c_top: return IndexesOfPossibleExitsTop;
        case c_right: return IndexesOfPossibleExitsRight;
        case c_bottom: return IndexesOfPossibleExitsBot;
        case c_left: return IndexesOfPossibleExitsLeft;
        default: return kNone;
    }
}

// Only the outer sides set by SetPart are examined. An open cell on a side facing another block is
// part of the maze's inside and must not count as an exit.
void LabFieldPart::CheckIfCanHaveExit(const BlockSides& sides) {
    for (const auto& side : sides)
        engine::Log::Info(std::to_string(side[0]) + " " + std::to_string(side[1]) + " " + std::to_string(side[2]));
    auto hasOpen = [&sides](int side) {
        const auto& s = sides[static_cast<size_t>(side)];
        return std::find(s.begin(), s.end(), 0) != s.end();
    };
    CanHaveExit = false;
    for (int side : _indexesToCheck) CanHaveExit = CanHaveExit || hasOpen(side);
    if (!CanHaveExit && _type == PartType::Center) return;
    static const char* const kInitLogs[] = {"InitListOfIndexesTop", "InitListOfIndexesRight", "InitListOfIndexesBot",
                                            "InitListOfIndexesLeft"};
    // Records each outer side on its own, so a corner block can offer exits on two sides. A side
    // reading {1, 0, 1} sets its flag and gets the list {1}.
    for (int side : _indexesToCheck) {
        const bool open = hasOpen(side);
        bool* flag[] = {&CanHaveTopExit, &CanHaveRightExit, &CanHaveBotExit, &CanHaveLeftExit};
        std::vector<int>* list[] = {&IndexesOfPossibleExitsTop, &IndexesOfPossibleExitsRight, &IndexesOfPossibleExitsBot,
                                    &IndexesOfPossibleExitsLeft};
        *flag[side] = open;
        if (!open) continue;
        engine::Log::Info(kInitLogs[side]);
        list[side]->clear();
        for (int p = 0; p < 3; ++p)
            if (sides[static_cast<size_t>(side)][static_cast<size_t>(p)] == 0) list[side]->push_back(p);
    }
}

// A wrong side is logged and then matches no case, so nothing opens; a wrong position returns
// before the switch.
void LabFieldPart::SetExit(int side, int position) {
    if (side < 0 || side > 3) engine::Log::Warning("INCORRECT INDEX OF WALL");
    if (position < 0 || position > 2) {
        engine::Log::Warning("INCORRECT INDEX OF WALL PART");
        return;
    }
    switch (side) {
        case c_top: ActivateExit(_top, _topExits, position); break;
        case c_right: ActivateExit(_right, _rightExits, position); break;
        case c_bottom: ActivateExit(_bot, _botExits, position); break;
        case c_left: ActivateExit(_left, _leftExits, position); break;
        default: break;
    }
}

// Swaps the wall segment for the door of the same position, which is why both lists must keep the
// template's child order. ExitNode is set last, and only when the door has a LabNode under it.
void LabFieldPart::ActivateExit(const std::vector<engine::Ref<engine::GameObject>>& walls,
                                const std::vector<engine::Ref<engine::GameObject>>& exits, int position) {
    const size_t p = static_cast<size_t>(position);
    if (p < walls.size())
        if (engine::GameObject* wall = walls[p].get()) wall->SetActive(false);
    engine::GameObject* door = p < exits.size() ? exits[p].get() : nullptr;
    if (door) door->SetActive(true);
    // A door just switched on can still be inactive in the hierarchy if a parent is off, so this
    // is tested separately from null.
    if (!door || !door->activeInHierarchy()) engine::Log::Warning("DOOR NULL OR INACTIVE");
    if (!door) return;
    LabNode* node = door->GetComponentInChildren<LabNode>(true);
    if (!node) {
        engine::Log::Warning("NO LAB NODE: " + std::to_string(position));
        return;
    }
    ExitNode = node->transform();
}

// ---- LabInteractivePlace ----

void LabInteractivePlace::Awake() {
    _thisLayer = gameObject()->layer();
    if (!_sr) _sr = GetComponent<engine::SpriteRenderer>();
}

// Gives 0 while there is no renderer or it has no content, so callers can meet a zero width.
float LabInteractivePlace::Width() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().x : 0.0f;
}

float LabInteractivePlace::Height() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().y : 0.0f;
}

// Refusals are silent: a null item, a panel place, an occupied place or an item that is not a
// LabItem changes nothing. The events fire last, so listeners already see the place filled, the
// item linked and the layer changed.
void LabInteractivePlace::TryPlaceItem(IItem* item) {
    if (!item || _isPanelPlace || !_isEmpty) return;
    if (!dynamic_cast<LabItem*>(item)) return;
    item->SetCurrentPlace(this);
    _isEmpty = false;
    _itemInPlace = item;
    // The callback tests this Ref before using the place. Picking the tile up again therefore
    // leads straight to RemoveItem, without the place having to watch the tile.
    engine::Ref<LabInteractivePlace> self(this);
    _pickedToken = item->SubscribeOnPicked([self] {
        if (self) self->RemoveItem();
    });
    gameObject()->SetLayer(engine::LayerMask::NameToLayer("Default"));
    OnItemPlacedInThisPlace.Invoke(this);
    OnItemPlaced.Invoke();
}

// Needs _itemInPlace to find the item, so it has to run before that reference is cleared.
void LabInteractivePlace::Unsubscribe() {
    if (IItem* item = _itemInPlace.get()) item->UnsubscribeOnPicked(_pickedToken);
    _pickedToken = 0;
}

void LabInteractivePlace::RemoveItem() {
    // Makes a repeated call harmless: the removal events fire once for each placed tile.
    if (_isEmpty) return;
    Unsubscribe();
    _isEmpty = true;
    gameObject()->SetLayer(_thisLayer);
    OnItemRemovedFromThisPlace.Invoke(this);
    OnItemRemoved.Invoke();
    // Cleared after the events, so their listeners can still ask which item left, although the
    // place already counts as empty.
    _itemInPlace = nullptr;
}

void LabInteractivePlace::OnDrop(engine::PointerEventData& eventData) {
    engine::Log::Info("ONDROP");
    // The active flag is tested here and not in TryPlaceItem, so it blocks drops but not a tile
    // placed directly by code.
    if (_isPanelPlace || !_isActive) return;
    engine::Log::Info("ISACTIVE");
    if (LabItem* tile = Abstractions::AbstractItem::HeldBy<LabItem>(eventData)) TryPlaceItem(tile);
}

// Drops the subscription on a tile still held, so that the tile does not keep a callback for a
// destroyed place.
void LabInteractivePlace::OnDestroy() { Unsubscribe(); }

// ---- LabyrinthSpawner ----

PartType LabyrinthSpawner::TypeOf(int row, int column, int rows, int columns) {
    // Left is tested before right, so in a single column the blocks are TopLeft, Left and BotLeft.
    // With 3 rows and 4 columns, (0, 3) is TopRight, (1, 0) is Left, (2, 2) is Bot and (1, 2) is
    // Center.
    const bool left = column == 0;
    const bool right = column == columns - 1 && columns > 1;
    if (row == 0) return left ? PartType::TopLeft : right ? PartType::TopRight : PartType::Top;
    if (row == rows - 1 && rows > 1) return left ? PartType::BotLeft : right ? PartType::BotRight : PartType::Bot;
    return left ? PartType::Left : right ? PartType::Right : PartType::Center;
}

// Cells run left to right on the top and bottom and downwards on the left and right, so a cell's
// index is also its exit position. Block (1, 2) starts at cell (3, 6): its right side is column 8,
// rows 3 to 5. Each corner cell belongs to two sides.
BlockSides LabyrinthSpawner::GetWallsOfPartInMatrix(const IntMatrix& m, int i, int j) {
    const int r = 3 * i;
    const int c = 3 * j;
    // cells outside the matrix read as walls
    auto at = [&m](int row, int column) { return m.Get(row, column, 1); };
    return {{{at(r, c), at(r, c + 1), at(r, c + 2)},
             {at(r, c + 2), at(r + 1, c + 2), at(r + 2, c + 2)},
             {at(r + 2, c), at(r + 2, c + 1), at(r + 2, c + 2)},
             {at(r, c), at(r + 1, c), at(r + 2, c)}}};
}

// Measures a temporary block, because the size of the template's sprite is known only from an
// instance. It reads _placePanel, so CreateGrid stores the panel first; without a panel no height
// is reserved. If the setup is incomplete the scale stays at one.
engine::Vector3 LabyrinthSpawner::GetScale(const IntMatrix& matrix) {
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !_labPart.valid() || !engine::Templates::Exists(_labPart.name)) {
        engine::Log::Error("LabyrinthSpawner : Set _cameraCalculator and _labPart");
        return engine::Vector3::One();
    }
    engine::GameObject* probe = engine::Instantiate(_labPart, transform());
    const float panel = _placePanel ? _placePanel->PanelHeight() + 0.1f : 0.0f;
    // A 12-column matrix asks for 4 blocks across. The lower limit of 1 keeps a matrix of fewer
    // than 3 cells from asking for a grid of zero blocks.
    engine::Vector3 scale =
        ItemScaler::GetGridItemScale(probe, *calculator, static_cast<float>(std::max(matrix.Columns() / 3, 1)),
                                     static_cast<float>(std::max(matrix.Rows() / 3, 1)), true, panel, 0);
    // Destroyed at once, so the probe is no longer under the spawner when the real blocks are
    // made.
    engine::DestroyImmediate(probe);
    scale.z = 1;
    return scale;
}

void LabyrinthSpawner::CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel) {
    _placePanel = placePanel;
    _scale = GetScale(matrix);
    _height = static_cast<float>(matrix.Rows());
    _width = static_cast<float>(matrix.Columns());
    SpawnGridSquares(matrix);
    // Must follow the spawning, since it measures the first block, and precede GetPositionOfGrid,
    // which is given the _offset set here.
    SetGridSquarePositions(IntMatrix(matrix.Rows() / 3, matrix.Columns() / 3, 0));
    CameraCalculator* calculator = _cameraCalculator.get();
    if (placePanel && calculator)
        transform()->SetLocalPosition(ItemScaler::GetPositionOfGrid(*placePanel, *calculator, transform(),
                                                                    matrix.Columns(), matrix.Rows(), _offset));
    else
        engine::Log::Error("LabyrinthSpawner : A full build needs the place panel and _cameraCalculator");
    SetExits();
}

// Appends blocks row by row, the order SetGridSquarePositions relies on. A block that lacks either
// component is destroyed and ends the spawning, leaving the blocks made before it.
void LabyrinthSpawner::SpawnGridSquares(const IntMatrix& matrix) {
    if (!_labPart.valid() || !engine::Templates::Exists(_labPart.name)) {
        engine::Log::Error("LabyrinthSpawner : Set the block template _labPart");
        return;
    }
    const int rows = matrix.Rows() / 3;
    const int columns = matrix.Columns() / 3;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            engine::GameObject* block = engine::Instantiate(_labPart, transform());
            // Scaled before the layout measures the sprite, so that the spacing matches the size
            // of the blocks as shown.
            block->transform()->SetLocalScale(_scale);
            auto* part = block->GetComponent<LabFieldPart>();
            auto* place = block->GetComponent<LabInteractivePlace>();
            if (!part || !place) {
                engine::Log::Error("LabyrinthSpawner : The block template needs LabFieldPart and LabInteractivePlace");
                engine::DestroyImmediate(block);
                return;
            }
            place->TopLeftCoord = {3 * i, 3 * j};
            part->SetPart(TypeOf(i, j, rows, columns));
            _labParts.emplace_back(part);
            part->CheckIfCanHaveExit(GetWallsOfPartInMatrix(matrix, i, j));
            engine::Log::Info("part checked");
            place->SetIsEmpty(true);
            place->SetIsPanelPlace(false);
            place->SetIsActive(true);
            _gridSquares.emplace_back(block);
            InteractivePlaces.emplace_back(place);
            engine::Log::Info("AddedPlaceMb");
            engine::Log::Info("Count: " + std::to_string(InteractivePlaces.size()));
        }
}

// The blocks' own size is the spacing, so they touch without gaps. If the first block has no
// sprite content, nothing moves and _offset keeps its earlier value.
void LabyrinthSpawner::SetGridSquarePositions(const IntMatrix& blocks) {
    const int rows = blocks.Rows();
    const int columns = blocks.Columns();
    engine::GameObject* first = _gridSquares.empty() ? nullptr : _gridSquares.front().get();
    auto* sr = first ? first->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sr || !sr->HasContent()) {
        engine::Log::Warning("SR NULL");
        return;
    }
    const engine::Vector3 size = sr->bounds().size();
    _offset = {size.x, size.y};
    // With 4 columns and a block width of 2, startX is 2 * (0.5 - 2) = -3, so the columns stand at
    // -3, -1, 1 and 3. Rows start at the top, and y falls as r grows.
    const float startX = _offset.x * (0.5f - static_cast<float>(columns / 2));
    const float startY = _offset.y * (static_cast<float>(rows / 2) - 0.5f);
    int c = 0;
    int r = 0;
    for (const auto& ref : _gridSquares) {
        if (c == columns) {
            ++r;
            c = 0;
        }
        // A block that is gone is skipped but still counted, so the ones after it keep their
        // slots.
        if (engine::GameObject* go = ref.get())
            go->transform()->SetLocalPosition({startX + static_cast<float>(c) * _offset.x,
                                               startY - static_cast<float>(r) * _offset.y, 0});
        ++c;
    }
}

// Picks two different sides, then a block on each, then an open position on that block. For a 12 x
// 12 level open at (0, 1) and (11, 7), only the top and bottom remain, with one candidate each:
// block (0, 0) and block (3, 2), both at position 1. The draws then decide only which exit comes
// first.
void LabyrinthSpawner::SetExits() {
    std::mt19937 random(static_cast<unsigned>(engine::Random::Range(0, std::numeric_limits<int>::max())));
    auto draw = [&random](size_t n) {
        // For n = 0 the unsigned n - 1 would wrap round, so 0 is returned instead; callers must
        // still check for an empty list before indexing.
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    std::vector<int> sides = {c_top, c_right, c_bottom, c_left};
    std::array<std::vector<LabFieldPart*>, 4> candidates;
    for (const auto& ref : _labParts)
        if (LabFieldPart* part = ref.get())
            for (int side = 0; side < 4; ++side)
                if (part->CanHave(side)) candidates[static_cast<size_t>(side)].push_back(part);
    static const char* const kNoExit[] = {"Cant have top exit", "Cant have right exit", "Cant have bot exit",
                                          "Cant have left exit"};
    for (int side = 0; side < 4; ++side)
        if (candidates[static_cast<size_t>(side)].empty()) {
            // Erased by value, because earlier removals shift the entries and a side's number is
            // no longer its index.
            sides.erase(std::find(sides.begin(), sides.end(), side));
            engine::Log::Info(kNoExit[side]);
        }
    if (sides.size() <= 1) engine::Log::Error("MAZE SPAWNED INCORRECTLY");
    if (sides.empty()) return;
    std::vector<int> chosen;
    const size_t firstAt = draw(sides.size());
    chosen.push_back(sides[firstAt]);
    // The first side is taken out before the second draw, so both exits cannot fall on the same
    // side.
    sides.erase(sides.begin() + static_cast<std::ptrdiff_t>(firstAt));
    if (!sides.empty()) chosen.push_back(sides[draw(sides.size())]);
    engine::Log::Info("F: " + std::to_string(chosen[0]) + " S: " + (chosen.size() > 1 ? std::to_string(chosen[1]) : "-"));
    for (int side : chosen) {
        const auto& list = candidates[static_cast<size_t>(side)];
        LabFieldPart* part = list[draw(list.size())];
        const std::vector<int>& positions = part->IndexesOfPossibleExits(side);
        const size_t r = draw(positions.size());
        engine::Log::Info("R: " + std::to_string(r));
        if (positions.empty()) continue;
        part->SetExit(side, positions[r]);
        // Copied straight after SetExit: a corner block may be drawn for both sides, and its
        // second exit then replaces ExitNode.
        Doors.push_back(part->ExitNode);
    }
}

// The stored sizes count cells, so they are divided by 3 to get blocks: 12 cells at an _offset of
// 2 give 8 units.
engine::Vector2 LabyrinthSpawner::FieldSize() const {
    const float columns = _width / 3;
    const float rows = _height / 3;
    return {_offset.x * columns, _offset.y * rows};
}

// Takes the midpoint between the outermost block positions, so it follows wherever the spawner has
// been moved. With no blocks left it gives the spawner's own position.
engine::Vector2 LabyrinthSpawner::FieldCentre() const {
    bool any = false;
    engine::Vector2 lo, hi;
    for (const auto& ref : _gridSquares) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        const engine::Vector3 p = go->transform()->position();
        // The first block sets both corners; starting from default vectors would pull the origin
        // into the rectangle.
        if (!any) lo = hi = {p.x, p.y};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        any = true;
    }
    if (!any) {
        const engine::Vector3 p = transform()->position();
        return {p.x, p.y};
    }
    return (lo + hi) * 0.5f;
}

engine::Vector2 LabGameFieldParametersGetter::GetGameFieldSize() {
    LabyrinthSpawner* spawner = _spawner.get();
    // Without a spawner the base class answers, so the getter can be used before one is assigned.
    return spawner ? spawner->FieldSize() : BaseGameFieldParametersGetter::GetGameFieldSize();
}

engine::Vector2 LabGameFieldParametersGetter::GetGameFieldPosition() {
    LabyrinthSpawner* spawner = _spawner.get();
    return spawner ? spawner->FieldCentre() : BaseGameFieldParametersGetter::GetGameFieldPosition();
}

}  // namespace GameScripts::Labyrinth
