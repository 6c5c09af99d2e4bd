/*
 * Carries a piece through pick, drag, drop and snap. Pointer events arrive through the relay: a
 * begun drag raises the piece and ends in PickEvent, drags move it, and the release runs DropEvent
 * and then SetPosition. SetPosition only fixes the target and the step sizes; Update then moves
 * the piece through Transition, one step a frame. One static flag shared by the pieces keeps a
 * second one from being picked while one is held.
 */
#include "quendle/framework/abstract_item.h"

#include <cmath>

#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/pointer.h"

namespace GameScripts::Abstractions {

namespace {

// Compared with squared distances, so it stands for a distance of 1e-5.
constexpr float kAtTarget = 1e-10f;
// The frame time the snap assumes when the last frame reported none.
constexpr float kNominalFrame = 1.0f / 60.0f;

int IgnoreRaycastLayer() {
    // The lookup runs once and its result is kept; a negative answer falls back to layer 2.
    static const int layer = [] {
        int l = engine::LayerMask::NameToLayer("Ignore Raycast");
        return l >= 0 ? l : 2;
    }();
    return layer;
}

}  // namespace

void AbstractItem::Awake() {
    // The flag is static and outlives the pieces, so one left set by a piece destroyed while held
    // would block later picks.
    s_someItemIsAlreadyPicked = false;
    // Must be read before SetRaycast or Disable changes the layer, since both ways back restore
    // this value.
    _thisLayer = gameObject()->layer();
    _sr = GetComponent<engine::SpriteRenderer>();
    ItemDragRelay* relay = GetComponent<ItemDragRelay>();
    if (!relay) relay = gameObject()->AddComponent<ItemDragRelay>();
    relay->item = this;
}

void AbstractItem::Start() {
    if (!IsComposite) return;
    _childrenRenderers.clear();
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) _childrenRenderers.emplace_back(r);
}

int AbstractItem::SubscribeOnPicked(std::function<void()> handler) {
    // An empty handler is not added and yields token 0.
    return handler ? _onPicked.Add(std::move(handler)) : 0;
}

int AbstractItem::SubscribeOnDropped(std::function<void()> handler) {
    return handler ? _onDropped.Add(std::move(handler)) : 0;
}

engine::Vector3 AbstractItem::GetConvertMousePosition() { return GetMousePosInWorldCoord(0); }

engine::Vector3 AbstractItem::GetMousePosInWorldCoord(float yOffset) {
    return Pointer::WorldPosition(yOffset, _zCoor, _heldBy);
}

bool AbstractItem::IsHeldBy(int pointerId) const {
    // A piece held by pointer 1 answers false for pointer 2; one picked without a named pointer
    // answers true for both.
    return _isPicked && (_heldBy == Pointer::kAnyPointer || _heldBy == pointerId);
}

bool AbstractItem::CanBeginDrag() { return !_isDisabled && !s_someItemIsAlreadyPicked; }
bool AbstractItem::CanOnDrag() { return !_isDisabled && _isPicked; }
bool AbstractItem::CanEndDrag() { return !_isDisabled && _isPicked; }

// The shift is relative, so each +1 at a pick needs one -1 later: order 5 becomes 6 while held and
// 5 again after the snap.
void AbstractItem::ShiftSortingOrder(int delta) {
    if (auto* sr = _sr.get()) sr->SetSortingOrder(sr->sortingOrder() + delta);
    if (auto* text = _textMesh.get()) text->SetSortingOrder(text->sortingOrder() + delta);
    // The child list may contain the piece's own renderer, already shifted above; a second shift
    // would break the pairing.
    if (IsComposite)
        for (const auto& ref : _childrenRenderers)
            if (auto* r = ref.get(); r && r != _sr.get()) r->SetSortingOrder(r->sortingOrder() + delta);
}

