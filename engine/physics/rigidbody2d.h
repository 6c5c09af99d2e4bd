#pragma once
// A simulated body. Colliders on its object and on descendants (without a nearer body) make its
// shape. Before each step the body follows its transform when the transform was moved; after the
// step a moving body writes its pose back (world position x/y, z rotation).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };
enum class RigidbodyConstraints2D { None, FreezeRotation };

class PhysicsWorld;

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool on) {
        SetBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    // Total mass; the colliders' shapes only decide the centre and the inertia.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravity_scale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angular_drag_; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D constraints);
    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    // A body that is not simulated has no contacts and is not seen by queries.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degrees_per_second);
    // World position and z rotation (degrees) of the body; setting them moves the transform too.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const;
    void SetRotation(float degrees);

    // Moves the body over the next physics step by giving it the velocity that gets it there;
    // the velocity it had is restored after that step. Meant for kinematic bodies.
    void MovePosition(Vector2 target);
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    // Internal: the simulation body, made on first need.
    b2Body* body() const { return body_; }
    b2Body* EnsureBody();

private:
    friend class PhysicsWorld;
    void ApplyMass();
    void ApplyEnabled();
    void ReleaseBody();
    // Pose of the transform, angle kept continuous with the body's.
    void ReadTransformPose(Vector2& position, float& radians) const;

    b2Body* body_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravity_scale_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    bool simulated_ = true;
    Vector2 velocity_;
    float angular_velocity_ = 0;  // radians per second, until the body exists

    // Sync state kept by the world.
    int index_ = -1;
    uint64_t stamp_ = 0;
    Vector2 last_position_;
    float last_angle_ = 0;
    bool mass_dirty_ = false;
    bool has_move_position_ = false;
    bool has_move_rotation_ = false;
    bool restore_velocity_ = false;
    Vector2 move_position_;
    float move_angle_ = 0;
    Vector2 saved_velocity_;
    float saved_angular_velocity_ = 0;
};

}  // namespace engine
