/*
 * Turns finger drags into one-cell block steps, keeping a picture that glides under the finger
 * apart from a body that moves only in whole cells. A drag clamps the visual between limits
 * fetched as it starts; once the visual's leading edge passes a threshold, the view asks the level
 * model for a step through its request callbacks. The model's move events come back through the
 * presenter, which finds the view by its cell and shifts its body, and the thresholds are then
 * rebuilt around that body. The view's Row and Column must therefore stay in step with the model's
 * matrix. The presenter hands out closures over itself and the model, so it has to take them back
 * before it goes.
 */
#include "quendle/games/unblock/unblock_view.h"

#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/audio.h"
#include "quendle/games/unblock/unblock_field.h"

namespace GameScripts::Unblock::UnblockMVP {

namespace {

// Flattens the result to z = 0, the plane the visuals are dragged in. Without a main camera every
// pointer maps to the origin.
engine::Vector3 PointerWorld(const engine::PointerEventData& data) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    engine::Vector3 p = camera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    return {p.x, p.y, 0};
}

}  // namespace

// ---- view ----

engine::Transform* UnblockItemView::BlockObject() const {
    // A block without a parent is its own block object, so callers get a transform either way.
    engine::Transform* parent = transform()->parent();
    return parent ? parent : transform();
}

namespace {

// A unit cube about its centre, its faces wound outwards.
engine::MeshPtr UnitCube() {
    // Built on the first call and then shared by every caller, so changing this mesh changes all
    // the cubes made from it.
    static const engine::MeshPtr cube = [] {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = "Cube";
        // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
        // (0.5, -0.5, 0.5). The triangle indices below rely on this numbering.
        for (int i = 0; i < 8; ++i)
            mesh->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                           2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return mesh;
    }();
    return cube;
}

}  // namespace

engine::GameObject* UnblockItemView::CreatePoint(float x, float y) {
    engine::GameObject* point = engine::GameObject::Create("Cube");
    point->AddComponent<engine::MeshRenderer>()->SetMesh(UnitCube());
    point->transform()->SetPosition({x, y, 0});
    point->transform()->SetLocalScale(point->transform()->localScale() * 0.1f);
    return point;
}

void UnblockItemView::Start() {
    // With a pitch of 1 and a modifier of 0.5 the visual must lead the body by 0.5 before a step
    // is asked for. The horizontal pitch serves both axes, and it is read here once, so the
    // spawner has to set it before Start.
    _realSwipeModelTreshold = _swipeModelTresholdModifierOfSize * _cellPitch.x;
    if (engine::SpriteRenderer* sr = _spriteRenderer.get(); sr && !_sprites.empty())
        sr->SetSprite(_sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_sprites.size())))]);
    // The local places are recorded once only, so a later Start cannot replace the spawn pose with
    // one the block has since moved to. Reset restores them only when this flag is set.
    if (!_spawnKept) {
        _bodyLocal = transform()->localPosition();
        if (engine::Transform* visual = _visual.get()) _visualLocal = visual->localPosition();
        _spawnKept = true;
    }
}

// Distance from the block's centre to its end: three cells at a pitch of 1 give 1.5. Bodies and
// visuals are placed by their centres, so edge tests add or subtract this.
float UnblockItemView::Half(bool vertical) const {
    return (vertical ? _cellPitch.y : _cellPitch.x) * static_cast<float>(Size) / 2;
}

void UnblockItemView::OnPointerDown(engine::PointerEventData&) { AudioManager::TapSound(); }

void UnblockItemView::OnBeginDrag(engine::PointerEventData& data) {
    // A second finger landing on a block already being dragged is ignored, which keeps the first
    // pointer's offset and limits intact.
    if (IsDisabled || _dragging) return;
    _dragging = true;
    _dragPointer = data.pointerId;
    // Zeroed before UpdateTresholds, which then takes its symmetrical branch and sets all four
    // thresholds around the body.
    _prevDiscreteMoveStep = _currentDiscreteMoveStep = 0;
    UpdateTresholds();
    _parPos = BlockObject()->position();
    engine::Transform* visual = _visual.get();
    // The gap between visual and finger is kept for the whole drag, so a block gripped near its
    // end does not jump to centre itself under the pointer.
    _startMovePos = (visual ? visual->position() : transform()->position()) - PointerWorld(data);
    // The limits are fetched once per drag and OnDrag does not refresh them. A query that is not
    // set yields the body's own coordinate, which pins the visual in that direction.
    _minY = GetBottomMoveBound ? GetBottomMoveBound(this) : BodyPosition().y;
    _maxY = GetTopMoveBound ? GetTopMoveBound(this) : BodyPosition().y;
    _minX = GetLeftMoveBound ? GetLeftMoveBound(this) : BodyPosition().x;
    _maxX = GetRightMoveBound ? GetRightMoveBound(this) : BodyPosition().x;
}

