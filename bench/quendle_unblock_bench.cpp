// The unblock kind: reading the largest shipped level and building its board and blocks, one
// frame of play with a block dragged back and forth, and the solver's proof of the largest level.
#include <benchmark/benchmark.h>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/unblock/unblock_controller.h"

namespace {

using namespace GameScripts::Unblock;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("Unblock", n); }

// The level with the most block cells.
int LargestLevel() {
    return quendle_bench::LargestLevel("Unblock", [](const std::string& text) {
        const auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(text, "", nullptr);
        size_t count = 0;
        for (int v : level->matrixModified.Cells()) count += v > 1 && v != kExitCell ? 1 : 0;
        return count;
    });
}

struct World : KindWorld<UnblockGameController> {
    World() : KindWorld(GameScripts::GameType::Unblock, LargestLevel()) {}
};

void BM_UnblockLoadLargestLevelAndBuildBoard(benchmark::State& state) {
    World world;
    UnblockFieldSpawner* field = world.controller->_fieldSpawner.get();
    size_t blocks = 0;
    for (auto _ : state) {
        auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(*engine::Resources::LoadText(LevelPath(world.level)),
                                                                   "", nullptr);
        auto* spawner = engine::GameObject::Create("BenchBoard")->AddComponent<UnblockFieldSpawner>();
        spawner->_cameraCalculator = world.controller->cameraCalculator();
        spawner->square = field->square;
        spawner->basePlaceConfig = field->basePlaceConfig;
        spawner->_itemsConfigSo = field->_itemsConfigSo;
        spawner->Initialize(level->matrixModified);
        blocks = spawner->ItemSpawner->Blocks.size();
        state.PauseTiming();
        engine::DestroyImmediate(spawner->gameObject());
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_UnblockLoadLargestLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

// The finger holds a block and moves every frame; the frames carry the drag, the probes of the
// drag's start, the physics step and the draw list.
void BM_UnblockFrameOfPlayDraggingABlock(benchmark::State& state) {
    World world;
    UnblockMVP::UnblockItemView* view = world.controller->_fieldSpawner->ItemSpawner->ItemViews.front().get();
    const engine::Vector2 start = engine::testing::WorldToScreen(view->BodyPosition());
    const engine::Vector2 axis = view->IsVertical ? engine::Vector2{0, 1} : engine::Vector2{1, 0};
    engine::testing::Press(world.host, start);
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 60) - 30;
        engine::testing::MoveTo(world.host, start + axis * (6 * t));  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_UnblockFrameOfPlayDraggingABlock)->Unit(benchmark::kMicrosecond);

void BM_UnblockSolverProvesTheLargestLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(*engine::Resources::LoadText(LevelPath(LargestLevel())),
                                                               "", nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(UnblockMVP::SolveUnblock(level->matrixModified));
}
BENCHMARK(BM_UnblockSolverProvesTheLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
