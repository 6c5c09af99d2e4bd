/*
 * Turns a cell matrix into the board's scene objects: squares, exit, wall and blocks. Initialize
 * readies the camera calculator, builds the grid, then spawns blocks on the squares, and that
 * order matters because each step reads what the one before it left. Squares and blocks are paired
 * by row and column, and both come from the same pattern search over the same matrix. The exit
 * reports the main block through an event, and the parameters getter measures the finished
 * squares.
 */
#include "quendle/games/unblock/unblock_field.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/unblock/unblock_view.h"

namespace GameScripts::Unblock {

namespace {

engine::GameObject* Child(engine::Transform* t, int i) {
    return i < t->childCount() ? t->GetChild(i)->gameObject() : nullptr;
}

// A block code repeats one digit per cell, so its digit count is its length: 33 gives 2 and 333
// gives 3.
int Digits(int code) { return code >= 100 ? 3 : 2; }

}  // namespace

// ---- squares and exit ----

void UnblockFieldSquare::Awake() {
    // The template's child order is fixed: 0 is the double lines, 1 the corner, 2 the exit's
    // arrow.
    _doubleLinesImg = Child(transform(), 0);
    _cornerAndLineImg = Child(transform(), 1);
}
void UnblockFieldSquare::ShowDoubleLines() {
    if (engine::GameObject* img = _doubleLinesImg.get()) img->SetActive(true);
}
void UnblockFieldSquare::ShowCorner() {
    if (engine::GameObject* img = _cornerAndLineImg.get()) img->SetActive(true);
}

void UnblockExit::Awake() { _arrowImg = Child(transform(), 2); }

void UnblockExit::Start() {
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        // As a trigger the box reports an overlap instead of stopping the block. It must be on the
        // object before Start runs, so SpawnGridSquares adds one when the template has none.
        box->SetIsTrigger(true);
        box->SetSize(box->size() * c_triggerGrowth);
    }
}

void UnblockExit::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    UnblockItem* item = other->gameObject()->GetComponent<UnblockItem>();
    if (!item) item = other->gameObject()->GetComponentInChildren<UnblockItem>(true);
    if (!item || !item->IsMain()) return;
    engine::Log::Info("MAIN REACHED EXIT");
    // Fires on each entry of the main block; nothing here remembers an earlier one.
    OnMainItemReachedExit.Invoke();
}

void from_json(const nlohmann::json& j, UnblockItemsConfigSO& config) {
    LevelJsonReader reader(j, UnblockItemsConfigSO::c_path);
    std::string exit;
    reader.Require("exitSprite", exit);
    config.exitSprite = engine::Template{exit};
    if (const nlohmann::json* list = reader.Find("itemReprs"); list && list->is_array()) {
        for (const auto& entry : *list) {
            LevelJsonReader e = reader.Child("itemReprs", entry);
            UnblockItemsConfigSO::UnblockItemRepr repr;
            std::string prefab;
            e.Require("representation", repr.representation);
            e.Require("itemPrefab", prefab);
            repr.itemPrefab = engine::Template{prefab};
            reader.Merge(e);
            // Keep the codes unique: InstantiateBlock takes the first entry with a matching
            // representation, so a later duplicate is never used.
            config.itemReprs.push_back(repr);
        }
    } else {
        reader.Fail("itemReprs", "is not a list");
    }
}

// ---- walls ----

