#pragma once
// 2D physics: settings, the layer collision matrix and queries. Include this for the whole area.
//
// The simulation is an EngineSystem (PhysicsWorld) added to the current engine on first use of a
// physics component or a Physics2D setter; it steps in FixedStep: transforms are synced into the
// bodies, the world steps, moving bodies write their pose back, then contact notifications are
// sent. Settings belong to that engine, so every engine starts with the defaults. Queries before
// any physics component exists find nothing.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_handlers.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  // of the cast length (capped at Physics2D::kMaxCastDistance)
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float kMaxCastDistance = 1e6f;

    // (0, -9.81) unless set.
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    // Queries report triggers (true unless set).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    // A ray starting inside a collider hits it at its origin, distance 0 (true unless set).
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool on);

    // Layer collision matrix; every pair collides unless ignored.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Queries skip disabled colliders and bodies that are not simulated; each collider is
    // reported once. Colliders moved since the last step are seen where they are now.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);
    // Nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers);
    // The "All" overlaps list colliders in creation order; the single forms give the first.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                    int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius,
                                     int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    // `angle` in degrees.
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle,
                                  int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers);

    // Colliders under a point in picking order: smaller transform z first (nearer to a camera
    // looking down +z), then larger `sortKey` (drawn on top), then creation order.
    static std::vector<Collider2D*> OverlapPointAllSorted(
        Vector2 point, int layerMask = DefaultRaycastLayers,
        const std::function<int(Collider2D*)>& sortKey = {});
};

}  // namespace engine
