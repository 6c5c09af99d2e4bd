// Building the draw list: 2,000 sprites seen by one camera.
#include <benchmark/benchmark.h>

#include "bench/render_scene.h"

using namespace engine;

namespace {

void BM_BuildDrawList2000Sprites(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng(EngineConfig{.screen_width = 540, .screen_height = 960});
    render_bench::BuildSpriteScene(2000);
    RenderSystem& rs = RenderSystem::Get();
    // Built once before timing starts, so that any cost of the first build alone stays out of the
    // measured loop.
    rs.Build();
    for (auto _ : state) {
        rs.Build();
        benchmark::DoNotOptimize(rs.drawList().commands.data());
    }
    // Nothing moves between builds, so the size of the last list stands for every iteration's.
    state.counters["commands"] = static_cast<double>(rs.drawList().commands.size());
}
BENCHMARK(BM_BuildDrawList2000Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
