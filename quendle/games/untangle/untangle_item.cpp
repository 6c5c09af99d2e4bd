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

void UntangleItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    _isDragged = true;
    _notCheckedForInertia = true;
    engine::Rigidbody2D* rb = _rb ? _rb.get() : GetComponent<engine::Rigidbody2D>();
    if (!rb) return;
    const engine::Vector3 pointer = GetMousePosInWorldCoord(0);
    const engine::Vector3 position = transform()->position();
    rb->SetVelocity(engine::Vector2{pointer.x - position.x, pointer.y - position.y} * _speed);
}

void UntangleItem::OnEndDrag(engine::PointerEventData* eventData) {
    AbstractItem::OnEndDrag(eventData);
    _isDragged = false;
    PlayUnTapSound();
}

void UntangleItem::FixedUpdate() {
    if (_isDragged || !_notCheckedForInertia) return;
    engine::Rigidbody2D* rb = _rb.get();
    if (!rb) return;
    if (rb->velocity().SqrMagnitude() <= c_restSqrSpeed) {
        _notCheckedForInertia = false;
        _onStoppedMoving.Invoke();
    }
}

}  // namespace GameScripts::Untangle
