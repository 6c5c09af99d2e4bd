/*
 * Builds the draggable pieces of the figures panel and moves them between their places and the
 * board. The item spawner makes one piece per place; the piece's grid spawner lays out and centres
 * its squares, and a scale pass brings all pieces to one square size. While a piece is held,
 * trigger contacts tell each square which empty cell it lies over. On release the piece occupies
 * all those cells, if each square has its own, or otherwise heads back to its place unless it is
 * disabled. Physics steps must run between moving a piece and reading its squares' cells.
 */
#include "quendle/games/figures/figures_pieces.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/time.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/figures/figures_grid.h"
#include "quendle/games/weights/weights_item_place.h"

namespace GameScripts::Figures {

namespace {

constexpr float kGlideDuration = 0.5f;
// Compared with a squared distance, so it stands for 0.00001 units.
constexpr float kAtTarget = 1e-10f;
constexpr engine::Color kClear{0, 0, 0, 0};

// A negative index means the project has no layer of that name; the fixed number is used then.
int NamedLayer(const char* name, int fallback) {
    const int l = engine::LayerMask::NameToLayer(name);
    return l >= 0 ? l : fallback;
}

}  // namespace

int GridCellLayer() { return NamedLayer("GridS", 8); }
int RayTargetLayer() { return NamedLayer("GridRayTarget", 9); }
int IgnoreRaycastLayer() { return NamedLayer("Ignore Raycast", 2); }

void SetupFiguresPhysics() {
    // Ray targets hang under the squares' bodies: they must never report the cells to them.
    for (int other = 0; other < engine::LayerMask::kLayerCount; ++other) {
        engine::Physics2D::IgnoreLayerCollision(RayTargetLayer(), other, true);
        engine::Physics2D::IgnoreLayerCollision(c_heldRayTargetLayer, other, true);
    }
    // Squares sit on this layer and learn of cells through OnTriggerStay2D, so this one pair has
    // to stay enabled.
    engine::Physics2D::IgnoreLayerCollision(IgnoreRaycastLayer(), GridCellLayer(), false);
}

// Distance to cover per physics step: 2 units in 0.5 s at 0.02 s a step is 25 steps of 0.08. A
// duration that is zero, invalid or shorter than one step gives the whole distance, so the move
// ends in one step. A distance that is not finite gives 0, which FigureSquare::Transition answers
// by jumping to the target.
float SnapStep(float distance, float duration, float stepTime) {
    if (!std::isfinite(distance)) return 0;
    if (!(duration > 0) || !(stepTime > 0) || !std::isfinite(duration) || !std::isfinite(stepTime)) return distance;
    const float steps = duration / stepTime;
    return steps >= 1 ? distance / steps : distance;
}

// ---------------- the panel ----------------

void FiguresItemPlaceSpawner::CalculateItemPlaceSize() {
    if (_maxPlacesInARow < 0 || _eachRowAmount.empty()) {
        engine::Log::Error("Incorrect maxPlacesAmount");
        return;
    }
    const float rows = static_cast<float>(_eachRowAmount.size());
    const float longest = static_cast<float>(*std::max_element(_eachRowAmount.begin(), _eachRowAmount.end()));
    const float x = _basePlaceConfigSO->xPadding;
    const float y = _basePlaceConfigSO->yPadding;
    const CameraCalculator* calculator = _cameraCalculator.get();
    const float safeWidth = calculator ? calculator->SafeAreaWidth : 0;
    // _itemPanelHeight is the room available here and is overwritten below with the height really
    // used, so it must hold the available room again before another call.
    const float height = _itemPanelHeight / rows - y;
    const float width = (safeWidth - 4 * x) / longest - x;
    // Places are square, so the tighter direction decides. One row of 3 with padding 0.2, safe
    // width 6.8 and height 3 gives min(3 - 0.2, 6 / 3 - 0.2) = 1.8, and the panel becomes 0.4 +
    // 5.4 = 5.8 wide and 1.8 high.
    const float side = std::min(height, width);
    _itemPlaceHeight = _itemPlaceWidth = side;
    _itemPanelWidth = x * (longest - 1) + side * longest;
    _itemPanelHeight = y * (rows - 1) + side * rows;
}

// Drop handling is switched off on the places after the base call has spawned the rows. Here a
// release is resolved by the piece itself, in OnEndDrag.
void FiguresItemPlaceSpawner::SpawnRows() {
    AbstractPlaceSpawnerBase::SpawnRows();
    for (const auto& ref : _places)
        if (auto* place = dynamic_cast<Weights::WeightsItemPlace*>(ref.get())) place->SetIsEnableDropHandler(false);
}

// ---------------- a piece's squares ----------------

engine::Vector3 FigureItemGridSpawner::GetScale(const IntMatrix& matrix) {
    const int side = std::max(matrix.Rows(), matrix.Columns());
    if (side <= 0) return engine::Vector3::One();
    // The squares and the gaps between them span one unit, the piece's place.
    const float gap = basePlaceConfig ? std::max(basePlaceConfig->xPadding, basePlaceConfig->yPadding) : 0;
    // A pattern 3 cells on its longer side with gap 0.1 gives 1 / (3 + 2 x 0.1) = 0.3125. A
    // negative gap counts as 0.
    const float s = 1.0f / (static_cast<float>(side) + static_cast<float>(side - 1) * std::max(gap, 0.0f));
    return {s, s, s};
}

void FigureItemGridSpawner::CreateGrid(const IntMatrix& pattern) {
    AbstractGridSpawner::CreateGrid(pattern);
    // Centring comes before the bodies are added and before SetData starts the squares, which
    // record their local position as the one to return to.
    FixFigurePosition();
    for (const auto& ref : _gridSquares)
        if (engine::GameObject* square = ref.get()) {
            auto* body = square->AddComponent<engine::Rigidbody2D>();
            // Each square has its own body for the trigger contacts; without gravity it stays
            // where the piece carries it.
            body->SetGravityScale(0);
        }
}

// Makes objects for filled cells only. Entry i of _gridSquares belongs to entry i of _cells, which
// SetGridSquarePositions relies on; as only _cells is cleared here, _gridSquares has to be empty
// on entry.
void FigureItemGridSpawner::SpawnGridSquares(const IntMatrix& pattern) {
    _cells.clear();
    if (!square.valid() || !engine::Templates::Exists(square.name)) {
        engine::Log::Error("[Quendle] FigureItemGridSpawner : Set the square template");
        return;
    }
    for (int r = 0; r < pattern.Rows(); ++r)
        for (int c = 0; c < pattern.Columns(); ++c) {
            if (pattern.Get(r, c) == 0) continue;
            engine::GameObject* copy = engine::Instantiate(square, transform());
            copy->transform()->SetLocalScale(_scale);
            _gridSquares.emplace_back(copy);
            _cells.push_back({r, c});
        }
}

void FigureItemGridSpawner::SetGridSquarePositions(const IntMatrix& pattern) {
    ComputeLayout(pattern);
    for (size_t i = 0; i < _gridSquares.size() && i < _cells.size(); ++i)
        if (engine::GameObject* copy = _gridSquares[i].get())
            copy->transform()->SetLocalPosition(CellPosition(_cells[i].row, _cells[i].column));
}

void FigureItemGridSpawner::DeleteEmptySquares() {
    // At once, so that every child of the piece is one of its squares from here on.
    for (const auto& ref : _emptySquares) {
        engine::GameObject* copy = ref.get();
        // Taken off the list before the object is destroyed, while the pointer can still be
        // matched. A reference that is already null takes the other null entries with it.
        std::erase_if(_gridSquares, [copy](const engine::Ref<engine::GameObject>& g) { return g.get() == copy; });
        if (copy) engine::DestroyImmediate(copy);
    }
    _emptySquares.clear();
    OnDeleted.Invoke();
}

// Middle of the box around the squares' centres, not their average: centres at x 0, 0 and 0.6 give
// 0.3. One square or none gives zero, since FixFigurePosition puts a lone square on the origin
// itself.
engine::Vector3 FigureItemGridSpawner::FindOffset() const {
    if (_gridSquares.size() <= 1) return engine::Vector3::Zero();
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const auto& ref : _gridSquares) {
        const engine::GameObject* square = ref.get();
        if (!square) continue;
        const engine::Vector3 p = square->transform()->localPosition();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Still the starting infinities, so no square in the list was alive.
    if (minX > maxX) return engine::Vector3::Zero();
    return {(minX + maxX) / 2, (minY + maxY) / 2, 0};
}

void FigureItemGridSpawner::FixFigurePosition() {
    // Taken before any square moves; measuring inside the loop would shift the later squares by a
    // different amount.
    const engine::Vector3 offset = FindOffset();
    for (const auto& ref : _gridSquares)
        if (engine::GameObject* square = ref.get()) {
            engine::Transform* t = square->transform();
            t->SetLocalPosition(_gridSquares.size() == 1 ? engine::Vector3::Zero() : t->localPosition() - offset);
        }
}

// ---------------- a square ----------------

void FigureSquare::Start() {
    // SetData calls Start directly so that the square is ready at once; the guard turns the
    // engine's own later call into nothing, which would otherwise record a new default position.
    if (_started) return;
    _started = true;
    gameObject()->SetLayer(IgnoreRaycastLayer());
    _defaultPos = transform()->localPosition();
    _collider2D = GetComponent<engine::BoxCollider2D>();
    if (auto* box = _collider2D.get()) {
        box->SetSize({c_boxSize, c_boxSize});
        box->SetOffset({0, 0});
        // A trigger reports the cells it overlaps without being pushed by them.
        box->SetIsTrigger(true);
    }
    Sr = GetComponent<engine::SpriteRenderer>();
}

void FigureSquare::FixedUpdate() {
    // Moves here and not per frame because MoveStep was worked out from the fixed time step.
    if (_isMoving) Transition();
}

// Remembers the empty cell touched last. Reacting to "stay" and not to "enter" lets a square find
// its cell again after RemoveFigure cleared it, or once the cell becomes free beneath it. A placed
// square keeps the cell it has.
void FigureSquare::OnTriggerStay2D(engine::Collider2D* other) {
    if (IsPlaced || !other) return;
    GridSquare* cell = other->GetComponent<GridSquare>();
    if (!cell || cell->Occupied) return;
    HoveredOverEmptyGridSquare = true;
    _posOnGrid = cell->transform()->position();
    _gridSquare = cell;
}

void FigureSquare::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other) return;
    GridSquare* cell = other->GetComponent<GridSquare>();
    // Leaving an older cell after a newer one was remembered must not clear the newer one.
    if (cell && cell == _gridSquare.get()) {
        _gridSquare = nullptr;
        HoveredOverEmptyGridSquare = false;
    }
}

