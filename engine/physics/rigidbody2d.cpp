/*
 * Keeps the settings in fields and copies changes into a Box2D body once there is one; setters
 * work earlier because EnsureBody builds the body from the same fields. The pose goes from
 * transform to body at creation, while SetPosition and SetRotation write both and record the
 * transform's change stamp for PhysicsWorld. MovePosition and MoveRotation just leave a request in
 * fields. Enabling registers with the world, makes the body, then sets whether it takes part.
 */
#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // With neither a body nor an index in the world there is nothing to undo, so the world is not
    // looked up.
    if (!body_ && index_ < 0) return;
    if (auto* w = PhysicsWorld::Find()) w->DestroyBody(this);
}

void Rigidbody2D::OnEnable() {
    auto* w = PhysicsWorld::Instance();
    if (!w) return;
    w->AddBody(this);
    EnsureBody();
    // EnsureBody returns early for an existing body, so the enabled flag is brought up to date
    // here.
    ApplyEnabled();
}

void Rigidbody2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->RemoveBody(this);
    ApplyEnabled();
}

void Rigidbody2D::OnDestroy() {
    ReleaseBody();
}

void Rigidbody2D::OnTransformParentChanged() {
    if (auto* w = PhysicsWorld::Find()) w->MarkAttachmentsDirty();
}

void Rigidbody2D::ReleaseBody() {
    if (auto* w = PhysicsWorld::Find()) w->DestroyBody(this);
}

b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    auto* w = PhysicsWorld::Instance();
    if (!w) return nullptr;
    Vector2 p;
    float angle;
    ReadTransformPose(p, angle);
    b2BodyDef d;
    d.type = ToBox2D(type_);
    d.position = {p.x, p.y};
    d.angle = angle;
    d.linearVelocity = {velocity_.x, velocity_.y};
    d.angularVelocity = angular_velocity_;
    d.linearDamping = drag_;
    d.angularDamping = angular_drag_;
    d.gravityScale = gravity_scale_;
    d.fixedRotation = constraints_ == RigidbodyConstraints2D::FreezeRotation;
    d.bullet = detection_ == CollisionDetectionMode2D::Continuous;
    d.enabled = simulated_ && isActiveAndEnabled();
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w->world().CreateBody(&d);
    // Records the pose the body was made from, so that it does not count as a later move of the
    // transform.
    stamp_ = transform()->changeStamp();
    last_position_ = p;
    last_angle_ = angle;
    ApplyMass();
    return body_;
}

void Rigidbody2D::ReadTransformPose(Vector2& position, float& radians) const {
    PhysicsWorld::ReadPose(transform(), position, radians);
    if (body_) {
        float a = body_->GetAngle();
        // Adds the shortest turn to the body's angle, which can lie beyond a full turn. With the
        // body at 350 degrees and the transform at -5, the remainder of -355 is 5 and the result
        // is 355, so the body does not spin back.
        radians = a + std::remainder(radians - a, 2 * b2_pi);
    }
}

void Rigidbody2D::ApplyMass() {
    mass_dirty_ = false;
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes' densities, so earlier scaling does not build up. If the shapes
    // weigh 4 with inertia 2 and mass_ is 10, the inertia becomes 5. With no mass from shapes the
    // scaling is skipped, which avoids dividing by zero.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass > 0) md.I *= mass_ / md.mass;
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::ApplyEnabled() {
    if (body_) body_->SetEnabled(simulated_ && isActiveAndEnabled());
}

// ---------------- properties ----------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    // SetType recomputes the mass from the shapes, so mass_ has to be put back.
    ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
    // The negated comparison also refuses NaN; the old mass stays in force.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning(Format("Rigidbody2D : mass must be positive and finite (got {0})", mass));
        return;
    }
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravity_scale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angular_drag_ = std::max(drag, 0.0f);
    if (body_) body_->SetAngularDamping(angular_drag_);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
    constraints_ = constraints;
    if (!body_) return;
    body_->SetFixedRotation(constraints == RigidbodyConstraints2D::FreezeRotation);
    // Changing the fixed-rotation flag makes Box2D reset the mass data too.
    ApplyMass();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    ApplyEnabled();
}

Vector2 Rigidbody2D::velocity() const {
    // The simulation changes the body's velocity without touching velocity_, which holds the last
    // value set.
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angular_velocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degrees_per_second) {
    angular_velocity_ = degrees_per_second * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(angular_velocity_);
}

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    Vector3 p = transform()->position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
    Vector2 p;
    float a;
    PhysicsWorld::ReadPose(transform(), p, a);
    return a * Mathf::Rad2Deg;
}

void Rigidbody2D::SetPosition(Vector2 p) {
    float angle = body_ ? body_->GetAngle() : rotation() * Mathf::Deg2Rad;
    PhysicsWorld::WritePose(transform(), p, angle, false);
    if (!body_) return;
    body_->SetTransform({p.x, p.y}, angle);
    // SetTransform does not wake a sleeping body, which could otherwise hang in mid-air at its new
    // place.
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    // Read after WritePose, so this write is not taken for an outside move of the transform.
    stamp_ = transform()->changeStamp();
    last_position_ = p;
}

void Rigidbody2D::SetRotation(float degrees) {
    float angle = degrees * Mathf::Deg2Rad;
    Vector2 p = position();
    PhysicsWorld::WritePose(transform(), p, angle, true);
    if (!body_) return;
    body_->SetTransform({p.x, p.y}, angle);
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    stamp_ = transform()->changeStamp();
    last_angle_ = angle;
}

// Needs no body yet; a second call before the request is used replaces the target.
void Rigidbody2D::MovePosition(Vector2 target) {
    has_move_position_ = true;
    move_position_ = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
    has_move_rotation_ = true;
    move_angle_ = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // A force has no field to wait in, so the body is made now. On a dynamic body of mass 2 an
    // impulse of 6 changes the velocity by 3 at once, while a force acts during the next step.
    if (!EnsureBody()) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        body_->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!EnsureBody()) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

bool Rigidbody2D::IsAwake() const {
    // Without a body the answer is awake, so IsSleeping() is false.
    return !body_ || body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D clears the velocities and pending forces of a body put to sleep, so velocity() then
    // reads zero although velocity_ keeps its value.
    if (body_) body_->SetAwake(false);
}

}  // namespace engine