void AbstractItem::OnBeginDrag(engine::PointerEventData*) {
    const bool can = CanBeginDrag();
    engine::Log::Info(engine::Format("CanBeginDrag {0}", can));
    if (!can) return;
    // Picked again before the last snap's lowering ran: stopping the routines cancels that -1, so
    // it is applied here. Without it, order 5 would climb to 7 on the second pick.
    if (_isWaitingMoveEnd) {
        StopAllRoutines();
        ShiftSortingOrder(-1);
        _isWaitingMoveEnd = false;
    }
    PlayTapSound();
    ShiftSortingOrder(1);
    // The pick handlers run before CurrentPlace is redirected, so they see the place being left,
    // and the home place is asked whether it is empty only after them.
    PickEvent();
    if (IItemPlace* home = DefaultPlace()) {
        IItemPlace* next = nullptr;
        if (home->IsEmpty())
            next = home;
        else if (IPlaceContainer* container = home->PlaceContainer())
            next = container->GetFirstEmptyPlace();
        // With no room on the panel the piece keeps the place it came from.
        if (next) SetCurrentPlace(next);
    }
}

void AbstractItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    engine::Vector3 p = GetMousePosInWorldCoord(0);
    transform()->SetPosition({p.x, p.y, 0});
}

engine::Routine AbstractItem::LowerSortingOrderAfterMove() {
    // While set, a -1 is still owed to the sorting order; OnBeginDrag pays it if it cancels this
    // routine.
    _isWaitingMoveEnd = true;
    co_await engine::WaitForSeconds(_moveDuration);
    ShiftSortingOrder(-1);
    _isWaitingMoveEnd = false;
}

engine::Routine AbstractItem::WaitForMovementStop() {
    // Timed by the duration, not by arrival, so the sound does not depend on when Transition
    // lands.
    co_await engine::WaitForSeconds(_moveDuration);
    PlayUnTapSound();
}

void AbstractItem::OnEndDrag(engine::PointerEventData*) {
    // A release can come from the event system and from Update; the first clears _isPicked and the
    // second stops here.
    if (!CanEndDrag()) return;
    StartRoutine(LowerSortingOrderAfterMove());
    DropEvent();
    // Follows the drop handlers, so a place they set is the one the piece snaps into.
    SetPosition();
}

void AbstractItem::PickEvent() {
    // A piece picked during its snap stops gliding and scaling: it is the finger's now.
    _isMoving = false;
    _isScaling = false;
    _isPicked = true;
    // The relay narrows this to the real pointer only after OnBeginDrag returns, so pick handlers
    // still find kAnyPointer.
    _heldBy = Pointer::kAnyPointer;
    s_someItemIsAlreadyPicked = true;
    _onPicked.Invoke();
}

void AbstractItem::DropEvent() {
    engine::Log::Info("DropEvent");
    // Cleared before the handlers run: inside them IsHeldBy is already false and another piece can
    // be picked.
    _isPicked = false;
    s_someItemIsAlreadyPicked = false;
    // The drop's handlers still read the releasing finger's point.
    _onDropped.Invoke();
    _heldBy = Pointer::kAnyPointer;
}

void AbstractItem::SetPosition() {
    if (_isDisabled) return;
    IItemPlace* place = CurrentPlace();
    if (!place) {
        engine::Log::Warning(engine::Format("[Quendle] AbstractItem : {0} has no place to snap to", gameObject()->name()));
        return;
    }
    _targetScale = ItemScaler::GetTargetScale(gameObject(), place->Width(), place->Height());
    _targetPos = place->GetPosition();
    // Reads both targets, so it has to come after they are set.
    CalculateSteps(c_snapDuration);
    // The sound is skipped for the first placement, for a piece already at its target, and while
    // an earlier one is pending.
    if (!_firstSetup && !_movementStop.IsRunning() && (transform()->position() - _targetPos).SqrMagnitude() >= kAtTarget)
        _movementStop = StartRoutine(WaitForMovementStop());
    _isMoving = true;
    _isScaling = true;
    _firstSetup = false;
    // Asked as the snap starts, not on arrival. Coming last, it lets a SetPosition made by the
    // place in reply replace this snap instead of being overwritten.
    place->TryPlaceItem(this);
}

void AbstractItem::SetPosition(engine::Vector2 position) { transform()->SetPosition({position.x, position.y, 0}); }

void AbstractItem::SetRaycast(bool set) {
    // A disabled piece keeps its layer, so turning raycasts back on after a drop does not make it
    // touchable.
    if (_isDisabled) return;
    gameObject()->SetLayer(set ? _thisLayer : IgnoreRaycastLayer());
}

