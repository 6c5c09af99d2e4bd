// Resolving one pointer position against 200 UI graphics and 1,000 2D colliders.
#include <benchmark/benchmark.h>

#include "engine/input/event_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

struct Scene {
    engine::testing::TestHost host;

    Scene() {
        GameObject* cam = GameObject::Create("camera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        cam->AddComponent<Physics2DRaycaster>();
        // 40 x 25 tiles over the view, overlapping their neighbours, at a few depths.
        for (int i = 0; i < 1000; ++i) {
            GameObject* go = GameObject::Create("tile");
            float x = -2.7f + 0.14f * static_cast<float>(i % 40), y = -4.8f + 0.4f * static_cast<float>(i / 40);
            go->transform()->SetPosition({x, y, static_cast<float>(i % 3)});
            go->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.5f});
        }
        // 200 panels in a 10 x 20 grid with a gap in the middle, where the pointer goes.
        auto* canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
        for (int i = 0; i < 200; ++i) {
            auto* go = GameObject::CreateWith<RectTransform>("panel", canvas->transform());
            auto* rt = static_cast<RectTransform*>(go->transform());
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetSizeDelta({90, 80});
            float x = 54 + 108 * static_cast<float>(i % 10), y = 48 + 96 * static_cast<float>(i / 10);
            if (i % 10 == 5 && i / 10 == 10) x += 2000;  // off screen
            rt->SetAnchoredPosition({x, y});
            go->AddComponent<Image>();
        }
        host.Step();
    }
};

void BM_ResolvePointer(benchmark::State& state) {
    Scene scene;
    Vector2 point{594, 1008};  // in the gap between panels, over overlapping tiles
    size_t hits = 0;
    for (auto _ : state) {
        auto all = EventSystem::RaycastAll(point);
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ResolvePointer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