// Adds the grip offset, then clamps the centre. With an offset of 0.3, a pointer at 2.0 and a
// maximum of 2.0, the sum 2.3 becomes 2.0. Both axes are clamped, though OnDrag uses only the
// block's own.
engine::Vector2 UnblockItemView::calculateMovePointByBounds(engine::Vector2 pointer) const {
    engine::Vector2 q{pointer.x + _startMovePos.x, pointer.y + _startMovePos.y};
    if (q.x < _minX) q.x = _minX;
    else if (q.x > _maxX) q.x = _maxX;
    if (q.y < _minY) q.y = _minY;
    else if (q.y > _maxY) q.y = _maxY;
    return q;
}

void UnblockItemView::OnDrag(engine::PointerEventData& data) {
    if (IsDisabled || !_dragging || data.pointerId != _dragPointer) return;
    engine::Transform* visual = _visual.get();
    if (!visual) return;
    const engine::Vector3 pointer = PointerWorld(data);
    const engine::Vector2 q = calculateMovePointByBounds({pointer.x, pointer.y});
    // Remembers the count before this event's step, so UpdateTresholds can tell a step further out
    // from a step back.
    _prevDiscreteMoveStep = _currentDiscreteMoveStep;
    const engine::Vector3 v = visual->position();
    const bool up = IsVertical;
    // The visual moves whatever the model later answers; only the limits hold it back. The
    // cross-axis coordinate is kept, so the block cannot leave its lane.
    visual->SetPosition(up ? engine::Vector3{v.x, q.y, 0} : engine::Vector3{q.x, v.y, 0});
    const float along = up ? q.y : q.x, half = Half(up);
    // Compares the leading edge, not the centre. A horizontal block of size 2 at x = 0 with pitch
    // 1 has its right threshold at 1 + 0.5 = 1.5, so a visual at 0.6, whose edge is at 1.6, asks
    // for a step.
    if (along + half > (up ? _topDynamicSwipeTreshold : _rightDynamicSwipeTreshold)) {
        if (up ? TryToMoveUp() : TryToMoveRight()) {
            engine::Log::Info(up ? "TryToMoveUp" : "TryToMoveRight");
            ++_currentDiscreteMoveStep;
            UpdateTresholds();
        }
        // Leaves even when the step was refused, so one event asks for at most one step. A fast
        // drag over several cells catches up over the following events.
        return;
    }
    if (along - half < (up ? _bottomDynamicSwipeTreshold : _leftDynamicSwipeTreshold) &&
        (up ? TryToMoveDown() : TryToMoveLeft())) {
        engine::Log::Info(up ? "TryToMoveDown" : "TryToMoveLeft");
        --_currentDiscreteMoveStep;
        UpdateTresholds();
    }
}

void UnblockItemView::OnEndDrag(engine::PointerEventData& data) {
    if (_dragging && data.pointerId != _dragPointer) return;
    engine::Log::Info("OnEndDrag");
    // Cleared before the disabled check, so a block disabled in mid-drag does not stay marked as
    // dragged.
    _dragging = false;
    if (IsDisabled) return;
    AudioManager::UnTapSound();
    // Drops whatever lead the visual had without a granted step, so picture and body agree again.
    if (engine::Transform* visual = _visual.get()) visual->SetPosition(transform()->position());
}

void UnblockItemView::UpdateTresholds() {
    // A smaller count means the last step went back, say from 2 to 1. Both counters then restart
    // at 0, so the count is not the distance from the drag's start.
    if (std::abs(_currentDiscreteMoveStep) < std::abs(_prevDiscreteMoveStep))
        _currentDiscreteMoveStep = _prevDiscreteMoveStep = 0;
    const float r = _realSwipeModelTreshold;
    const engine::Vector3 body = transform()->position();
    engine::Transform* visualT = _visual.get();
    const engine::Vector3 visual = visualT ? visualT->position() : body;
    const float hy = Half(true), hx = Half(false);
    if (_currentDiscreteMoveStep == 0) {
        _topDynamicSwipeTreshold = body.y + hy + r;
        _bottomDynamicSwipeTreshold = body.y - hy - r;
        _rightDynamicSwipeTreshold = body.x + hx + r;
        _leftDynamicSwipeTreshold = body.x - hx - r;
    } else if (_currentDiscreteMoveStep > 0) {
        // After a step to the positive side the next step still needs the full lead over the body,
        // but the opposite edges are set where the visual is now. Turning back past that place
        // asks for the return step at once. The last branch mirrors this.
        _topDynamicSwipeTreshold = body.y + hy + r;
        _rightDynamicSwipeTreshold = body.x + hx + r;
        _bottomDynamicSwipeTreshold = visual.y - hy;
        _leftDynamicSwipeTreshold = visual.x - hx;
    } else {
        _bottomDynamicSwipeTreshold = body.y - hy - r;
        _leftDynamicSwipeTreshold = body.x - hx - r;
        _topDynamicSwipeTreshold = visual.y + hy;
        _rightDynamicSwipeTreshold = visual.x + hx;
    }
}