void FigureSquare::CalculateSteps(float targetDelay) {
    const float distance = engine::Vector3::Distance(transform()->position(), _targetPos);
    MoveStep = SnapStep(distance, targetDelay, engine::Time::fixedDeltaTime());
}

void FigureSquare::Transition() {
    engine::Transform* t = transform();
    const engine::Vector3 p = t->position();
    // A step of 0 could not bring the square any closer, so it counts as arrival. Landing sets the
    // exact target, leaving no remainder.
    if (engine::Vector3::Distance(p, _targetPos) < c_arrived || !(MoveStep > 0)) {
        t->SetPosition(_targetPos);
        _isMoving = false;
    } else {
        t->SetPosition(engine::Vector3::MoveTowards(p, _targetPos, MoveStep));
    }
}

// Finishes the glide by jumping to its target instead of stopping halfway.
void FigureSquare::CancelTransition() {
    if (!_isMoving) return;
    _isMoving = false;
    transform()->SetPosition(_targetPos);
}

// The default is a local position, so the square returns to its spot in the piece wherever the
// piece is now.
void FigureSquare::ResetSquarePos() { transform()->SetLocalPosition(_defaultPos); }

void FigureSquare::GlideTo(engine::Vector3 target) {
    // The target has to be set first: CalculateSteps measures the distance to it.
    _targetPos = target;
    CalculateSteps(kGlideDuration);
    _isMoving = true;
}

