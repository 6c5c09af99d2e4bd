#include "quendle/games/untangle/untangle_item.h"

#include "quendle/framework/audio.h"

namespace GameScripts::Untangle {

void UntangleItem::Start() { _rb = GetComponent<engine::Rigidbody2D>(); }

void UntangleItem::OnPointerDown(engine::PointerEventData&) { PlayTapSound(); }

void UntangleItem::OnBeginDrag(engine::PointerEventData*) {
    if (!CanBeginDrag()) {
        engine::Log::Info("Disabled");
        return;
    }
    ShiftSortingOrder(1);
    PickEvent();
    engine::Log::Info("OnBeginDrag");
}

engine::Rigidbody2D* UntangleItem::Body() {
    if (!_rb) _rb = GetComponent<engine::Rigidbody2D>();
    return _rb.get();
}

void UntangleItem::Steer() {
    engine::Rigidbody2D* rb = Body();
    if (!rb) return;
    const engine::Vector3 position = transform()->position();
    rb->SetVelocity(engine::Vector2{_target.x - position.x, _target.y - position.y} * _speed);
}

void UntangleItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    _isDragged = true;
    _notCheckedForInertia = true;
    _target = GetMousePosInWorldCoord(0);
    Steer();
}

void UntangleItem::OnEndDrag(engine::PointerEventData* eventData) {
    // Let go, the point stays where it is; the drop then sees it at rest.
    if (isPicked())
        if (engine::Rigidbody2D* rb = Body()) rb->SetVelocity({0, 0});
    _isDragged = false;
    AbstractItem::OnEndDrag(eventData);
    PlayUnTapSound();
}

bool UntangleItem::IsAtRest() const {
    if (isPicked() || _isDragged) return false;
    const engine::Rigidbody2D* rb = _rb.get();
    return !rb || rb->velocity().SqrMagnitude() <= c_restSqrSpeed;
}

void UntangleItem::FixedUpdate() {
    // The last finger point, also while the finger is still.
    if (_isDragged) {
        Steer();
        return;
    }
    engine::Rigidbody2D* rb = Body();
    if (!rb) return;
    if (rb->velocity().SqrMagnitude() > c_restSqrSpeed) {
        // Pushed or put back while moving: its rest is reported too.
        _notCheckedForInertia = true;
    } else if (_notCheckedForInertia) {
        _notCheckedForInertia = false;
        _onStoppedMoving.Invoke();
    }
}

}  // namespace GameScripts::Untangle
