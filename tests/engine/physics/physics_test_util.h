/*
 * Builds small physics scenes and records what the colliders in them report. The spawn helpers
 * create an object in place and return the part that tests use most, while ContactLog turns
 * notifications into text lines that Runs and Only then reduce for comparison. Objects belong to
 * the running engine, so a TestHost must exist before a helper is called.
 */
#pragma once
// Scene helpers for the physics tests. The host runs one fixed step (0.02 s) per frame.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/test_host.h"

namespace physics_test {

using namespace engine;

inline engine::testing::TestHostOptions OneStepPerFrame() {
    engine::testing::TestHostOptions o;
    // Equal to the fixed step, so host.Step(n) means n physics steps; another value would upset
    // the tests' step counts.
    o.frame_dt = 0.02f;
    return o;
}

inline GameObject* Spawn(const std::string& name, Vector2 pos, int layer = 0,
                         Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    // The world position is set after parenting, so `pos` is in world space even under a moved or
    // scaled parent.
    go->transform()->SetPosition({pos.x, pos.y, 0});
    return go;
}

inline BoxCollider2D* Box(const std::string& name, Vector2 pos, Vector2 size, int layer = 0,
                          Transform* parent = nullptr) {
    // Adds no body: the box stands still unless a parent carries a Rigidbody2D, and then it moves
    // as part of that body.
    auto* c = Spawn(name, pos, layer, parent)->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    return c;
}

inline CircleCollider2D* Ball(const std::string& name, Vector2 pos, float radius, int layer = 0) {
    GameObject* go = Spawn(name, pos, layer);
    // With a body of its own the ball falls under gravity as soon as the host steps.
    go->AddComponent<Rigidbody2D>();
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    return c;
}

inline std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (Collider2D* c : cs) out.push_back(c->name());
    return out;
}

// Writes every notification it receives as "<object>.<Kind>:<other object>".
class ContactLog : public Component, public ITriggerHandler2D, public ICollisionHandler2D {
public:
    // Not owned. It must be set before the first notification and outlive the component, which
    // still receives exits at shutdown.
    std::vector<std::string>* out = nullptr;
    // Copies, so a test can read them after the handler has returned. Triggers add nothing here,
    // so the indices do not match those of the log lines.
    std::vector<Collision2D> collisions;

    void OnTriggerEnter2D(Collider2D* other) override { Add("TriggerEnter", other); }
    void OnTriggerStay2D(Collider2D* other) override { Add("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("CollisionStay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("CollisionExit", c); }

private:
    void Add(const char* kind, Collider2D* other) {
        out->push_back(name() + "." + kind + ":" + (other ? other->name() : std::string("null")));
    }
    void Add(const char* kind, const Collision2D& c) {
        // `collider` is the other side of the hit, so collision lines read just like trigger
        // lines.
        Add(kind, c.collider);
        collisions.push_back(c);
    }
};

// Collapses runs of the same line: {"a", "a", "b"} -> {"a", "b"}.
inline std::vector<std::string> Runs(const std::vector<std::string>& lines) {
    // Only neighbours merge: {"a", "b", "a"} stays as it is, so a repeated enter remains visible.
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (out.empty() || out.back() != l) out.push_back(l);
    return out;
}

// The lines that start with `prefix`.
inline std::vector<std::string> Only(const std::vector<std::string>& lines,
                                     const std::string& prefix) {
    std::vector<std::string> out;
    // rfind from position 0 can match at the start alone. Callers include the dot, as in "gate.",
    // so that a longer object name does not match.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace physics_test