// With no request set, the step counts as granted, although the body itself moves only through
// ApplyMovement.
bool UnblockItemView::Ask(const StepRequest& request) { return request ? request(Row, Column, Size) : true; }

bool UnblockItemView::TryToMoveLeft() { return !IsDisabled && !IsVertical && Ask(MovingLeft); }
bool UnblockItemView::TryToMoveRight() { return !IsDisabled && !IsVertical && Ask(MovingRight); }
bool UnblockItemView::TryToMoveUp() { return !IsDisabled && IsVertical && Ask(MovingUp); }
bool UnblockItemView::TryToMoveDown() {
    if (IsDisabled || !IsVertical) return false;
    engine::Log::Info("TrtyingToMoveDown");
    return Ask(MovingDown);
}

// Changes cell and body together, because the presenter finds the view by its cell at the next
// step. A disabled block changes neither.
void UnblockItemView::ApplyMovement(MovementDirection direction) {
    if (IsDisabled) return;
    engine::Log::Info("Applying movement");
    const engine::Vector3 body = transform()->position();
    const float w = _cellPitch.x, h = _cellPitch.y;
    engine::Vector3 target = body;
    switch (direction) {
        // Rows count downwards while y grows upwards: from Row 4 at y = 3 with a pitch of 1, Up
        // gives Row 3 at y = 4.
        case MovementDirection::Up: --Row; target = {body.x, body.y + h, 0}; break;
        case MovementDirection::Down: ++Row; target = {body.x, body.y - h, 0}; break;
        case MovementDirection::Left: --Column; target = {body.x - w, body.y, 0}; break;
        case MovementDirection::Right: ++Column; target = {body.x + w, body.y, 0}; break;
    }
    transform()->SetPosition(target);
    _targetPos = _parPos = target;
}

void UnblockItemView::OnLevelComplete() {
    IsDisabled = true;
    // Hung under the body, the picture follows wherever the body is moved from here on. Reset
    // undoes this parenting.
    if (engine::Transform* visual = _visual.get()) visual->SetParent(transform(), true);
}

void UnblockItemView::Reset() {
    engine::Log::Info("Reset");
    Row = DefaultRow;
    Column = DefaultColumn;
    _dragging = false;
    _prevDiscreteMoveStep = _currentDiscreteMoveStep = 0;
    engine::Transform* block = BlockObject();
    // The block object goes first, since the body and visual places restored below are local.
    block->SetPosition(DefaultPos);
    if (auto* rb = GetComponent<engine::Rigidbody2D>()) {
        // Made kinematic with both velocities zeroed, so no earlier motion carries the body off
        // its spawn place.
        rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
    }
    transform()->SetLocalRotation(engine::Quaternion::Identity());
    if (_spawnKept) transform()->SetLocalPosition(_bodyLocal);
    if (engine::Transform* visual = _visual.get()) {
        // Reparented before its local position is written, because that position was recorded
        // under its original parent.
        if (visual->parent() != block) visual->SetParent(block, false);
        if (_spawnKept) visual->SetLocalPosition(_visualLocal);
        visual->SetLocalRotation(engine::Quaternion::Identity());
    }
    // Done last, once the transform has its final place, so the physics body is given the same
    // position.
    if (auto* rb = GetComponent<engine::Rigidbody2D>()) {
        const engine::Vector3 p = transform()->position();
        rb->SetPosition({p.x, p.y});
    }
}

// ---- presenter ----