void AbstractItem::Disable() {
    _isDisabled = true;
    gameObject()->SetLayer(IgnoreRaycastLayer());
}

void AbstractItem::Enable() {
    _isDisabled = false;
    gameObject()->SetLayer(_thisLayer);
}

void AbstractItem::CalculateSteps(float targetDelay) {
    float frame = engine::Time::deltaTime();
    // The negated test also catches NaN.
    if (!(frame > 0) || !std::isfinite(frame)) frame = kNominalFrame;
    float frames = targetDelay / frame;
    // At least one frame, so a step never exceeds the whole way: a one-second frame would give 0.5
    // frames and double the step.
    if (!(frames >= 1)) frames = 1;
    // At 60 frames a second 0.5 s is 30 frames: shrinking from 1.3 to 1 steps by 0.01, and a
    // distance of 3 by 0.1. A positive scale step means shrinking.
    _scaleStep = (transform()->localScale() - _targetScale) / frames;
    _moveStep = engine::Vector3::Distance(transform()->position(), _targetPos) / frames;
}

void AbstractItem::Transition() {
    engine::Transform* t = transform();
    engine::Vector3 scale = t->localScale();
    const engine::Vector3 next = scale - _scaleStep;
    // Growing lands at once; shrinking steps down and lands instead of passing the target or
    // standing still on a step of nothing.
    constexpr float kClose = 1e-5f;
    // One axis reaching its target lands both. From 0.5 towards 1 the first test already holds, so
    // the scale jumps to 1.
    if (scale.x <= _targetScale.x || scale.y <= _targetScale.y || next.x <= _targetScale.x + kClose ||
        next.y <= _targetScale.y + kClose || !(_scaleStep.x > 0) || !(_scaleStep.y > 0)) {
        t->SetLocalScale(_targetScale);
        _isScaling = false;
    } else if (_isScaling) {
        t->SetLocalScale(next);
    }
    engine::Vector3 position = t->position();
    // The last 0.1 units are jumped, so a piece dropped 0.05 from its target lands in one frame.
    if (engine::Vector3::Distance(position, _targetPos) <= 0.1f) {
        t->SetPosition(_targetPos);
        _isMoving = false;
    } else if (_isMoving) {
        t->SetPosition(engine::Vector3::MoveTowards(position, _targetPos, _moveStep));
    }
}

void AbstractItem::Update() {
    if (_isPicked && !Pointer::IsDown(_heldBy)) {
        OnEndDrag(nullptr);
    } else if (!_isPicked && DefaultPlace() && (transform()->position() - _targetPos).SqrMagnitude() >= kAtTarget) {
        OnEndDrag(nullptr);
    }
    // Comes after the release check, so a snap started there takes its first step in the same
    // frame.
    if (_isMoving || _isScaling) Transition();
}

void AbstractItem::PlayTapSound() { AudioManager::TapSound(); }
void AbstractItem::PlayUnTapSound() { AudioManager::UnTapSound(); }

// One piece at a time, each held by one pointer: while a piece is held no other drag begins, and
// the drag and the release of any other pointer never reach it.
void ItemDragRelay::OnBeginDrag(engine::PointerEventData& data) {
    AbstractItem* target = item.get();
    if (!target) return;
    // Checked ahead of the virtual call, so an overriding OnBeginDrag does not run while another
    // piece is held.
    if (AbstractItem::s_someItemIsAlreadyPicked) {
        engine::Log::Info("CanBeginDrag False");
        return;
    }
    target->OnBeginDrag(&data);
    // The pointer is recorded only if the pick was accepted, as OnBeginDrag may refuse it.
    if (target->_isPicked) target->_heldBy = data.pointerId;
}
void ItemDragRelay::OnDrag(engine::PointerEventData& data) {
    if (AbstractItem* target = item.get(); target && target->IsHeldBy(data.pointerId)) target->OnDrag(&data);
}
void ItemDragRelay::OnEndDrag(engine::PointerEventData& data) {
    if (AbstractItem* target = item.get(); target && target->IsHeldBy(data.pointerId)) target->OnEndDrag(&data);
}

}  // namespace GameScripts::Abstractions
