// Rasterising the draw list of 2,000 sprites offscreen at 540x960 with the software renderer.
#include <benchmark/benchmark.h>

#include "bench/render_scene.h"
#include "engine/sdl/rasterizer.h"

using namespace engine;

namespace {

void BM_RasterizeOffscreen2000Sprites(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng(EngineConfig{.screen_width = 540, .screen_height = 960});
    render_bench::BuildSpriteScene(2000, static_cast<render_bench::Look>(state.range(0)));
    RenderSystem::Get().Build();
    const DrawList& list = RenderSystem::Get().drawList();
    sdl::OffscreenRenderer offscreen(540, 960);
    offscreen.Render(list);  // uploads the textures
    for (auto _ : state) benchmark::DoNotOptimize(offscreen.Render(list));
}
BENCHMARK(BM_RasterizeOffscreen2000Sprites)->ArgName("plain_tinted_scaled")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