UnblockItemPresenter::UnblockItemPresenter(IGameFieldParametersGetter* field, std::vector<engine::Ref<UnblockItemView>> views,
                                           UnblockExit* exit, UnblockLevelModel* model, engine::Vector2 cellPitch)
    : _itemViews(std::move(views)), _levelModel(model), _size(cellPitch) {
    // Without an exit both indices stay -1, which matches no block on the board, so the exit rule
    // never applies.
    if (exit) {
        _exitRow = exit->Row;
        _exitColumn = exit->Column;
    }
    const engine::Vector2 p = field ? field->GetGameFieldPosition() : engine::Vector2{};
    const engine::Vector2 s = field ? field->GetGameFieldSize() : engine::Vector2{};
    _leftLevelBound = p.x - s.x / 2;
    _bottomLevelBound = p.y - s.y / 2;
    // The right limit is one cell short of the field's edge: a field 7 wide centred on 0 with a
    // pitch of 1 gives -3.5 on the left and 2.5 on the right. GetRightMoveBoundForBlock lets a
    // block in the exit's row go further.
    _rightLevelBound = p.x + s.x / 2 - _size.x;
    _topLevelBound = p.y + s.y / 2;
    for (const auto& ref : _itemViews) {
        UnblockItemView* view = ref.get();
        if (!view) continue;
        // The bound queries capture this presenter, so the destructor has to clear them.
        view->GetTopMoveBound = [this](UnblockItemView* v) { return GetTopMoveBoundForBlock(v); };
        view->GetBottomMoveBound = [this](UnblockItemView* v) { return GetBottomMoveBoundForBlock(v); };
        view->GetRightMoveBound = [this](UnblockItemView* v) { return GetRightMoveBoundForBlock(v); };
        view->GetLeftMoveBound = [this](UnblockItemView* v) { return GetLeftMoveBoundForBlock(v); };
        if (model) {
            view->MovingDown = [model](int r, int c, int n) { return model->MoveDown(r, c, n); };
            view->MovingLeft = [model](int r, int c, int n) { return model->MoveLeft(r, c, n); };
            view->MovingRight = [model](int r, int c, int n) { return model->MoveRight(r, c, n); };
            view->MovingUp = [model](int r, int c, int n) { return model->MoveUp(r, c, n); };
            // The listener holds a copy of the view's reference and tests it, so a view destroyed
            // before the win is passed over.
            _winTokens.push_back(model->OnWin.Add([ref] {
                if (ref) ref->OnLevelComplete();
            }));
        }
    }
    if (model) {
        _movedDown = model->OnMovedDown.Add([this](int r, int c) { MoveViewDown(r, c); });
        _movedUp = model->OnMovedUp.Add([this](int r, int c) { MoveViewUp(r, c); });
        _movedLeft = model->OnMovedLeft.Add([this](int r, int c) { MoveViewLeft(r, c); });
        _movedRight = model->OnMovedRight.Add([this](int r, int c) { MoveViewRight(r, c); });
    }
}

bool UnblockItemPresenter::CheckBlockExistOnPoint(float x, float y, const UnblockItemView* except) const {
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll({x, y})) {
        // Only colliders whose own object carries a block view count. The asking block is excepted
        // so that it does not stop itself.
        auto* view = hit ? hit->gameObject()->GetComponent<UnblockItemView>() : nullptr;
        if (view && view != except) return true;
    }
    return false;
}

float UnblockItemPresenter::GetTopMoveBoundForBlock(UnblockItemView* view) {
    const float h = _size.y, n = static_cast<float>(view->Size);
    const engine::Vector3 b = view->BodyPosition();
    if (view->IsVertical) {
        // From the block's centre to the centre of the cell ahead: 1.5 for size 2 at a pitch of 1.
        // Probing cell by cell, a hit at i = 2, which is 3.5 away, leaves two free cells, so the
        // centre may rise by 2.
        const float c = h * (n + 1) / 2;
        const int rows = _levelModel && _levelModel->Matrix ? _levelModel->Matrix->Rows() : 0;
        for (int i = 0; i < rows; ++i)
            if (CheckBlockExistOnPoint(b.x, b.y + c + h * static_cast<float>(i), view)) return b.y + h * static_cast<float>(i);
    }
    // With nothing in the way the block's end may touch the field's edge, so the centre stops half
    // a length short of it.
    return _topLevelBound - h * n / 2;
}

float UnblockItemPresenter::GetBottomMoveBoundForBlock(UnblockItemView* view) {
    const float h = _size.y, n = static_cast<float>(view->Size);
    const engine::Vector3 b = view->BodyPosition();
    if (view->IsVertical) {
        const float c = h * (n + 1) / 2;
        const int rows = _levelModel && _levelModel->Matrix ? _levelModel->Matrix->Rows() : 0;
        for (int i = 0; i < rows; ++i)
            if (CheckBlockExistOnPoint(b.x, b.y - c - h * static_cast<float>(i), view)) return b.y - h * static_cast<float>(i);
    }
    return _bottomLevelBound + h * n / 2;
}

