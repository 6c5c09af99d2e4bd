#pragma once
// The simulation behind the physics components: a Box2D world stepped by the engine's fixed step.
// Added to the current engine by Instance() on first use (components, Physics2D setters);
// Find() never adds it. Game code talks to Physics2D and the components instead.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics2d.h"

namespace engine {

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's world, added if absent; null without an engine.
    static PhysicsWorld* Instance();
    static PhysicsWorld* Find();

    // Sync transforms, step, write poses back, send notifications.
    void FixedStep(float dt) override;
    // Brings bodies and shapes up to date with the transforms (cheap when nothing moved).
    void SyncTransforms();

    b2World& world() { return *world_; }

    // World position and z angle (radians) of a transform; writing keeps z and any x/y tilt.
    static void ReadPose(const Transform* t, Vector2& position, float& radians);
    static void WritePose(Transform* t, Vector2 position, float radians, bool rotate);

    // ---- settings ----
    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    bool queriesHitTriggers() const { return queries_hit_triggers_; }
    void SetQueriesHitTriggers(bool on) { queries_hit_triggers_ = on; }
    bool queriesStartInColliders() const { return queries_start_in_colliders_; }
    void SetQueriesStartInColliders(bool on) { queries_start_in_colliders_ = on; }
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool IgnoresLayers(int a, int b) const;

    // ---- queries ----
    std::vector<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance, int mask,
                                      bool all);
    std::vector<Collider2D*> OverlapPoint(Vector2 point, int mask);
    std::vector<Collider2D*> OverlapShape(const b2Shape& shape, int mask);
    bool Touching(const Collider2D* a, const Collider2D* b) const;

    // ---- components ----
    void AddCollider(Collider2D* c);
    // Removes the shapes; with `notify`, pairs it was touching get their exit at once.
    void RemoveCollider(Collider2D* c, bool notify);
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    // Detaches the body's colliders before the body goes.
    void DestroyBody(Rigidbody2D* rb);
    void MarkAttachmentsDirty() { attachments_dirty_ = true; }

private:
    struct PairKey {
        uint64_t a = 0, b = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Touch {
        PairKey key;
        Collider2D* a;
        Collider2D* b;
        b2Contact* contact;  // null for trigger overlaps
    };
    struct Pair {
        PairKey key;
        Ref<Collider2D> a, b;
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        bool trigger;
        Ref<Collider2D> a, b;
        Ref<Rigidbody2D> body_a, body_b;
        std::vector<Ref<Component>> receivers_a, receivers_b;
        std::vector<ContactPoint2D> contacts;  // normals towards a
        Vector2 velocity;                      // b's minus a's
    };
    struct ImpactVelocity {
        const Collider2D* a;
        const Collider2D* b;
        Vector2 velocity;  // b's minus a's
    };
    class Listener : public b2ContactListener, public b2ContactFilter {
    public:
        explicit Listener(PhysicsWorld& w) : world(w) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
        void BeginContact(b2Contact* contact) override;
        PhysicsWorld& world;
    };

    static Collider2D* ColliderOf(const b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    static PairKey KeyOf(Collider2D*& a, Collider2D*& b, bool trigger);
    bool QueryPass(const Collider2D* c, int mask) const;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
    void RecordImpact(b2Contact* contact);
    std::vector<Collider2D*> OverlapPointNoSync(Vector2 point, int mask) const;
    void ResolveAttachments();
    void Rebuild(Collider2D* c, b2Body* body, const Affine2& to_body);
    void DestroyFixtures(Collider2D* c);
    void Refilter(Collider2D* c);
    void FindTriggerTouches(std::vector<Touch>& out);
    void UpdatePairs();
    bool MakeEvent(Phase phase, const PairKey& key, Collider2D* a, Collider2D* b,
                   const Touch* touches, size_t count, Event& out) const;
    void Dispatch(Event& e);

    std::unique_ptr<Listener> listener_;
    std::unique_ptr<b2World> world_;
    b2Body* static_body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Pair> pairs_;  // sorted by key
    std::vector<ImpactVelocity> impacts_;
    std::array<uint32_t, LayerMask::kLayerCount> ignore_{};
    bool attachments_dirty_ = false;
    bool queries_hit_triggers_ = true;
    bool queries_start_in_colliders_ = true;
};

}  // namespace engine
