/*
 * Static front for the physics world of the current engine. Setters go through Instance(), which
 * adds a world when the engine lacks one; getters and queries go through Find() and fall back to
 * defaults or empty results, so asking never creates a world. The single-result overlaps run the
 * full list query and take its first element. Circle and box queries build a Box2D shape in world
 * space and leave syncing, masks and ordering to the world.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/physics_world.h"

namespace engine {

Vector2 Physics2D::gravity() {
    auto* w = PhysicsWorld::Find();
    return w ? w->gravity() : Vector2{0, -9.81f};
}

void Physics2D::SetGravity(Vector2 g) {
    if (auto* w = PhysicsWorld::Instance()) w->SetGravity(g);
}

bool Physics2D::queriesHitTriggers() {
    auto* w = PhysicsWorld::Find();
    return !w || w->queriesHitTriggers();
}

void Physics2D::SetQueriesHitTriggers(bool on) {
    if (auto* w = PhysicsWorld::Instance()) w->SetQueriesHitTriggers(on);
}

bool Physics2D::queriesStartInColliders() {
    auto* w = PhysicsWorld::Find();
    return !w || w->queriesStartInColliders();
}

void Physics2D::SetQueriesStartInColliders(bool on) {
    if (auto* w = PhysicsWorld::Instance()) w->SetQueriesStartInColliders(on);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (auto* w = PhysicsWorld::Instance()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    auto* w = PhysicsWorld::Find();
    return w && w->IgnoresLayers(layer1, layer2);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto* w = PhysicsWorld::Find();
    if (!w) return {};
    // The false flag makes the world return just the nearest hit, so the front element is the
    // answer.
    auto hits = w->Raycast(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    auto* w = PhysicsWorld::Find();
    return w ? w->Raycast(origin, direction, distance, layerMask, true)
             : std::vector<RaycastHit2D>{};
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    auto* w = PhysicsWorld::Find();
    return w ? w->OverlapPoint(point, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    auto* w = PhysicsWorld::Find();
    if (!w) return {};
    // Written as a negated test so that NaN is caught too: a zero, negative or NaN radius becomes
    // a point query at the center.
    if (!(radius > 0)) return w->OverlapPoint(center, layerMask);
    b2CircleShape s;
    s.m_p = {center.x, center.y};
    s.m_radius = radius;
    return w->OverlapShape(s, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  int layerMask) {
    auto* w = PhysicsWorld::Find();
    if (!w) return {};
    if (!(size.x > 0) || !(size.y > 0)) return w->OverlapPoint(center, layerMask);
    b2PolygonShape s;
    // SetAsBox takes half extents and radians: a size of 4 by 2 at 90 degrees becomes half extents
    // 2 and 1 turned by about 1.571.
    s.SetAsBox(size.x * 0.5f, size.y * 0.5f, {center.x, center.y}, angle * Mathf::Deg2Rad);
    // Box2D gives polygons a small skin radius, which would let the box touch colliders just
    // outside it; zero keeps the test to the exact outline.
    s.m_radius = 0;
    return w->OverlapShape(s, layerMask);
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
    auto all = OverlapBoxAll(center, size, angle, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAllSorted(
    Vector2 point, int layerMask, const std::function<int(Collider2D*)>& sortKey) {
    auto hits = OverlapPointAll(point, layerMask);  // creation order
    struct Entry {
        Collider2D* c;
        float z;
        int key;
    };
    std::vector<Entry> entries;
    entries.reserve(hits.size());
    for (Collider2D* c : hits)
        entries.push_back({c, c->transform()->position().z, sortKey ? sortKey(c) : 0});
    // Stability is what keeps creation order for full ties. Entries (z 0, key 1), (z -1, key 0),
    // (z 0, key 5) come out as z -1, then key 5, then key 1.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.key > b.key;
    });
    for (size_t i = 0; i < entries.size(); ++i) hits[i] = entries[i].c;
    return hits;
}

}  // namespace engine
