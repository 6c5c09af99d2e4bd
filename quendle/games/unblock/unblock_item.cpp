/*
 * Drags a block by giving its physics body a velocity toward the finger, so that collisions can
 * still stop it. A press stores the pointer's depth and offset, the start of a drag makes the body
 * dynamic, and moves and physics steps renew the pull while a routine corrects sideways drift. The
 * _held flag links these parts: the pull and the routine run only while it is set.
 */
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "quendle/games/unblock/unblock_field.h"

namespace GameScripts::Unblock {

void UnblockItem::Start() {
    Rb = GetComponent<engine::Rigidbody2D>();
    if (engine::Rigidbody2D* rb = Rb.get()) rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
}

engine::Vector3 UnblockItem::PointerWorld(engine::Vector2 screen) const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, _mouseZCoord}) : engine::Vector3{};
}

void UnblockItem::KeepPointer(const engine::PointerEventData& eventData) {
    if (engine::Camera* camera = engine::Camera::main())
        _mouseZCoord = camera->WorldToScreenPoint(transform()->position()).z;
    // The depth must be stored first, because PointerWorld converts the screen point with it.
    _mouseOffset = transform()->position() - PointerWorld(eventData.position);
}

// The offset is taken at the press: the click comes only after a tap, never before a drag.
void UnblockItem::OnPointerDown(engine::PointerEventData& eventData) { KeepPointer(eventData); }
void UnblockItem::OnPointerClick(engine::PointerEventData& eventData) { KeepPointer(eventData); }

void UnblockItem::OnBeginDrag(engine::PointerEventData&) {
    engine::Rigidbody2D* rb = Rb.get();
    // Returning here leaves _held false, so the OnDrag and FixedUpdate calls that follow do
    // nothing.
    if (IsDisabled || !rb) return;
    rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
    rb->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    rb->SetMass(c_mass);
    rb->SetDrag(0);
    rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
    for (const auto& ref : ConnectedItems)
        if (UnblockItem* other = ref.get(); other && other->Rb)
            other->Rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
    const engine::Vector2 at = rb->position();
    _axisLine = IsVertical ? at.x : at.y;
    // Until the first OnDrag the target is the block's own place, so an early physics step doesn't
    // pull it away.
    _target = transform()->position();
    // Must be set before the routine starts, since its loop ends as soon as _held is false.
    _held = true;
    StartRoutine(HoldOnAxis());
}

void UnblockItem::OnDrag(engine::PointerEventData& eventData) {
    if (!_held) return;
    _target = PointerWorld(eventData.position) + _mouseOffset;
    Pull();
}

// The pull follows the last finger point every physics step, so a finger held still stops the
// block at it instead of letting it glide on at the speed of the last move.
void UnblockItem::FixedUpdate() {
    if (_held) Pull();
}

void UnblockItem::Pull() {
    engine::Rigidbody2D* rb = Rb.get();
    if (!rb) return;
    const engine::Vector2 at = rb->position();
    // Speed falls with the distance: at Speed 8, a finger 0.5 away gives 4 units per second, and
    // 0.1 away gives 0.8.
    rb->SetVelocity(IsVertical ? engine::Vector2{0, Speed * (_target.y - at.y)} : engine::Vector2{Speed * (_target.x - at.x), 0});
}

engine::Routine UnblockItem::HoldOnAxis() {
    while (_held) {
        co_await engine::WaitForFixedUpdate{};
        engine::Rigidbody2D* rb = Rb.get();
        // The drag may have ended during the wait, so both are tested again.
        if (!_held || !rb) break;
        const engine::Vector2 at = rb->position();
        if (IsVertical ? at.x != _axisLine : at.y != _axisLine)
            rb->SetPosition(IsVertical ? engine::Vector2{_axisLine, at.y} : engine::Vector2{at.x, _axisLine});
    }
}

void UnblockItem::OnEndDrag(engine::PointerEventData&) {
    _held = false;
    if (engine::Rigidbody2D* rb = Rb.get()) rb->SetBodyType(engine::RigidbodyType2D::Static);
    for (const auto& ref : ConnectedItems)
        if (UnblockItem* other = ref.get(); other && other->Rb) other->Rb->SetBodyType(engine::RigidbodyType2D::Static);
}

}  // namespace GameScripts::Unblock