void FigureSquare::SetSquarePosOnGrid() { GlideTo(_posOnGrid); }

// ---------------- a piece ----------------

void FigureItem::Awake() { AbstractItem::Awake(); }

void FigureItem::Start() {
    AbstractItem::Start();
    StartRoutine(SetSc());
}

engine::Routine FigureItem::SetSc() {
    // Edge-on until the scale pass has given every piece its size, then turned into view.
    transform()->SetLocalEulerAngles({0, c_hiddenTurn, 0});
    co_await engine::WaitForFixedUpdate{};
    // ApplyScalePass sets this flag; until it has run, the piece stays turned away.
    co_await engine::WaitUntil([this] { return _minCalculated; });
    engine::Tween::LocalRotate(transform(), engine::Vector3::Zero(), c_turnIntoViewTime);
}

FigureData* FigureItem::Data() const { return dynamic_cast<FigureData*>(_itemData.get()); }

// Used as a divisor for scales, so a missing child, a zero or a value that is not finite gives 1.
float FigureItem::FirstChildScale() const {
    const engine::Transform* t = transform();
    const float s = t->childCount() > 0 ? t->GetChild(0)->localScale().x : 1.0f;
    return s != 0 && std::isfinite(s) ? s : 1.0f;
}

// Builds the piece from its item data, which has to be set before, along with the spawner's square
// template and padding. The order matters: the grid first, then a started FigureSquare on each
// square, then the ray targets as the squares' children.
void FigureItem::SetData() {
    gameObject()->SetLayer(IgnoreRaycastLayer());
    _thisLayer = IgnoreRaycastLayer();
    FigureData* data = Data();
    if (!data || !data->GridSpawner) {
        engine::Log::Error("[Quendle] FigureItem : no piece data to build from");
        return;
    }
    FigureItemGridSpawner* spawner = data->GridSpawner;
    spawner->CreateGrid(data->Pattern);
    _figureSquares.clear();
    for (const auto& ref : spawner->GridSquares()) {
        engine::GameObject* squareObject = ref.get();
        if (!squareObject) continue;
        auto* square = squareObject->AddComponent<FigureSquare>();
        square->Start();
        _figureSquares.emplace_back(square);
        if (auto* sr = squareObject->GetComponent<engine::SpriteRenderer>()) sr->SetColor(c_squareColor);
    }
    SetCurrentPlace(data->DefaultPlace);
    SetDefaultPlace(data->DefaultPlace);
    // The squares and their ray targets carry the colliders from here on, so the piece's own box
    // goes.
    if (auto* box = GetComponent<engine::BoxCollider2D>()) engine::DestroyImmediate(box);
    IsComposite = true;
    // The callback keeps a Ref and tests it, so it does nothing once the piece is gone.
    engine::Ref<FigureItem> self(this);
    _deletedToken = spawner->OnDeleted.Add([self] {
        if (self) self->SetRend();
    });
    _defaultScale = transform()->localScale();
    if (_figureSquares.size() == 1)
        if (FigureSquare* only = _figureSquares.front().get()) only->transform()->SetLocalScale(engine::Vector3::One());

    const float xPadding = _gridConfig ? _gridConfig->xPadding : 0;
    const float yPadding = _gridConfig ? _gridConfig->yPadding : 0;
    for (const auto& ref : _figureSquares) {
        FigureSquare* square = ref.get();
        if (!square) continue;
        square->gameObject()->SetLayer(IgnoreRaycastLayer());
        // The ray target is an unseen copy of the square template that takes presses, since the
        // square itself stays on the Ignore Raycast layer.
        engine::GameObject* target = engine::Instantiate(spawner->square, square->transform());
        if (!target) continue;
        target->SetName("RayTarget");
        if (auto* sr = target->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingOrder(sr->sortingOrder() + 1);
            sr->SetColor(kClear);
        }
        if (auto* box = target->GetComponent<engine::BoxCollider2D>()) {
            // With padding 0.1 the box is 1.1 wide and reaches 0.05 past each side, which narrows
            // the dead gap between neighbouring squares.
            box->SetSize({1 + xPadding, 1 + yPadding});
            box->SetIsTrigger(true);
        }
        target->SetLayer(RayTargetLayer());
    }
}

