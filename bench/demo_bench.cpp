// A frame of the demo scene grown to 2,000 sprites, 100 texts and 50 running tweens: engine
// work (everything up to a built draw list) and drawing it offscreen at 540x960.
#include <benchmark/benchmark.h>

#include "app/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/sdl/rasterizer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Adds its objects to whatever scene is current, so the demo scene has to be loaded before this
// runs.
void GrowDemo() {
    SpritePtr pictures[3] = {LoadSprite("Demo/square", 500), LoadSprite("Demo/circle", 500),
                             LoadSprite("Demo/star", 500)};
    // A fixed seed gives the same scatter on each run, which keeps results comparable.
    Random::InitState(3);
    GameObject* sprites = GameObject::Create("Many sprites");
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("s", sprites->transform());
        go->transform()->SetPosition({Random::Range(-2.7f, 2.7f), Random::Range(-4.8f, 4.8f), 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(pictures[i % 3]);
        // 3 and 7 share no factor, so all 21 pairs of picture and order occur and neighbours
        // differ in both: sprite 10 gets picture 1 and order 3.
        r->SetSortingOrder(i % 7);
        // Endless back-and-forth loops keep these 50 tweens running however many frames the
        // benchmark takes.
        if (i < 50) Tween::Move(go->transform(), {0, 0, 0}, 100.0f).SetLoops(-1, LoopType::Yoyo);
    }
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Text canvas");
    canvasObject->AddComponent<Canvas>()->SetSortingOrder(5);
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::CreateWith<RectTransform>("t", canvasObject->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors in the parent's bottom left corner, positions count from there: text
        // 99 is in column 3, row 24, at (450, 880), still inside 540x960.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta({120, 30});
        rt->SetAnchoredPosition({60.0f + static_cast<float>(i % 4) * 130, 40.0f + static_cast<float>(i / 4) * 35});
        auto* t = go->AddComponent<Text>();
        t->SetText("Text " + std::to_string(i));
        t->SetFontSize(20);
    }
}

struct DemoWorld {
    DemoWorld() {
        Log::SetEcho(false);
        app::RegisterDemoScene();
        SceneManager::LoadScene("Demo");
        GrowDemo();
        // These frames leave a built draw list behind, which the drawing benchmark needs because
        // it never steps the engine itself.
        for (int i = 0; i < 3; ++i) eng.Step(1.0f / 60);
    }
    // Members are initialised before the constructor body runs, so the engine already exists when
    // the scene is registered and loaded.
    Engine eng{EngineConfig{.screen_width = 540, .screen_height = 960, .dpi = 160}};
};

void BM_DemoFrameEngineWork(benchmark::State& state) {
    DemoWorld world;
    for (auto _ : state) world.eng.Step(1.0f / 60);
    state.counters["commands"] = static_cast<double>(RenderSystem::Get().drawList().commands.size());
}
BENCHMARK(BM_DemoFrameEngineWork)->Unit(benchmark::kMicrosecond);

void BM_DemoFrameDrawOffscreen(benchmark::State& state) {
    DemoWorld world;
    sdl::OffscreenRenderer renderer(540, 960);
    // The same list is drawn again each time, so no engine work enters this figure.
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(RenderSystem::Get().drawList()));
}
BENCHMARK(BM_DemoFrameDrawOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
