/*
 * Holds the collider settings and describes their shapes to a sink, while PhysicsWorld keeps the
 * fixtures. Enabling registers a collider and disabling removes it. Setters only mark the shape
 * dirty when a value really changes, and BuildShapes later gives the geometry in local space with
 * the offset applied.
 */
#include "engine/physics/collider2d.h"

#include <array>

#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

Collider2D::~Collider2D() {
    // A negative index means the world does not hold this collider.
    if (index_ < 0) return;
    if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(this, false);
}

void Collider2D::SetIsTrigger(bool on) {
    if (is_trigger_ == on) return;
    is_trigger_ = on;
    MarkShapeDirty();
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    MarkShapeDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Searched anew on each call, not read from attached_, the world's own sync state.
    return GetComponentInParent<Rigidbody2D>();
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!other || other == this) return false;
    auto* w = PhysicsWorld::Find();
    return w && w->Touching(this, other);
}

void Collider2D::OnEnable() {
    if (auto* w = PhysicsWorld::Instance()) w->AddCollider(this);
}

void Collider2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(this, true);
}

void Collider2D::OnTransformParentChanged() {
    // A new parent can change which Rigidbody2D is nearest.
    if (auto* w = PhysicsWorld::Find()) w->MarkAttachmentsDirty();
}

// ---------------- shapes ----------------

void BoxCollider2D::SetSize(Vector2 size) {
    if (size_ == size) return;
    size_ = size;
    MarkShapeDirty();
}

void BoxCollider2D::BuildShapes(ColliderShapeSink& sink) const {
    Vector2 h = size_ * 0.5f, o = offset();
    // Size (2, 1) with offset (0, 0.5) gives corners (-1, 0), (1, 0), (1, 1) and (-1, 1).
    const std::array<Vector2, 4> corners{o + Vector2{-h.x, -h.y}, o + Vector2{h.x, -h.y},
                                         o + Vector2{h.x, h.y}, o + Vector2{-h.x, h.y}};
    sink.AddPolygon(corners);
}

void CircleCollider2D::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeDirty();
}

void CircleCollider2D::BuildShapes(ColliderShapeSink& sink) const {
    sink.AddCircle(offset(), radius_);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    if (points == points_) return;
    points_ = std::move(points);
    // Split once here and stored without the offset, so moving the offset needs no new split.
    parts_ = DecomposePolygon(points_, b2_maxPolygonVertices);
    MarkShapeDirty();
}

void PolygonCollider2D::BuildShapes(ColliderShapeSink& sink) const {
    std::array<Vector2, b2_maxPolygonVertices> buf;
    for (const auto& part : parts_) {
        size_t n = std::min(part.size(), buf.size());
        for (size_t i = 0; i < n; ++i) buf[i] = part[i] + offset();
        // The buffer is reused for the next part, so a sink must copy the points before it
        // returns.
        sink.AddPolygon(std::span<const Vector2>(buf.data(), n));
    }
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    if (points == points_) return;
    points_ = std::move(points);
    MarkShapeDirty();
}

void EdgeCollider2D::BuildShapes(ColliderShapeSink& sink) const {
    // Writing i + 1 on the left avoids wrapping below zero when there are no points. Four points
    // give three edges; none or one gives no edge.
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        sink.AddEdge(points_[i] + offset(), points_[i + 1] + offset());
}

}  // namespace engine