// Collects the renderers, inactive ones and ray targets included, and then drops its own
// subscription, so it answers OnDeleted once.
void FigureItem::SetRend() {
    if (IsComposite) {
        _childrenRenderers.clear();
        for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) _childrenRenderers.emplace_back(r);
    }
    if (FigureData* data = Data(); data && data->GridSpawner) data->GridSpawner->OnDeleted.Remove(_deletedToken);
}

void FigureItem::SetSprites(const engine::SpritePtr& sprite) {
    for (const auto& ref : _figureSquares)
        if (FigureSquare* square = ref.get())
            if (auto* sr = square->GetComponent<engine::SpriteRenderer>()) {
                sr->SetSprite(sprite);
                // White replaces the colour set in SetData, so the sprite shows in its own
                // colours. The ray targets are not touched and stay clear.
                sr->SetColor(engine::Color::White());
            }
}

// The smallest square scale among all pieces in Items. One live square stands for its piece
// because a piece's squares share one scale; pieces at 0.5 and 0.3125 give 0.3125. Without any,
// the piece's own scale is used.
engine::Vector3 FigureItem::CalculateScale() const {
    float q = INFINITY;
    for (const auto& ref : Items) {
        const FigureItem* piece = ref.get();
        if (!piece) continue;
        for (const auto& square : piece->_figureSquares)
            if (const FigureSquare* s = square.get()) {
                q = std::min(q, s->transform()->localScale().x);
                break;
            }
    }
    if (!std::isfinite(q)) q = FirstChildScale();
    return {q, q, 0};
}

