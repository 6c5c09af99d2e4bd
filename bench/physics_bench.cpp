// One physics step of 200 dynamic bodies falling through 500 static colliders.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

// The two vectors run in parallel: bodies[i] started at starts[i], and Reset relies on that. The
// body pointers are borrowed from their game objects, so an Engine must exist before a Scene is
// built and outlive it.
struct Scene {
    std::vector<Rigidbody2D*> bodies;
    std::vector<Vector2> starts;

    Scene() {
        // A floor of 100 tiles and 400 staggered pegs.
        for (int i = 0; i < 100; ++i) {
            GameObject* go = GameObject::Create("tile");
            // Tile centres run from -24.75 to 24.75 in steps of one tile width, so the floor
            // covers -25 to 25 without gaps.
            go->transform()->SetPosition({-25.0f + 0.5f * static_cast<float>(i) + 0.25f, 0, 0});
            go->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        }
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 20; ++col) {
                GameObject* go = GameObject::Create("peg");
                // Odd rows shift by half the peg spacing, so a body falling between two pegs meets
                // one in the next row: row 0 starts at x = -20, row 1 at -19.
                float x = -20.0f + 2.0f * static_cast<float>(col) + (row % 2 ? 1.0f : 0.0f);
                go->transform()->SetPosition({x, 2.0f + static_cast<float>(row), 0});
                go->transform()->SetLocalEulerAngles({0, 0, 45});
                go->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
            }
        }
        for (int i = 0; i < 200; ++i) {
            GameObject* go = GameObject::Create("ball");
            // Five rows of 40 start at y = 24, above the highest peg at 21. The 0.97 spacing
            // doesn't divide the pegs' 2.0, so bodies strike pegs at varying offsets.
            Vector2 p{-19.5f + 0.97f * static_cast<float>(i % 40),
                      24.0f + 1.1f * static_cast<float>(i / 40)};
            go->transform()->SetPosition({p.x, p.y, 0});
            auto* rb = go->AddComponent<Rigidbody2D>();
            if (i % 2) {
                go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
            } else {
                go->AddComponent<BoxCollider2D>()->SetSize({0.45f, 0.45f});
            }
            bodies.push_back(rb);
            starts.push_back(p);
        }
    }

    void Reset() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->SetPosition(starts[i]);
            bodies[i]->SetRotation(0);
            // Without clearing both velocities, a body would start over with the speed it had when
            // it was moved.
            bodies[i]->SetVelocity({});
            bodies[i]->SetAngularVelocity(0);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    Scene scene;
    PhysicsWorld* world = PhysicsWorld::Find();
    int steps = 0;
    for (auto _ : state) {
        // Every 3 simulated seconds the bodies start over from the top, so the mix of falling,
        // bouncing and resting stays the same however long the benchmark runs.
        if (++steps % 150 == 0) {
            state.PauseTiming();
            scene.Reset();
            state.ResumeTiming();
        }
        // Stepping the world directly leaves the rest of the engine's frame out of the timing.
        world->FixedStep(0.02f);
    }
    state.counters["bodies"] = static_cast<double>(scene.bodies.size());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
