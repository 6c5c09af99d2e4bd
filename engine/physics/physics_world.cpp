/*
 * Keeps a Box2D world in step with the transforms and turns its contacts into enter, stay and exit
 * calls. A fixed step syncs transforms into bodies and fixtures, applies pending moves as
 * velocities, steps, writes poses back, then compares the touching pairs with those of the step
 * before. Adding a collider or body just sets dirty flags; the work waits for the next sync, which
 * the overlap and ray queries also run before looking. The pair list stays sorted by key, which
 * both the merge and the binary search rely on.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

b2Vec2 B2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 V2(b2Vec2 v) {
    return {v.x, v.y};
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Collider local space into the frame of `body` (world space for the shared static body).
Affine2 Relative(const Transform* collider, const Transform* body) {
    const Matrix4x4& m = collider->localToWorldMatrix();
    // The first two columns are where the local x and y axes land and the fourth is the
    // translation, so scale and shear survive while z is dropped.
    Affine2 a{{m.at(0, 0), m.at(1, 0)}, {m.at(0, 1), m.at(1, 1)}, {m.at(0, 3), m.at(1, 3)}};
    if (!body) return a;
    Vector2 p;
    float angle;
    PhysicsWorld::ReadPose(body, p, angle);
    float c = std::cos(angle), s = std::sin(angle);
    // Turns by minus the body's angle. For a body at (2, 0) turned 90 degrees, a collider at (2,
    // 3) has the offset (0, 3), which becomes (3, 0). The body's scale is not divided out: Box2D
    // bodies have none, so it has to end up in the fixtures.
    auto inv = [&](Vector2 v) { return Vector2{c * v.x + s * v.y, -s * v.x + c * v.y}; };
    return {inv(a.x), inv(a.y), inv(a.t - p)};
}

bool Near(const Affine2& a, const Affine2& b) {
    auto close = [](Vector2 u, Vector2 v, float tol) {
        return std::fabs(u.x - v.x) <= tol && std::fabs(u.y - v.y) <= tol;
    };
    // Rounding error grows with the size of the offset, so the translation tolerance does as well:
    // about 0.01 at an offset of 1000.
    float tol = 1e-5f * (1 + std::max(std::fabs(a.t.x), std::fabs(a.t.y)));
    return close(a.x, b.x, 1e-5f) && close(a.y, b.y, 1e-5f) && close(a.t, b.t, tol);
}

// Turns shapes in collider space into fixtures on the body, dropping degenerate ones.
class FixtureSink final : public ColliderShapeSink {
public:
    FixtureSink(b2Body* body, Collider2D* owner, const Affine2& xf, bool sensor,
                std::vector<b2Fixture*>& out)
        : body_(body), owner_(owner), xf_(xf), sensor_(sensor), out_(out) {}

    void AddCircle(Vector2 center, float radius) override {
        // A circle cannot become an ellipse, so the larger axis scale wins: radius 1 under scale
        // (2, 3) gives 3.
        float r = radius * std::max(xf_.x.Magnitude(), xf_.y.Magnitude());
        Vector2 p = xf_.Apply(center);
        if (!(r > 0) || !std::isfinite(r) || !Finite(p)) return;
        b2CircleShape s;
        s.m_p = B2(p);
        s.m_radius = r;
        Add(s);
    }

    void AddPolygon(std::span<const Vector2> points) override {
        if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return;
        b2Vec2 v[b2_maxPolygonVertices];
        int n = 0;
        // Same weld distance as b2PolygonShape::Set. Welding here first lets a polygon that
        // collapses below three corners be dropped before Set, which does not accept one, gets to
        // see it.
        const float weld = 0.5f * b2_linearSlop;
        for (Vector2 p : points) {
            Vector2 q = xf_.Apply(p);
            if (!Finite(q)) return;
            bool repeated = false;
            for (int i = 0; i < n && !repeated; ++i)
                repeated = b2DistanceSquared(v[i], B2(q)) < weld * weld;
            if (!repeated) v[n++] = B2(q);
        }
        if (n < 3) return;
        float area = 0;
        for (int i = 0; i < n; ++i) area += b2Cross(v[i], v[(i + 1) % n]);
        // The cross products sum to twice the signed area, hence the half: a 2 by 2 square sums to
        // 8 and has area 4. The sign is ignored because a mirroring scale reverses the winding,
        // and Set builds its own hull whatever the order.
        if (std::fabs(area) * 0.5f <= b2_linearSlop * b2_linearSlop) return;
        b2PolygonShape s;
        s.Set(v, n);
        Add(s);
    }

    void AddEdge(Vector2 a, Vector2 b) override {
        Vector2 p = xf_.Apply(a), q = xf_.Apply(b);
        if (!Finite(p) || !Finite(q) || (q - p).SqrMagnitude() <= b2_linearSlop * b2_linearSlop)
            return;
        b2EdgeShape s;
        s.SetTwoSided(B2(p), B2(q));
        Add(s);
    }

private:
    void Add(const b2Shape& shape) {
        b2FixtureDef d;
        d.shape = &shape;
        d.density = 1;
        d.friction = 0.4f;
        d.restitution = 0;
        d.isSensor = sensor_;
        d.userData.pointer = reinterpret_cast<uintptr_t>(owner_);
        out_.push_back(body_->CreateFixture(&d));
    }

    b2Body* body_;
    Collider2D* owner_;
    Affine2 xf_;
    bool sensor_;
    std::vector<b2Fixture*>& out_;
};

// Components on the collider's object, and on its body's object, that take these notifications.
template <class Handler>
void CollectReceivers(Collider2D* c, Rigidbody2D* rb, std::vector<Ref<Component>>& out) {
    auto scan = [&](GameObject* go) {
        if (!go || go->destroying() || !go->activeInHierarchy()) return;
        for (auto& comp : go->components())
            if (!comp->destroying() && dynamic_cast<Handler*>(comp.get()))
                out.emplace_back(comp.get());
    };
    scan(c->gameObject());
    // Without the comparison, a collider on the same object as its body would have its handlers
    // listed and called twice.
    if (rb && rb->gameObject() != c->gameObject()) scan(rb->gameObject());
}

Vector2 VelocityOf(b2Body* body) {
    return body ? V2(body->GetLinearVelocity()) : Vector2{};
}

}  // namespace

// ---------------- setup ----------------

PhysicsWorld::PhysicsWorld()
    : listener_(std::make_unique<Listener>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    // Box2D stores raw pointers to the listener, so it has to stay alive for as long as the world
    // is stepped.
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    b2BodyDef def;
    // One static body at the origin carries the colliders that have no Rigidbody2D, so their
    // fixtures are in world coordinates. Its user data stays null, which is how other code tells
    // that no Rigidbody2D owns it.
    static_body_ = world_->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally go before the engine's systems; forget any that are left.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer))
            rb->body_ = nullptr;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (Collider2D* c = ColliderOf(f)) {
                c->fixtures_.clear();
                c->fixture_body_ = nullptr;
            }
        }
    }
    // Index -1 means not registered; it lets a surviving component be added to another world
    // later.
    for (Collider2D* c : colliders_) c->index_ = -1;
    for (Rigidbody2D* rb : bodies_) rb->index_ = -1;
}

// Creates the world on first use. Callers have to handle null, which comes back when no engine is
// current.
PhysicsWorld* PhysicsWorld::Instance() {
    if (!Engine::HasCurrent()) {
        Log::Error("PhysicsWorld : there is no engine to simulate in");
        return nullptr;
    }
    Engine& e = Engine::Current();
    if (auto* w = e.GetSystem<PhysicsWorld>()) return w;
    return e.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::ReadPose(const Transform* t, Vector2& position, float& radians) {
    Vector3 p = t->position();
    // The angle is where the local x axis lands in the xy plane, between -pi and pi. Tilt about x
    // leaves it alone, while half a turn about y reads as half a turn in the plane.
    Vector3 r = t->rotation() * Vector3::Right();
    position = {p.x, p.y};
    radians = std::atan2(r.y, r.x);
}

void PhysicsWorld::WritePose(Transform* t, Vector2 position, float radians, bool rotate) {
    // The simulation knows no depth, so the transform's own z is carried over.
    t->SetPosition({position.x, position.y, t->position().z});
    if (!rotate) return;
    Quaternion q = t->rotation();
    float degrees = radians * Mathf::Rad2Deg;
    if (q.x == 0 && q.y == 0) {
        // With no tilt the angle is set outright, so rounding does not build up over many steps.
        t->SetRotation(Quaternion::Euler(0, 0, degrees));
    } else {
        // Keep any tilt about x and y; turn about world z only.
        Vector3 r = q * Vector3::Right();
        float current = std::atan2(r.y, r.x) * Mathf::Rad2Deg;
        // Multiplying on the left turns about the world's z axis. If the x axis now points at 30
        // degrees and 50 is wanted, the tilted rotation is turned by a further 20.
        t->SetRotation(Quaternion::AngleAxis(degrees - current, Vector3::Forward()) * q);
    }
}

// ---------------- settings ----------------

Vector2 PhysicsWorld::gravity() const {
    return V2(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 g) {
    world_->SetGravity(B2(g));
    // Box2D does not wake bodies when gravity changes, and sleeping ones would go on hanging where
    // they are.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
        Log::Error(Format("Physics2D : layer numbers must be in 0..31 (got {0} and {1})", a, b));
        return;
    }
    // Both halves of the matrix are written, so IgnoresLayers can read just one. Ignoring 8 with
    // 10 sets bit 10 in row 8 and bit 8 in row 10.
    auto set = [&](int x, int y) {
        if (ignore) {
            ignore_[static_cast<size_t>(x)] |= 1u << y;
        } else {
            ignore_[static_cast<size_t>(x)] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
    // Box2D asks the filter again about an existing contact only after a refilter; without it,
    // colliders already touching would keep colliding.
    for (Collider2D* c : colliders_) Refilter(c);
}

bool PhysicsWorld::IgnoresLayers(int a, int b) const {
    // Bad indices count as not ignored, and the test keeps the shift below within range.
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
    return (ignore_[static_cast<size_t>(a)] >> b) & 1u;
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
    // Triggers are found by the overlap pass after the step, not by the solver.
    if (fa->IsSensor() || fb->IsSensor()) return false;
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    // Uses the layer cached in the collider, not the object's current one. SyncTransforms notices
    // a layer change, updates the cache and refilters.
    return a && b && !IgnoresLayers(a->layer_, b->layer_);
}

bool PhysicsWorld::Listener::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return world.ShouldCollide(a, b);
}

void PhysicsWorld::Listener::BeginContact(b2Contact* contact) {
    world.RecordImpact(contact);
}

void PhysicsWorld::RecordImpact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    // Box2D normally reports a new contact before its solver changes the velocities, so this keeps
    // the speed of approach; after the step, a body that stopped dead would show none. With A at
    // rest and B falling at 5, the record is (0, -5).
    impacts_.push_back(
        {a, b, V2(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity())});
}

// ---------------- components ----------------

void PhysicsWorld::AddCollider(Collider2D* c) {
    // The index is the collider's slot in the list, so zero or more means it is already registered
    // and a second add changes nothing.
    if (c->index_ >= 0) return;
    c->index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    c->shape_dirty_ = true;
    // A new collider may belong to a body further up its hierarchy; the lookup waits for the next
    // sync.
    attachments_dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider2D* c, bool notify) {
    if (c->index_ < 0) return;
    const uint64_t id = c->InstanceId();
    std::vector<Pair> gone;
    // erase_if keeps the order of what stays, so the pair list remains sorted.
    std::erase_if(pairs_, [&](Pair& p) {
        if (p.key.a != id && p.key.b != id) return false;
        gone.push_back(std::move(p));
        return true;
    });
    // Exits are prepared while the collider still has its body and shapes.
    std::vector<Event> exits;
    if (notify) {
        for (Pair& p : gone) {
            Event e;
            if (p.a && p.b && MakeEvent(Phase::Exit, p.key, p.a.get(), p.b.get(), nullptr, 0, e))
                exits.push_back(std::move(e));
        }
    }
    DestroyFixtures(c);
    auto idx = static_cast<size_t>(c->index_);
    // The last entry fills the hole: removing slot 1 of four moves the entry from slot 3 there.
    // When the collider is itself the last one these lines act on it, so its index may be set to
    // -1 only afterwards.
    colliders_[idx] = colliders_.back();
    colliders_[idx]->index_ = c->index_;
    colliders_.pop_back();
    c->index_ = -1;
    c->attached_.reset();
    // Handlers can add or remove colliders, so they run last, when the lists, indices and fixtures
    // agree again.
    for (Event& e : exits) Dispatch(e);
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    if (rb->index_ >= 0) return;
    rb->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    rb->mass_dirty_ = true;
    attachments_dirty_ = true;
}

// Only takes the component off the list. Its Box2D body stays in place until DestroyBody.
void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    if (rb->index_ < 0) return;
    auto idx = static_cast<size_t>(rb->index_);
    bodies_[idx] = bodies_.back();
    bodies_[idx]->index_ = rb->index_;
    bodies_.pop_back();
    rb->index_ = -1;
}

void PhysicsWorld::DestroyBody(Rigidbody2D* rb) {
    RemoveBody(rb);
    if (!rb->body_) return;
    // Destroying a Box2D body frees its fixtures too, so colliders have to let go of theirs first
    // or they would keep dangling pointers. Marking them dirty makes the next sync build them
    // again on whichever body they then belong to.
    for (Collider2D* c : colliders_) {
        if (c->fixture_body_ != rb->body_) continue;
        DestroyFixtures(c);
        c->shape_dirty_ = true;
    }
    attachments_dirty_ = true;
    world_->DestroyBody(rb->body_);
    rb->body_ = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
    b2Body* body = c->fixture_body_;
    if (body) {
        for (b2Fixture* f : c->fixtures_) body->DestroyFixture(f);
        // Box2D recomputes a body's mass when a fixture is removed, so ApplyMass has to run again
        // at the end of the sync. The shared static body has no owner and is passed over.
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rb->mass_dirty_ = true;
    }
    c->fixtures_.clear();
    c->fixture_body_ = nullptr;
}

void PhysicsWorld::Refilter(Collider2D* c) {
    for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsWorld::Rebuild(Collider2D* c, b2Body* body, const Affine2& to_body) {
    DestroyFixtures(c);
    // The contact filter reads this cached layer, so it is brought up to date before the new
    // fixtures exist.
    c->layer_ = c->gameObject()->layer();
    FixtureSink sink(body, c, to_body, c->is_trigger_, c->fixtures_);
    c->BuildShapes(sink);
    // Set even when every shape was degenerate and no fixture came out. The collider then counts
    // as built and is not tried again until it or its placement changes.
    c->fixture_body_ = body;
    c->to_body_ = to_body;
    c->shape_dirty_ = false;
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        rb->mass_dirty_ = true;
}

void PhysicsWorld::ResolveAttachments() {
    attachments_dirty_ = false;
    for (Collider2D* c : colliders_) {
        Rigidbody2D* rb = c->GetComponentInParent<Rigidbody2D>();
        // Colliders that keep their body keep their fixtures as well, and with them their running
        // contacts.
        if (rb == c->attached_.get()) continue;
        DestroyFixtures(c);
        c->attached_ = rb;
        c->shape_dirty_ = true;
    }
}

// ---------------- stepping ----------------

void PhysicsWorld::SyncTransforms() {
    // Comes first because the collider loop below chooses its body from the attachment.
    if (attachments_dirty_) ResolveAttachments();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->EnsureBody();
        if (!b) continue;
        uint64_t stamp = rb->transform()->changeStamp();
        // An equal stamp means nothing has touched the transform since the last sync or the last
        // write-back by FixedStep, so the pose need not be read.
        if (stamp == rb->stamp_) continue;
        rb->stamp_ = stamp;
        Vector2 p;
        float angle;
        rb->ReadTransformPose(p, angle);
        b2Vec2 bp = b->GetPosition();
        // A transform that was touched but not really moved leaves the body alone, so a sleeping
        // body can stay asleep.
        if (std::fabs(p.x - bp.x) > 1e-6f || std::fabs(p.y - bp.y) > 1e-6f ||
            std::fabs(angle - b->GetAngle()) > 1e-6f) {
            b->SetTransform(B2(p), angle);
            if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
        }
        // Taken from the body rather than the transform, so that FixedStep, which compares
        // exactly, sees only movement made by the simulation.
        rb->last_position_ = V2(b->GetPosition());
        rb->last_angle_ = b->GetAngle();
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        Transform* t = c->transform();
        int layer = c->gameObject()->layer();
        // A new layer changes only what may collide, so refiltering is enough and the shapes stay.
        if (layer != c->layer_) {
            c->layer_ = layer;
            Refilter(c);
        }
        uint64_t stamp = t->changeStamp();
        if (!c->shape_dirty_ && stamp == c->stamp_) continue;
        c->stamp_ = stamp;
        Rigidbody2D* rb = c->attached_.get();
        b2Body* body = rb ? rb->EnsureBody() : static_body_;
        if (!body) continue;
        Affine2 xf = Relative(t, rb ? rb->transform() : nullptr);
        // When a body moves its collider along, the collider's stamp changes but its place
        // relative to the body does not. Skipping the rebuild here preserves contacts and saves
        // the work on each move.
        if (!c->shape_dirty_ && c->fixture_body_ == body && Near(xf, c->to_body_)) continue;
        Rebuild(c, body, xf);
    }
    // Runs last because the rebuilds above mark masses dirty.
    for (Rigidbody2D* rb : bodies_)
        if (rb->mass_dirty_) rb->ApplyMass();
}

void PhysicsWorld::FixedStep(float dt) {
    // Also turns away NaN; the move velocities below divide by dt.
    if (!(dt > 0)) return;
    SyncTransforms();
    // Impact records serve a single step: BeginContact fills them and UpdatePairs reads them for
    // enter events.
    impacts_.clear();
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->has_move_position_ && !rb->has_move_rotation_) continue;
        b2Body* b = rb->body_;
        if (b && b->IsEnabled() && b->GetType() != b2_staticBody) {
            // A requested move is carried out as a velocity for one step, so that the body meets
            // obstacles on the way. The real velocity is put back afterwards, or the body would
            // keep drifting.
            rb->saved_velocity_ = V2(b->GetLinearVelocity());
            rb->saved_angular_velocity_ = b->GetAngularVelocity();
            float angle = b->GetAngle();
            // Takes the shorter way round. From 3.0 to -3.0 the plain difference is -6, but the
            // remainder is about 0.283, so the target becomes 3.283.
            float target_angle = rb->has_move_rotation_
                                     ? angle + std::remainder(rb->move_angle_ - angle, 2 * b2_pi)
                                     : angle;
            b2Vec2 target = rb->has_move_position_ ? B2(rb->move_position_) : b->GetPosition();
            // Box2D's linear velocity is that of the center of mass, so the target for the body's
            // origin is shifted to its center. With a local center of (1, 0), target (5, 0) and
            // angle 0, the center heads for (6, 0). Covering 0.1 in a dt of 0.02 takes a speed of
            // 5.
            b2Vec2 center = target + b2Mul(b2Rot(target_angle), b->GetLocalCenter());
            b->SetLinearVelocity((1.0f / dt) * (center - b->GetWorldCenter()));
            b->SetAngularVelocity((target_angle - angle) / dt);
            rb->restore_velocity_ = true;
        }
        // Cleared even for a static or disabled body, so an unusable request is not carried into a
        // later step.
        rb->has_move_position_ = rb->has_move_rotation_ = false;
    }

    // 8 velocity and 3 position iterations.
    world_->Step(dt, 8, 3);

    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
        if (rb->restore_velocity_) {
            rb->restore_velocity_ = false;
            b->SetLinearVelocity(B2(rb->saved_velocity_));
            b->SetAngularVelocity(rb->saved_angular_velocity_);
        }
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        Vector2 p = V2(b->GetPosition());
        float angle = b->GetAngle();
        // The exact comparison is intended: a resting body returns the very same floats, and its
        // transform is then not written or stamped.
        if (p == rb->last_position_ && angle == rb->last_angle_) continue;
        Transform* t = rb->transform();
        WritePose(t, p, angle, angle != rb->last_angle_);
        rb->last_position_ = p;
        rb->last_angle_ = angle;
        // Read after the write, so the next sync does not mistake this change for a move from
        // outside.
        rb->stamp_ = t->changeStamp();
    }
    UpdatePairs();
}

// ---------------- contacts ----------------

PhysicsWorld::PairKey PhysicsWorld::KeyOf(Collider2D*& a, Collider2D*& b, bool trigger) {
    // Swaps the caller's own pointers too, so the first collider goes with the smaller id. Ids 7
    // and 3 give the key (3, 7) whichever way round they arrive.
    if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
    return {a->InstanceId(), b->InstanceId(), trigger};
}

void PhysicsWorld::FindTriggerTouches(std::vector<Touch>& out) {
    struct Query final : b2QueryCallback {
        bool ReportFixture(b2Fixture* g) override {
            found.push_back(g);
            return true;
        }
        std::vector<b2Fixture*> found;
    } query;
    // The contact filter refuses sensors, so Box2D makes no contacts for triggers. Each trigger
    // shape instead asks the broad phase for candidates by bounding box and then tests the real
    // shapes against each other.
    for (Collider2D* c : colliders_) {
        if (!c->is_trigger_) continue;
        for (b2Fixture* f : c->fixtures_) {
            b2Body* bf = f->GetBody();
            // A disabled body's fixtures are gone from the broad phase, but this loop still
            // reaches them through the collider.
            if (!bf->IsEnabled()) continue;
            const b2Shape* sf = f->GetShape();
            for (int32 child = 0; child < sf->GetChildCount(); ++child) {
                b2AABB box;
                sf->ComputeAABB(&box, bf->GetTransform(), child);
                query.found.clear();
                world_->QueryAABB(&query, box);
                for (b2Fixture* g : query.found) {
                    Collider2D* o = ColliderOf(g);
                    b2Body* bg = g->GetBody();
                    if (!o || o == c || bg == bf) continue;
                    // Something has to move: two static colliders never report.
                    if (bf->GetType() == b2_staticBody && bg->GetType() == b2_staticBody) continue;
                    // Two triggers: found from the older one's side.
                    if (o->is_trigger_ && o->InstanceId() < c->InstanceId()) continue;
                    if (IgnoresLayers(c->layer_, o->layer_)) continue;
                    const b2Shape* sg = g->GetShape();
                    for (int32 gc = 0; gc < sg->GetChildCount(); ++gc) {
                        if (!b2TestOverlap(sf, child, sg, gc, bf->GetTransform(),
                                           bg->GetTransform()))
                            continue;
                        Collider2D* a = c;
                        Collider2D* b = o;
                        PairKey key = KeyOf(a, b, true);
                        out.push_back({key, a, b, nullptr});
                        // One touching child of the other shape is enough. Further children or
                        // fixtures can still add the same key again; UpdatePairs folds those into
                        // one pair.
                        break;
                    }
                }
            }
        }
    }
}

void PhysicsWorld::UpdatePairs() {
    std::vector<Touch> touches;
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
        // Box2D lists a contact as soon as the bounding boxes overlap, so many entries are near
        // misses.
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        Collider2D* a = ColliderOf(k->GetFixtureA());
        Collider2D* b = ColliderOf(k->GetFixtureB());
        if (!a || !b || a == b) continue;
        PairKey key = KeyOf(a, b, false);
        touches.push_back({key, a, b, k});
    }
    FindTriggerTouches(touches);
    // Besides ordering the list for the merge, this puts touches with the same key side by side.
    std::stable_sort(touches.begin(), touches.end(),
                     [](const Touch& x, const Touch& y) { return x.key < y.key; });

    std::vector<Pair> next;
    next.reserve(pairs_.size() + 4);
    std::vector<Event> exits, enters, stays;
    size_t i = 0, j = 0;
    // Merges two sorted lists. With old pairs P, Q and new touches Q, R, the result is exit for P,
    // stay for Q and enter for R.
    while (i < pairs_.size() || j < touches.size()) {
        // Touches j up to k share one key, so colliders made of several fixtures give one event
        // holding all their contacts.
        size_t k = j;
        while (k < touches.size() && touches[k].key == touches[j].key) ++k;
        bool has_old = i < pairs_.size();
        bool has_new = j < touches.size();
        Event e;
        if (has_old && (!has_new || pairs_[i].key < touches[j].key)) {
            Pair& p = pairs_[i++];
            if (p.a && p.b && MakeEvent(Phase::Exit, p.key, p.a.get(), p.b.get(), nullptr, 0, e))
                exits.push_back(std::move(e));
            continue;
        }
        const Touch& t = touches[j];
        bool stay = has_old && pairs_[i].key == t.key;
        if (stay) ++i;
        if (MakeEvent(stay ? Phase::Stay : Phase::Enter, t.key, t.a, t.b, &touches[j], k - j, e))
            (stay ? stays : enters).push_back(std::move(e));
        // Recorded even when nobody listens, so Touching still finds the pair, and a handler added
        // during the contact gets stay rather than a late enter.
        next.push_back({t.key, t.a, t.b});
        j = k;
    }
    // Has to happen before any handler runs: a handler may remove a collider, which edits this
    // list, or ask Touching, which reads it.
    pairs_ = std::move(next);
    for (auto* list : {&exits, &enters, &stays})
        for (Event& e : *list) Dispatch(e);
}

bool PhysicsWorld::MakeEvent(Phase phase, const PairKey& key, Collider2D* a, Collider2D* b,
                             const Touch* touches, size_t count, Event& out) const {
    out.phase = phase;
    out.trigger = key.trigger;
    Rigidbody2D* rb_a = a->attached_.get();
    Rigidbody2D* rb_b = b->attached_.get();
    if (key.trigger) {
        CollectReceivers<ITriggerHandler2D>(a, rb_a, out.receivers_a);
        CollectReceivers<ITriggerHandler2D>(b, rb_b, out.receivers_b);
    } else {
        CollectReceivers<ICollisionHandler2D>(a, rb_a, out.receivers_a);
        CollectReceivers<ICollisionHandler2D>(b, rb_b, out.receivers_b);
    }
    // With no receivers the event is dropped before the costlier contact details are gathered.
    if (out.receivers_a.empty() && out.receivers_b.empty()) return false;
    out.a = a;
    out.b = b;
    out.body_a = rb_a;
    out.body_b = rb_b;
    if (key.trigger) return true;

    for (size_t n = 0; n < count; ++n) {
        b2Contact* k = touches[n].contact;
        if (!k) continue;
        b2WorldManifold wm;
        k->GetWorldManifold(&wm);
        // Box2D's normal points from fixture A to fixture B; ours points towards `a`.
        Vector2 normal = V2(wm.normal);
        if (ColliderOf(k->GetFixtureA()) == a) normal = -normal;
        for (int32 p = 0; p < k->GetManifold()->pointCount; ++p)
            out.contacts.push_back({V2(wm.points[p]), normal, wm.separations[p]});
    }
    // Velocity of b minus that of a, read after the step. Enter events replace it below with the
    // recorded impact velocity when there is one.
    out.velocity = VelocityOf(b->fixture_body_) - VelocityOf(a->fixture_body_);
    if (phase == Phase::Enter) {
        for (const ImpactVelocity& iv : impacts_) {
            if (iv.a == a && iv.b == b) {
                out.velocity = iv.velocity;
                break;
            }
            // Box2D may have held the two fixtures the other way round, in which case the sign is
            // reversed.
            if (iv.a == b && iv.b == a) {
                out.velocity = -iv.velocity;
                break;
            }
        }
    }
    return true;
}

void PhysicsWorld::Dispatch(Event& e) {
    // Enter and stay only while both are still live: a collider switched off meanwhile has had its
    // exit.
    if (e.phase != Phase::Exit) {
        if (!e.a || !e.b || !e.a->isActiveAndEnabled() || !e.b->isActiveAndEnabled()) return;
    }
    Collision2D collision;
    for (int side = 0; side < 2; ++side) {
        auto& receivers = side == 0 ? e.receivers_a : e.receivers_b;
        // The event is stored from a's point of view, so b's receivers get a copy with normals and
        // velocity reversed. If b falls at 5 onto a resting a, a's side sees (0, -5) and b's side
        // (0, 5).
        if (!e.trigger && !receivers.empty()) {
            collision.contacts = e.contacts;
            collision.relativeVelocity = side == 0 ? e.velocity : -e.velocity;
            if (side == 1)
                for (auto& cp : collision.contacts) cp.normal = -cp.normal;
        }
        for (auto& r : receivers) {
            // Looked up afresh for each receiver, since the handler just called may have destroyed
            // either collider; the remaining receivers are then not told.
            Collider2D* self = side == 0 ? e.a.get() : e.b.get();
            Collider2D* other = side == 0 ? e.b.get() : e.a.get();
            if (!self || !other) return;
            Component* comp = r.get();
            GameObject* go = comp ? comp->gameObject() : nullptr;
            if (!go || comp->destroying() || go->destroying() || !go->activeInHierarchy()) continue;
            if (e.trigger) {
                // The cast succeeds because CollectReceivers admitted only components with this
                // same interface.
                auto* h = dynamic_cast<ITriggerHandler2D*>(comp);
                if (e.phase == Phase::Enter) h->OnTriggerEnter2D(other);
                if (e.phase == Phase::Stay) h->OnTriggerStay2D(other);
                if (e.phase == Phase::Exit) h->OnTriggerExit2D(other);
            } else {
                collision.collider = other;
                collision.otherCollider = self;
                collision.rigidbody = (side == 0 ? e.body_b : e.body_a).get();
                collision.otherRigidbody = (side == 0 ? e.body_a : e.body_b).get();
                auto* h = dynamic_cast<ICollisionHandler2D*>(comp);
                if (e.phase == Phase::Enter) h->OnCollisionEnter2D(collision);
                if (e.phase == Phase::Stay) h->OnCollisionStay2D(collision);
                if (e.phase == Phase::Exit) h->OnCollisionExit2D(collision);
            }
        }
    }
}

// Answers from the pair list of the last step, not from current positions. The trigger flag is
// part of the key, so both kinds are looked up.
bool PhysicsWorld::Touching(const Collider2D* a, const Collider2D* b) const {
    uint64_t x = std::min(a->InstanceId(), b->InstanceId());
    uint64_t y = std::max(a->InstanceId(), b->InstanceId());
    for (bool trigger : {false, true}) {
        PairKey key{x, y, trigger};
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                   [](const Pair& p, const PairKey& k) { return p.key < k; });
        if (it != pairs_.end() && it->key == key) return true;
    }
    return false;
}

// ---------------- queries ----------------

bool PhysicsWorld::QueryPass(const Collider2D* c, int mask) const {
    if (c->is_trigger_ && !queries_hit_triggers_) return false;
    int layer = c->gameObject()->layer();
    // The range test keeps the shift valid. A mask of 256 lets through layer 8 alone.
    return layer >= 0 && layer < LayerMask::kLayerCount &&
           ((static_cast<unsigned>(mask) >> layer) & 1u);
}

namespace {
void SortUnique(std::vector<Collider2D*>& v) {
    // Sorting by id gives the promised creation order and also puts the repeats from colliders
    // with several fixtures next to each other, which unique needs.
    std::sort(v.begin(), v.end(),
              [](Collider2D* a, Collider2D* b) { return a->InstanceId() < b->InstanceId(); });
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

// Callers must have synced already. Raycast uses it to avoid syncing twice.
std::vector<Collider2D*> PhysicsWorld::OverlapPointNoSync(Vector2 point, int mask) const {
    struct Query final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            // The small box around the point only picks candidates; this exact test decides. Edge
            // shapes have no inside and never pass it.
            if (f->TestPoint(p)) found.push_back(f);
            return true;
        }
        b2Vec2 p;
        std::vector<b2Fixture*> found;
    } query;
    query.p = B2(point);
    b2AABB box;
    box.lowerBound = query.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = query.p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&query, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : query.found)
        if (Collider2D* c = ColliderOf(f); c && QueryPass(c, mask)) out.push_back(c);
    SortUnique(out);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, int mask) {
    SyncTransforms();
    return OverlapPointNoSync(point, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapShape(const b2Shape& shape, int mask) {
    SyncTransforms();
    struct Query final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
        std::vector<b2Fixture*> found;
    } query;
    // The caller's shape is already in world coordinates, hence the identity transform. Only its
    // child 0 is tested, so it has to be a single-part shape such as a circle or polygon.
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    shape.ComputeAABB(&box, identity, 0);
    world_->QueryAABB(&query, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : query.found) {
        Collider2D* c = ColliderOf(f);
        if (!c || !QueryPass(c, mask)) continue;
        const b2Shape* s = f->GetShape();
        for (int32 child = 0; child < s->GetChildCount(); ++child) {
            if (b2TestOverlap(&shape, 0, s, child, identity, f->GetBody()->GetTransform())) {
                out.push_back(c);
                break;
            }
        }
    }
    SortUnique(out);
    return out;
}

std::vector<RaycastHit2D> PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                                int mask, bool all) {
    SyncTransforms();
    std::vector<RaycastHit2D> hits;
    Vector2 dir = direction.Normalized();
    if (dir == Vector2{} || !Finite(origin) || std::isnan(distance) || distance < 0) return hits;
    // An infinite distance is allowed but capped, so the end of the ray stays finite.
    float length = std::min(distance, Physics2D::kMaxCastDistance);

    struct Cast final : b2RayCastCallback {
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            // -1 tells Box2D to ignore this fixture and carry on with the ray unchanged.
            if (!c || !world->QueryPass(c, mask)) return -1;
            RaycastHit2D h;
            h.collider = c;
            h.point = V2(p);
            h.normal = V2(n);
            h.distance = fraction * length;
            out->push_back(h);
            // 1 leaves the ray at full length, so every hit is reported, in no particular order;
            // the sort below puts them right.
            return 1;
        }
        const PhysicsWorld* world;
        int mask;
        float length;
        std::vector<RaycastHit2D>* out;
    } cast;
    cast.world = this;
    cast.mask = mask;
    cast.length = length;
    cast.out = &hits;
    // Box2D needs a ray with some length. At distance zero only the test for colliders around the
    // origin remains.
    if (length > 0) world_->RayCast(&cast, B2(origin), B2(origin + dir * length));
    if (queries_start_in_colliders_) {
        // Box2D rays do not hit a shape they start inside, so those colliders are added here at
        // distance 0, with a normal pointing back along the ray.
        for (Collider2D* c : OverlapPointNoSync(origin, mask)) {
            RaycastHit2D h;
            h.collider = c;
            h.point = origin;
            h.normal = -dir;
            hits.push_back(h);
        }
    }
    // One hit per collider (a collider made of several parts is hit at each), nearest first.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->InstanceId() < y.collider->InstanceId();
    });
    std::vector<RaycastHit2D> out;
    for (RaycastHit2D& h : hits) {
        bool seen = false;
        // The list is sorted by distance, so the first hit seen for a collider is its nearest and
        // later ones can go.
        for (const RaycastHit2D& o : out) seen = seen || o.collider == h.collider;
        if (seen) continue;
        // Relative to the capped length: a hit at 2 on a cast of 8 gives 0.25. Zero length would
        // divide by zero.
        h.fraction = length > 0 ? h.distance / length : 0;
        h.rigidbody = h.collider->attachedRigidbody();
        h.transform = h.collider->transform();
        out.push_back(h);
        if (!all) break;
    }
    return out;
}

// ---------------- notifications ----------------

GameObject* Collision2D::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