void FigureItem::ApplyScalePass() {
    Scale = CalculateScale();
    // Read before the loop overwrites the child scales. Positions shrink by the same factor as the
    // squares, which keeps the gaps in proportion: from 0.5 to 0.25, k is 0.5 and a square at 0.3
    // moves to 0.15. The result leaves the shared minimum unchanged, so pieces can run this in any
    // order.
    const float k = Scale.x / FirstChildScale();
    engine::Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        child->SetLocalPosition(child->localPosition() * k);
        child->SetLocalScale(Scale);
        // Without the new default, ResetSquarePos would send the squares back to their spacing
        // from before the pass.
        if (auto* square = child->GetComponent<FigureSquare>()) square->SetDefaultPos(child->localPosition());
    }
    // Every piece shows its squares at one size, on the smallest of the panel places.
    engine::Vector3 target{100, 100, 0};
    for (const auto& ref : Items) {
        const FigureItem* piece = ref.get();
        IItemPlace* place = piece ? piece->DefaultPlace() : nullptr;
        if (!place || !place->GetGameObject()) continue;
        const engine::Vector3 s = place->GetGameObject()->transform()->localScale();
        if (s.x < target.x) target = s;
    }
    // Still 100 means that no place narrower than that was found; the piece then keeps its scale.
    if (target.x < 100) {
        root->SetLocalScale(target);
        _targetScale = target;
    }
    // Releases SetSc, and lets SetPosition glide and keep the common scale instead of copying its
    // place's scale.
    _minCalculated = true;
}

// True only when each square is placed and its cell is still occupied; a piece without squares is
// not on the board.
bool FigureItem::IsOnBoard() const {
    if (_figureSquares.empty()) return false;
    return std::all_of(_figureSquares.begin(), _figureSquares.end(), [](const engine::Ref<FigureSquare>& s) {
        return s && s->IsPlaced && s->Cell() && s->Cell()->Occupied;
    });
}

// Changes the ray targets under the squares, not the squares, which must keep the layer that meets
// the grid cells.
void FigureItem::SetLayer(int layer) {
    for (const auto& ref : _figureSquares)
        if (FigureSquare* square = ref.get()) {
            engine::Transform* t = square->transform();
            for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetLayer(layer);
        }
}

// Measures the piece in world units from the outermost square centres plus half a square at each
// end. Centres 1 apart, squares scaled 0.5 and a root scale of 2 give 1 + (0.25 + 0.25) x 2 = 2.
// It has to run again after the root scale changes.
void FigureItem::SetSize() {
    engine::Transform* root = transform();
    const int n = root->childCount();
    if (n == 0) {
        Width = Height = 0;
        return;
    }
    if (n == 1) {
        Width = Height = root->localScale().x;
        return;
    }
    engine::Transform *left = root->GetChild(0), *right = left, *low = left, *high = left;
    for (int i = 1; i < n; ++i) {
        engine::Transform* c = root->GetChild(i);
        const engine::Vector3 p = c->position();
        if (p.x < left->position().x) left = c;
        if (p.x > right->position().x) right = c;
        if (p.y < low->position().y) low = c;
        if (p.y > high->position().y) high = c;
    }
    // A single row or column is as tall or as wide as one square: a held row floats above the
    // finger like any other piece.
    const engine::Vector3 rootScale = root->localScale();
    Width = right->position().x - left->position().x + (left->localScale().x / 2 + right->localScale().x / 2) * rootScale.x;
    Height = high->position().y - low->position().y + (low->localScale().y / 2 + high->localScale().y / 2) * rootScale.y;
}

