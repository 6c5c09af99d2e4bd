#pragma once
// Contact notifications. A component that implements one of these interfaces and sits on a
// collider's object (or on the object of the collider's rigidbody) is told about the collider's
// contacts after each physics step. Notifications reach disabled components too; components of
// an inactive object or of one being destroyed get none. Unloading a scene sends exits to the
// objects still alive at that moment. Pointers are valid during the call only: keep a Ref.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  // from the other collider towards the receiver's own
    float separation = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body
    std::vector<ContactPoint2D> contacts;   // empty on exit
    Vector2 relativeVelocity;               // other body's velocity minus the receiver's
    GameObject* gameObject() const;         // the other collider's object
    Transform* transform() const;
};

// Trigger overlaps: enter once, stay on every step while overlapping, exit once (also when either
// collider is disabled or destroyed while overlapping).
class ITriggerHandler2D {
public:
    virtual ~ITriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

// Solid contacts, with the same enter, stay and exit rules.
class ICollisionHandler2D {
public:
    virtual ~ICollisionHandler2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
