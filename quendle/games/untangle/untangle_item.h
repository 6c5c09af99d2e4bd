#pragma once
// A point of the untangle kind. It is never placed directly: while dragged its body is given a
// velocity towards the pointer, so walls and other points stop it. After a drag it reports once
// when it has come to rest.

#include "engine/physics/rigidbody2d.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/abstract_item.h"

namespace GameScripts::Untangle {

class UntangleItem : public Abstractions::AbstractItem, public engine::IPointerDownHandler {
public:
    // Squared speed at or below which a point counts as at rest.
    static constexpr float c_restSqrSpeed = 0.01f;

    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(engine::PointerEventData& data) override;

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void SetData() override {}
    void SetPosition() override {}
    using AbstractItem::SetPosition;

    int SubscribeOnStoppedMoving(std::function<void()> handler) { return handler ? _onStoppedMoving.Add(std::move(handler)) : 0; }
    void UnsubscribeOnStoppedMoving(int token) { _onStoppedMoving.Remove(token); }

    bool isDragged() const { return _isDragged; }
    bool notCheckedForInertia() const { return _notCheckedForInertia; }
    engine::Rigidbody2D* body() const { return _rb.get(); }

    // Editor-set: units per second per unit of distance to the pointer.
    float _speed = 10;

    int Row = 0;
    int Column = 0;

private:
    engine::Ref<engine::Rigidbody2D> _rb;
    bool _isDragged = false;
    bool _notCheckedForInertia = false;
    engine::Event<> _onStoppedMoving;
};

}  // namespace GameScripts::Untangle