void FigureItem::CancelSquaresTransitions() {
    for (const auto& ref : _figureSquares)
        if (FigureSquare* square = ref.get()) square->CancelTransition();
}

void FigureItem::RemoveFigure() {
    for (const auto& ref : _figureSquares) {
        FigureSquare* square = ref.get();
        if (!square) continue;
        if (GridSquare* cell = square->Cell()) cell->DeOccupySquare();
        // The cell is found again by overlap while the square stays over it.
        square->SetCell(nullptr);
        square->HoveredOverEmptyGridSquare = false;
        square->IsPlaced = false;
        square->ResetSquarePos();
    }
}

// Like RemoveFigure, but IsPlaced stays set until SetPlaced clears it, so the squares take up no
// cells while the piece is on its way.
void FigureItem::RemoveFigureCor() {
    for (const auto& ref : _figureSquares) {
        FigureSquare* square = ref.get();
        if (!square) continue;
        if (GridSquare* cell = square->Cell()) cell->DeOccupySquare();
        square->SetCell(nullptr);
        square->HoveredOverEmptyGridSquare = false;
        square->ResetSquarePos();
    }
    StartRoutine(SetPlaced());
}

engine::Routine FigureItem::SetPlaced() {
    // For this long OnTriggerStay2D keeps ignoring the cells the squares pass over.
    co_await engine::WaitForSeconds(kGlideDuration);
    for (const auto& ref : _figureSquares)
        if (FigureSquare* square = ref.get()) square->IsPlaced = false;
}

void FigureItem::OnBeginDrag(engine::PointerEventData* eventData) {
    if (!CanBeginDrag()) {
        AbstractItem::OnBeginDrag(eventData);
        return;
    }
    // A placement still waiting for the physics step of an earlier drop must not act on the
    // piece now held.
    if (_pendingPlacement.IsRunning()) StopRoutine(_pendingPlacement);
    // Must come before RemoveFigure: it jumps squares to their glide targets on the board, and
    // RemoveFigure then puts them back into the piece. The other way round they would be left
    // behind on the cells.
    CancelSquaresTransitions();
    RemoveFigure();
    AbstractItem::OnBeginDrag(eventData);
    // Dividing by the squares' own scale makes them appear at ScaleCoef: with 0.8 and squares at
    // 0.25 the root gets 3.2, and 3.2 x 0.25 = 0.8. SetSize below needs this scale in place.
    transform()->SetLocalScale(ScaleCoef / FirstChildScale());
    SetLayer(c_heldRayTargetLayer);
    SetSize();
    // Taken up near a side, the piece, now drawn at the board's scale, is held in from the
    // finger for the whole drag so that it lies within the safe area's width.
    _grabShift = 0;
    _grabShiftTaken = false;
}

void FigureItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    const engine::Vector3 p = GetMousePosInWorldCoord(_yMoveOffset);
    // Half the height above the pointer position puts the centred piece's lower edge at that
    // position.
    transform()->SetPosition({p.x + _grabShift, p.y + Height / 2, 0});
    if (!_grabShiftTaken) {
        _grabShiftTaken = true;
        // Measured once per drag, from the bounds at the unshifted position just set; later events
        // reuse the value, so the piece keeps a steady distance from the finger.
        _grabShift = ShiftInsideSafeWidth();
        if (_grabShift != 0) transform()->SetPosition({p.x + _grabShift, p.y + Height / 2, 0});
    }
    // Measured again on each event, because it depends on how high the piece is now.
    if (const float down = ShiftBelowTopPanel(); down < 0) transform()->SetPosition({p.x + _grabShift, p.y + Height / 2 + down, 0});
}

