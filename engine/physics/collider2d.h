#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody2D on its object or an ancestor;
// without one it is static, part of a shared static body at its transform. Shapes follow the
// collider's transform (world position, z rotation, lossy scale) before each step and query.
// The object's layer decides which other layers it collides with (Physics2D's layer matrix).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;

// Takes a collider's shapes in the collider's local space.
class ColliderShapeSink {
public:
    virtual void AddCircle(Vector2 center, float radius) = 0;
    // Convex, at most 8 points, either winding.
    virtual void AddPolygon(std::span<const Vector2> points) = 0;
    virtual void AddEdge(Vector2 a, Vector2 b) = 0;

protected:
    ~ColliderShapeSink() = default;
};

// Maps a collider's local space into the frame of the body it is attached to.
struct Affine2 {
    Vector2 x{1, 0}, y{0, 1}, t;
    Vector2 Apply(Vector2 p) const { return x * p.x + y * p.y + t; }
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Triggers report overlaps and do not push.
    bool isTrigger() const { return is_trigger_; }
    void SetIsTrigger(bool on);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    Rigidbody2D* attachedRigidbody() const;
    // True while the last physics step found the two touching or overlapping.
    bool IsTouching(const Collider2D* other) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    Collider2D() = default;
    // Rebuilds the shapes at the next step or query.
    void MarkShapeDirty() { shape_dirty_ = true; }
    virtual void BuildShapes(ColliderShapeSink& sink) const = 0;

private:
    friend class PhysicsWorld;

    bool is_trigger_ = false;
    Vector2 offset_;

    // Sync state kept by the world.
    int index_ = -1;
    int layer_ = 0;
    uint64_t stamp_ = 0;
    bool shape_dirty_ = true;
    Ref<Rigidbody2D> attached_;
    b2Body* fixture_body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    Affine2 to_body_;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(ColliderShapeSink& sink) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ColliderShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

// A closed outline, convex or not (split into convex parts); it may be reshaped every frame.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ColliderShapeSink& sink) const override;

private:
    std::vector<Vector2> points_;
    std::vector<std::vector<Vector2>> parts_;
};

// An open chain of two-sided segments; repeat the first point at the end to close it.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ColliderShapeSink& sink) const override;

private:
    std::vector<Vector2> points_;
};

}  // namespace engine