void UnblockWallPlacer::CreateWalls(std::vector<engine::Ref<engine::GameObject>>& squares, engine::Transform* parent) {
    // Takes the exit out of the caller's own list. std::next(it).base() is the forward iterator to
    // the element it points at: for the last element, it.base() is end and next gives end - 1. The
    // break is needed because erase invalidates the iterators.
    for (auto it = squares.rbegin(); it != squares.rend(); ++it) {
        if (*it && (*it)->GetComponent<UnblockExit>()) {
            squares.erase(std::next(it).base());
            break;
        }
    }
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    float h = 0;
    for (const auto& ref : squares) {
        engine::GameObject* square = ref.get();
        if (!square) continue;
        // Half a side, from the first live square; all squares are taken as equal. Centres from 0
        // to 4 at scale 1 give h = 0.5 and walls at -0.5 and 4.5.
        if (h == 0) h = square->transform()->localScale().x / 2;
        const engine::Vector3 p = square->transform()->position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    engine::GameObject* walls = engine::GameObject::Create("Walls", parent);
    WallsObject = walls;
    if (squares.empty()) return;
    // An edge collider is an open chain, so the first corner is repeated as the fifth point to
    // close the loop.
    walls->AddComponent<engine::EdgeCollider2D>()->SetPoints(
        {{minX - h, minY - h}, {minX - h, maxY + h}, {maxX + h, maxY + h}, {maxX + h, minY - h}, {minX - h, minY - h}});
}

// ---- blocks ----

int UnblockItemSpawner::GetRepresentation(const IntMatrix&, int, int) const { return kExitCell; }

engine::GameObject* UnblockItemSpawner::InstantiateBlock(int representation, engine::Vector3 position,
                                                         engine::Vector3 scale, engine::Transform* parent) {
    const UnblockItemsConfigSO::UnblockItemRepr* entry = nullptr;
    if (_itemsConfigSo)
        for (const auto& repr : _itemsConfigSo->itemReprs)
            if (repr.representation == representation) {
                entry = &repr;
                break;
            }
    if (!entry) {
        engine::Log::Error(engine::Format("UnblockItemSpawner : no block template for {0}", representation));
        return nullptr;
    }
    engine::GameObject* block = engine::Instantiate(entry->itemPrefab, parent);
    if (!block) return nullptr;
    block->transform()->SetLocalScale(scale);
    block->transform()->SetPosition(position);
    UnblockItem* item = block->GetComponent<UnblockItem>();
    if (!item) item = block->GetComponentInChildren<UnblockItem>(true);
    // Odd codes stand upright, such as 33 and 777. An even code leaves the template's own value
    // alone.
    if (item && representation % 2 != 0) item->IsVertical = true;
    // The main flag comes from the template, not from the code. The view must sit on the same
    // object as the item, or MainItem ends up empty.
    if (item && item->IsMain()) MainItem = item->gameObject()->GetComponent<UnblockMVP::UnblockItemView>();
    return block;
}

void UnblockItemSpawner::SpawnItems(const IntMatrix& matrix, const std::vector<engine::Ref<UnblockFieldSquare>>& fieldSquares,
                                    engine::Vector3 scale, engine::Vector2 pitch, engine::Transform* parent) {
    Blocks.clear();
    ItemViews.clear();
    IntMatrix copy = matrix;
    UnblockMVP::UnblockPatternChecker patterns;
    for (int r = 0; r < matrix.Rows(); ++r) {
        for (int c = 0; c < matrix.Columns(); ++c) {
            const int v = matrix.Get(r, c);
            if (v == kNoCell || v == kEmptyCell || v == kExitCell) continue;
            UnblockFieldSquare* square = nullptr;
            for (const auto& ref : fieldSquares)
                if (ref && ref->Row == r && ref->Column == c) {
                    square = ref.get();
                    break;
                }
            // The search erases each block it finds, hence the copy. For a plain horizontal pair
            // the first cell gives 22 and clears both cells, so the second gives kEmptyCell and
            // only one block is spawned. The scan order makes r and c the block's top or left
            // cell.
            const int repr = patterns.GetRepresentationFromPattern(copy, r, c);
            engine::Log::Info(engine::Format("Item repr: {0}", repr));
            if (repr == kEmptyCell || !square) continue;
            const engine::Vector3 at = square->transform()->position();
            engine::GameObject* block = InstantiateBlock(repr, at, scale, parent);
            if (!block) continue;
            // Recorded before the view check, so Blocks can be longer than ItemViews; don't pair
            // them by index.
            Blocks.emplace_back(block);
            auto* view = block->GetComponentInChildren<UnblockMVP::UnblockItemView>(true);
            auto* item = block->GetComponentInChildren<UnblockItem>(true);
            if (!view || !item) {
                engine::Log::Error("UnblockItemSpawner : a block template lacks its view or its item");
                continue;
            }
            // The template puts body and picture a cell apart per cell; cells lie a pitch apart.
            if (scale.x > 0 && scale.y > 0) {
                // The block's scale multiplies local offsets, hence the division: at scale 0.8 and
                // pitch 0.88, 0.5 becomes 0.55, which scales to 0.44, half a pitch. A part that
                // isn't a direct child is skipped, since it follows its own parent.
                for (engine::Transform* part : {view->transform(), view->Visual()}) {
                    if (!part || part->parent() != block->transform()) continue;
                    const engine::Vector3 lp = part->localPosition();
                    part->SetLocalPosition({lp.x * pitch.x / scale.x, lp.y * pitch.y / scale.y, lp.z});
                }
            }
            view->Row = view->DefaultRow = r;
            view->Column = view->DefaultColumn = c;
            // The square holds the same code as repr, because SpawnGridSquares searched in the
            // same order: 222 gives 3.
            view->Size = Digits(square->Representation);
            view->DefaultPos = at;
            view->IsVertical = item->IsVertical;
            view->_cellPitch = pitch;
            ItemViews.emplace_back(view);
            // OnBeginDrag refuses to start while this is set, so the item's drag can't compete
            // with the view's.
            item->IsDisabled = true;
            item->SetEnabled(false);
        }
    }
}

// ---- board ----

void UnblockFieldSpawner::Initialize(const IntMatrix& matrix) {
    engine::Log::Info("StartFieldSpawner");
    if (CameraCalculator* calculator = _cameraCalculator.get()) calculator->Initialize();
    CreateGrid(matrix);
    ItemSpawner = std::make_unique<UnblockItemSpawner>(_itemsConfigSo);
    ItemSpawner->SpawnItems(matrix, FieldSquares, GetScale(matrix), _offset, transform());
}

engine::Vector3 UnblockFieldSpawner::GetScale(const IntMatrix& matrix) {
    // A throwaway square is measured and removed at once, so it doesn't stay among the children.
    // The ring is left out: an 8 by 8 matrix is scaled for 6 by 6 cells. Without a square or
    // calculator the scale stays one.
    engine::GameObject* probe = square.valid() ? engine::Instantiate(square, transform()) : nullptr;
    engine::Vector3 scale = engine::Vector3::One();
    if (probe && _cameraCalculator)
        scale = ItemScaler::GetGridItemScale(probe, *_cameraCalculator, static_cast<float>(matrix.Columns() - 2),
                                             static_cast<float>(matrix.Rows() - 2), true, 0, 0);
    if (probe) engine::DestroyImmediate(probe);
    return scale;
}

void UnblockFieldSpawner::CreateGrid(const IntMatrix& matrix) {
    _height = static_cast<float>(matrix.Rows());
    _width = static_cast<float>(matrix.Columns());
    Abstractions::AbstractGridSpawner::CreateGrid(matrix);
    if (CameraCalculator* calculator = _cameraCalculator.get())
        transform()->SetLocalPosition(ItemScaler::GetPositionOfGrid(*calculator, transform(), matrix.Columns(),
                                                                    matrix.Rows(), _offset, 0));
    WallPlacer = std::make_unique<UnblockWallPlacer>();
    // Comes after the grid is moved, since the wall is computed from world positions. The call
    // also removes the exit from _gridSquares.
    WallPlacer->CreateWalls(_gridSquares, transform());
}

void UnblockFieldSpawner::SpawnGridSquares(const IntMatrix& matrix) {
    FieldSquares.clear();
    _gridSquares.clear();
    _emptySquares.clear();
    IntMatrix copy = matrix;
    UnblockMVP::UnblockPatternChecker patterns;
    for (int r = 0; r < matrix.Rows(); ++r) {
        for (int c = 0; c < matrix.Columns(); ++c) {
            const int v = matrix.Get(r, c);
            engine::GameObject* go = engine::Instantiate(square, transform());
            if (!go) continue;
            go->transform()->SetLocalScale(_scale);
            _gridSquares.emplace_back(go);
            if (v != kExitCell) engine::Log::Info(engine::Format("instantiated: {0}", v));
            if (v == kNoCell) {
                _emptySquares.emplace_back(go);
                continue;
            }
            if (v == kExitCell) {
                // Awake takes the arrow as child 2, so the component goes on before the exit
                // picture is added as another child. ArrowImg is read below on the assumption that
                // Awake has already run.
                auto* exit = go->AddComponent<UnblockExit>();
                Exit = exit;
                if (_itemsConfigSo && _itemsConfigSo->exitSprite.valid()) {
                    engine::GameObject* picture = engine::Instantiate(_itemsConfigSo->exitSprite, go->transform());
                    if (picture) picture->transform()->SetLocalScale({0.5f, 0.5f, 0});
                }
                go->SetName("Exit");
                if (!go->GetComponent<engine::BoxCollider2D>()) go->AddComponent<engine::BoxCollider2D>();
                exit->Row = r;
                exit->Column = c;
                if (engine::GameObject* arrow = exit->ArrowImg()) arrow->SetActive(true);
                const int ignore = engine::LayerMask::NameToLayer("Ignore Raycast");
                go->SetLayer(ignore >= 0 ? ignore : 2);
                continue;
            }
            auto* fieldSquare = go->AddComponent<UnblockFieldSquare>();
            go->SetName(go->name() + engine::Format("_{0}_{1}", r, c));
            FieldSquares.emplace_back(fieldSquare);
            fieldSquare->Row = r;
            fieldSquare->Column = c;
            // Only a block's first cell gets its code; its other cells get kEmptyCell, because the
            // first call clears the whole block in copy.
            fieldSquare->Representation = patterns.GetRepresentationFromPattern(copy, r, c);
            engine::Log::Info(engine::Format("FieldSquare repr: {0}", fieldSquare->Representation));
        }
    }
    // Waits for the full scan: the exit lies right of its neighbour, so it isn't known yet when
    // that square is made.
    SetupSquaresBorderLines(matrix);
}

void UnblockFieldSpawner::SetupSquaresBorderLines(const IntMatrix& matrix) {
    const int rows = matrix.Rows(), columns = matrix.Columns();
    UnblockExit* exit = Exit.get();
    for (const auto& ref : FieldSquares) {
        UnblockFieldSquare* sq = ref.get();
        if (!sq) continue;
        // The square left of the exit stays bare, even in a corner, so the border shows an
        // opening.
        if (exit && sq->Row == exit->Row && sq->Column + 1 == exit->Column) continue;
        const int r = sq->Row, c = sq->Column;
        float rotation = 0;
        bool corner = true;
        // The ring takes the first and last index, so inner cells start at 1 and end at rows - 2
        // and columns - 2. The corner picture fits the top left unturned, and each next corner
        // clockwise takes a further -90: with 8 columns, row 1, column 6 gets -90.
        if (r == 1 && c == 1) rotation = 0;
        else if (r == 1 && c == columns - 2) rotation = -90;
        else if (r == rows - 2 && c == columns - 2) rotation = -180;
        else if (r == rows - 2 && c == 1) rotation = -270;
        else {
            corner = false;
            if (r == rows - 2) rotation = 180;
            else if (r == 1) rotation = 0;
            else if (c == 1) rotation = 90;
            else if (c == columns - 2) rotation = -90;
            else continue;
        }
        if (corner)
            sq->ShowCorner();
        else
            sq->ShowDoubleLines();
        // Added to the square's present angle, so a second pass over the same squares would turn
        // them again.
        engine::Vector3 euler = sq->transform()->localEulerAngles();
        sq->transform()->SetLocalEulerAngles({euler.x, euler.y, euler.z + rotation});
    }
}

// ---- field ----

engine::Vector2 UnblockGameFieldParametersGetter::GetGameFieldSize() {
    // Centres span one pitch less than the field, so a pitch is added: six inner columns and the
    // exit at pitch 1 have centres 6 apart and give a width of 7. With no squares the result is
    // zero and _gameFieldSize keeps its last value.
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (!spawner || spawner->FieldSquares.empty()) return {};
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    auto take = [&](engine::Vector3 p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    };
    for (const auto& ref : spawner->FieldSquares)
        if (ref) take(ref->transform()->position());
    if (UnblockExit* exit = spawner->Exit.get()) take(exit->transform()->position());
    const float s = spawner->offset().x;
    _gameFieldSize = {maxX - minX + s, maxY - minY + s};
    return _gameFieldSize;
}

engine::Vector2 UnblockGameFieldParametersGetter::GetGameFieldPosition() {
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    _gameFieldPosition = {};
    if (!spawner || spawner->FieldSquares.empty()) return _gameFieldPosition;
    // The middle of the inner field and the exit column.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    auto take = [&](engine::Vector3 p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    };
    for (const auto& ref : spawner->FieldSquares)
        if (ref) take(ref->transform()->position());
    if (UnblockExit* exit = spawner->Exit.get()) take(exit->transform()->position());
    // The exit shifts the middle to the right: inner centres from 0 to 5 with the exit at 6 give
    // 3, not 2.5.
    _gameFieldPosition = {(minX + maxX) / 2, (minY + maxY) / 2};
    return _gameFieldPosition;
}

}  // namespace GameScripts::Unblock