float FigureItem::ShiftBelowTopPanel() const {
    engine::Camera* camera = engine::Camera::main();
    engine::RectTransform* panel = _topPanel.get();
    if (!camera || !panel) return 0;
    // The panel's lower edge, through its canvas's camera to the screen and back into the world.
    engine::Canvas* canvas = panel->gameObject()->GetComponentInParent<engine::Canvas>(true);
    const engine::Camera* panelCamera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    const engine::Vector2 edge =
        engine::RectTransformUtility::WorldToScreenPoint(panelCamera, UtilityScripts::Canvas::getRectTransformCorners(panel)[0]);
    const float limit = camera->ScreenToWorldPoint({edge.x, edge.y, 0}).y;
    float top = -INFINITY;
    for (const auto& ref : _figureSquares)
        if (const FigureSquare* square = ref.get())
            if (const engine::SpriteRenderer* sr = square->Sr.get(); sr && sr->HasContent()) top = std::max(top, sr->bounds().max.y);
    // Zero or negative: with the limit at 4 and the top at 4.3 the piece moves by -0.3. With no
    // drawn square, top stays at minus infinity and the result is 0.
    return top > limit ? limit - top : 0;
}

float FigureItem::ShiftInsideSafeWidth() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0;
    const engine::Rect safe = engine::Screen::safeArea();
    const float left = camera->ScreenToWorldPoint({safe.xMin(), safe.yMin(), 0}).x;
    const float right = camera->ScreenToWorldPoint({safe.xMax(), safe.yMin(), 0}).x;
    float lo = INFINITY, hi = -INFINITY;
    for (const auto& ref : _figureSquares)
        if (const FigureSquare* square = ref.get())
            if (const engine::SpriteRenderer* sr = square->Sr.get(); sr && sr->HasContent()) {
                lo = std::min(lo, sr->bounds().min.x);
                hi = std::max(hi, sr->bounds().max.x);
            }
    // Also covers a piece without any drawn square, where hi is still below lo.
    if (!(right > left) || !(hi >= lo)) return 0;
    // Too wide to fit, so it is centred: from -1 to 5 in an area from -2.5 to 2.5 the shift is (0
    // - 4) / 2 = -2, giving -3 to 3.
    if (hi - lo >= right - left) return (left + right - lo - hi) / 2;
    if (lo < left) return left - lo;
    if (hi > right) return right - hi;
    return 0;
}

void FigureItem::OnEndDrag(engine::PointerEventData* eventData) {
    if (!CanEndDrag()) return;
    engine::Log::Info("OnEndDrag");
    DropEvent();
    StartRoutine(LowerSortOder());
    if (!eventData) {
        // A release found without a pointer event: the piece answers presses again at once.
        SetLayer(RayTargetLayer());
        TryPlaceFigure();
        return;
    }
    // The handle is kept so that OnBeginDrag can stop the placement if the piece is taken up again
    // first.
    _pendingPlacement = StartRoutine(Tp());
    // SetPosition starts the same routine; testing the shared handle keeps the sound from being
    // queued twice.
    if (!_unTap.IsRunning()) _unTap = StartRoutine(UnTapAfterMove());
}

engine::Routine FigureItem::Tp() {
    // One physics step brings the squares' trigger contacts up to date with the spot where the
    // piece was dropped.
    co_await engine::WaitForFixedUpdate{};
    SetLayer(RayTargetLayer());
    TryPlaceFigure();
}

engine::Routine FigureItem::LowerSortOder() {
    // Waits out the move time, so the piece keeps its raised order on the way.
    co_await engine::WaitForSeconds(_moveDuration);
    ShiftSortingOrder(-1);
}

engine::Routine FigureItem::UnTapAfterMove() {
    co_await engine::WaitForSeconds(_moveDuration);
    PlayUnTapSound();
}

bool FigureItem::Check() {
    engine::Log::Info("Check to place");
    // Two squares can remember the same cell, as contacts are taken square by square. Three
    // squares over two different cells give a set of 2, which is not 3, and the piece does not
    // fit.
    std::set<const GridSquare*> cells;
    for (const auto& ref : _figureSquares) {
        const FigureSquare* square = ref.get();
        if (!square || !square->HoveredOverEmptyGridSquare || !square->Cell() || square->Cell()->Occupied) return false;
        cells.insert(square->Cell());
    }
    return !_figureSquares.empty() && cells.size() == _figureSquares.size();
}

void FigureItem::SetSquarePos(FigureSquare* square) {
    if (square) square->SetSquarePosOnGrid();
}

