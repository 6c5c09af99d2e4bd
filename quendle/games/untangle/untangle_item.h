#pragma once
// A point of the untangle kind. It is never placed directly: while held its body is steered at
// every physics step towards the finger's last point, so walls and other points stop it, a still
// finger holds it, and it stops where it is let go. Once it has moved, it reports when it has come
// to rest.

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
    // Neither held nor moving.
    bool IsAtRest() const;
    bool notCheckedForInertia() const { return _notCheckedForInertia; }
    engine::Rigidbody2D* body() const { return _rb.get(); }

    // Editor-set: units per second per unit of distance to the pointer.
    float _speed = 10;

    int Row = 0;
    int Column = 0;

private:
    engine::Rigidbody2D* Body();
    void Steer();

    engine::Ref<engine::Rigidbody2D> _rb;
    engine::Vector3 _target;
    bool _isDragged = false;
    bool _notCheckedForInertia = false;
    engine::Event<> _onStoppedMoving;
};

}  // namespace GameScripts::Untangle