float UnblockItemPresenter::GetRightMoveBoundForBlock(UnblockItemView* view) {
    const float w = _size.x, n = static_cast<float>(view->Size);
    const engine::Vector3 b = view->BodyPosition();
    if (!view->IsVertical) {
        const float c = w * (n + 1) / 2;
        const int columns = _levelModel && _levelModel->Matrix ? _levelModel->Matrix->Columns() : 0;
        for (int i = 0; i < columns; ++i) {
            // For a block at Column 1 of size 2 and an exit in column 5, i = 3 meets the exit
            // rule: 1 + 2 + 3 = 6. The limit is then three cells on, with the block in columns 4
            // and 5. Blockers are tested first at each i, so one standing nearer wins.
            const float x = b.x + c + w * static_cast<float>(i);
            if (CheckBlockExistOnPoint(x, b.y, view)) return b.x + w * static_cast<float>(i);
            // The probe one cell past the exit, by cell index: the block may fill the exit.
            if (view->Row == _exitRow && view->Column + view->Size + i == _exitColumn + 1) return x - c;
        }
    }
    return _rightLevelBound - w * n / 2;
}

float UnblockItemPresenter::GetLeftMoveBoundForBlock(UnblockItemView* view) {
    const float w = _size.x, n = static_cast<float>(view->Size);
    const engine::Vector3 b = view->BodyPosition();
    if (!view->IsVertical) {
        const float c = w * (n + 1) / 2;
        const int columns = _levelModel && _levelModel->Matrix ? _levelModel->Matrix->Columns() : 0;
        // Mirrors the right-hand search without an exit rule; the nearest block or the field's
        // left edge decides.
        for (int i = 0; i < columns; ++i)
            if (CheckBlockExistOnPoint(b.x - c - w * static_cast<float>(i), b.y, view)) return b.x - w * static_cast<float>(i);
    }
    return _leftLevelBound + w * n / 2;
}

// Row and column must be the block's first cell before the step, as the view still holds the old
// cell until ApplyMovement runs. If no view matches, nothing moves.
void UnblockItemPresenter::MoveView(int row, int column, MovementDirection direction, const char* line) {
    engine::Log::Info(line);
    for (const auto& ref : _itemViews) {
        UnblockItemView* view = ref.get();
        if (view && view->Row == row && view->Column == column) {
            view->ApplyMovement(direction);
            return;
        }
    }
}

void UnblockItemPresenter::MoveViewDown(int r, int c) { MoveView(r, c, MovementDirection::Down, "Moving view down"); }
void UnblockItemPresenter::MoveViewUp(int r, int c) { MoveView(r, c, MovementDirection::Up, "Moving view up"); }
void UnblockItemPresenter::MoveViewLeft(int r, int c) { MoveView(r, c, MovementDirection::Left, "Moving view left"); }
void UnblockItemPresenter::MoveViewRight(int r, int c) { MoveView(r, c, MovementDirection::Right, "Moving view right"); }

UnblockItemPresenter::~UnblockItemPresenter() {
    // Takes the listeners and step requests back first; the bound queries go next, as a later drag
    // would otherwise call into a destroyed presenter.
    Unsubscribe();
    for (const auto& ref : _itemViews)
        if (UnblockItemView* view = ref.get())
            view->GetTopMoveBound = view->GetBottomMoveBound = view->GetRightMoveBound = view->GetLeftMoveBound = nullptr;
}

void UnblockItemPresenter::Unsubscribe() {
    for (const auto& ref : _itemViews) {
        if (UnblockItemView* view = ref.get()) view->MovingDown = view->MovingLeft = view->MovingRight = view->MovingUp = nullptr;
    }
    // The model is held by a plain pointer, so it must still exist when this runs, including from
    // the destructor.
    if (_levelModel) {
        for (int token : _winTokens) _levelModel->OnWin.Remove(token);
        _levelModel->OnMovedDown.Remove(_movedDown);
        _levelModel->OnMovedUp.Remove(_movedUp);
        _levelModel->OnMovedLeft.Remove(_movedLeft);
        _levelModel->OnMovedRight.Remove(_movedRight);
    }
    // Emptied so that a second call, such as the destructor's after an explicit one, does not
    // remove the win listeners again.
    _winTokens.clear();
}

}  // namespace GameScripts::Unblock::UnblockMVP