// All or nothing: cells are occupied only after Check has accepted each square, so a piece is not
// left partly placed.
void FigureItem::TryPlaceFigure() {
    if (Check()) {
        // The board scale, as during the drag. The squares then glide to world positions of their
        // own, so the root need not be aligned with the grid.
        transform()->SetLocalScale(ScaleCoef / FirstChildScale());
        for (const auto& ref : _figureSquares) {
            FigureSquare* square = ref.get();
            if (!square) continue;
            // SquareOccupied fires from inside this loop, when later squares may not be placed
            // yet; a listener that needs the whole piece on the board should use OnPlaced.
            square->Cell()->OccupySquare();
            square->IsPlaced = true;
            SetSquarePos(square);
        }
        OnPlaced.Invoke();
        return;
    }
    if (_isDisabled) return;
    SetPosition();
}

// Sends the piece to its current place. Before the scale pass it takes that place's scale and a
// duration of 0; afterwards it glides at the common scale.
void FigureItem::SetPosition() {
    engine::Log::Info(engine::Format("SetPosition IsDisabled {0}", _isDisabled));
    if (_isDisabled) return;
    SetSize();
    IItemPlace* place = CurrentPlace();
    if (!place) {
        engine::Log::Warning(engine::Format("[Quendle] FigureItem : {0} has no place to go back to", gameObject()->name()));
        return;
    }
    float duration = kGlideDuration;
    if (!_minCalculated) {
        if (engine::GameObject* placeObject = place->GetGameObject()) _targetScale = placeObject->transform()->localScale();
        duration = 0;
    }
    _targetPos = place->GetPosition();
    // Needs _targetPos from the line above, as the step depends on the distance left.
    CalculateSteps(duration);
    _isMoving = true;
    _isScaling = true;
    // The first call is the initial layout, which makes no sound; nor does a piece that already
    // lies on its target.
    const bool first = _firstSetup;
    _firstSetup = false;
    place->TryPlaceItem(this);
    if (!first && !_unTap.IsRunning() && (transform()->position() - _targetPos).SqrMagnitude() >= kAtTarget)
        _unTap = StartRoutine(UnTapAfterMove());
}

// ---------------- the spawner ----------------

void FiguresItemSpawner::CreateItems() {
    const auto* level = dynamic_cast<const FiguresLevelJSON*>(_lvl);
    engine::GameObject* holder = CreateHolder("FiguresPieces");
    for (size_t i = 0; i < _itemPlaces.size(); ++i) {
        IItemPlace* place = _itemPlaces[i].get();
        // Place i takes pattern i. A place that is skipped leaves no gap in _panelItems, so an
        // index there need not equal the place's index.
        if (!place || !level || i >= level->Parts.size()) {
            engine::Log::Error("[Quendle] FiguresItemSpawner : no pattern for panel place " + std::to_string(i));
            continue;
        }
        engine::GameObject* go = engine::Instantiate(_itemPrefab, holder->transform());
        if (!go) continue;
        go->SetName("Figure" + std::to_string(i));
        go->transform()->SetPosition(place->GetPosition());
        // The root object is made from the square prefab too; clearing its colour leaves just the
        // squares to be seen.
        if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) sr->SetColor(kClear);
        auto* spawner = go->AddComponent<FigureItemGridSpawner>();
        // The padding and template have to be in place before SetData below, which builds the grid
        // at once.
        spawner->basePlaceConfig = _placeConfigSo;
        spawner->square = _itemPrefab;
        auto* piece = go->AddComponent<FigureItem>();
        piece->_gridConfig = _placeConfigSo;
        piece->SetItemData(FigureModelBuilder()
                               .SetDefaultPlace(place)
                               .SetPattern(level->Parts[i])
                               .SetGridSpawner(spawner)
                               .Build());
        piece->SetData();
        _panelItems.emplace_back(piece);
    }
    // A second pass, since the list can be given out only when all pieces exist. Each piece is in
    // its own list as well, so CalculateScale and the place search in ApplyScalePass count it too.
    const std::vector<FigureItem*> pieces = Pieces();
    for (FigureItem* piece : pieces) {
        piece->Items.clear();
        for (FigureItem* other : pieces) piece->Items.emplace_back(other);
    }
}

std::vector<FigureItem*> FiguresItemSpawner::Pieces() const {
    std::vector<FigureItem*> pieces;
    for (const auto& ref : _panelItems)
        if (auto* piece = dynamic_cast<FigureItem*>(ref.get())) pieces.push_back(piece);
    return pieces;
}

}  // namespace GameScripts::Figures
