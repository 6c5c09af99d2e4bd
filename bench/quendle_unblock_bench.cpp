// The unblock kind: reading the largest shipped level and building its board and blocks, one
// frame of play with a block dragged back and forth, and the solver's proof of the largest level.
#include <benchmark/benchmark.h>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/unblock/unblock_controller.h"

namespace {

using namespace GameScripts::Unblock;

std::string LevelPath(int n) { return "Levels/Unblock/" + std::to_string(n) + "/levelJSON"; }

int LargestLevel() {
    int best = 1, cells = 0;
    for (int n = 1; engine::Resources::LoadText(LevelPath(n)); ++n) {
        auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(*engine::Resources::LoadText(LevelPath(n)), "", nullptr);
        int count = 0;
        for (int v : level->matrixModified.Cells()) count += v > 1 && v != kExitCell ? 1 : 0;
        if (count > cells) {
            cells = count;
            best = n;
        }
    }
    return best;
}

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    UnblockGameController* controller = nullptr;
    int largest = 1;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        largest = LargestLevel();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Unblock;
        shell->LoadAndWait(host, loader, largest - 1, 60);
        shell->FitCamera();
        host.Step(30);
        controller = engine::GameObject::Find("UnblockGame")->GetComponent<UnblockGameController>();
    }
};

void BM_UnblockLoadLargestLevelAndBuildBoard(benchmark::State& state) {
    World world;
    UnblockFieldSpawner* field = world.controller->_fieldSpawner.get();
    size_t blocks = 0;
    for (auto _ : state) {
        auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(*engine::Resources::LoadText(LevelPath(world.largest)),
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
    state.counters["level"] = world.largest;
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
