// The ball-sort kind: reading the largest shipped level and building its tubes and balls, one
// frame of play while balls are lifted and moved, and a generated level.
#include <benchmark/benchmark.h>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/sort/sort_controller.h"
#include "quendle/games/sort/sort_rules.h"

namespace {

using namespace GameScripts::Sort;

std::string LevelPath(int n) { return "Levels/Sort/" + std::to_string(n) + "/levelJSON"; }

int LargestLevel() {
    int best = 1;
    size_t balls = 0;
    for (int n = 1; engine::Resources::LoadText(LevelPath(n)); ++n) {
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(*engine::Resources::LoadText(LevelPath(n)), "", nullptr);
        size_t count = 0;
        for (const auto& tube : level->Tubes()) count += tube.size() + 1;
        if (count > balls) {
            balls = count;
            best = n;
        }
    }
    return best;
}

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    SortGameController* controller = nullptr;
    int largest = 1;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        largest = LargestLevel();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Sort;
        shell->LoadAndWait(host, loader, largest - 1, 60);
        shell->FitCamera();
        host.Step(30);
        controller = engine::GameObject::Find("SortGame")->GetComponent<SortGameController>();
    }
    SortPlaceContainerManager* manager() const { return controller->_containerManager.get(); }
};

void BM_SortLoadLargestLevelAndBuildTubes(benchmark::State& state) {
    World world;
    SortPlaceContainerManager* m = world.manager();
    for (auto _ : state) {
        state.PauseTiming();
        m->Discard();
        state.ResumeTiming();
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(*engine::Resources::LoadText(LevelPath(world.largest)),
                                                                "", nullptr);
        m->Lvl = *level;
        m->Initialize();
    }
    state.counters["level"] = world.largest;
    state.counters["tubes"] = static_cast<double>(m->PlaceContainers().size());
    state.counters["balls"] = static_cast<double>(m->AllSortItems().size());
}
BENCHMARK(BM_SortLoadLargestLevelAndBuildTubes)->Unit(benchmark::kMicrosecond);

// Every 20 frames a tube is tapped: its balls lift, and the next tap moves them or puts them back,
// so the frames carry the lifting, jumping and dropping tweens and the physics step.
void BM_SortFrameOfPlayMovingBalls(benchmark::State& state) {
    World world;
    SortPlaceContainerManager* m = world.manager();
    const auto tubes = m->PlaceContainers();
    int frame = 0, next = 0;
    for (auto _ : state) {
        if (frame++ % 20 == 0) {
            const engine::Vector3 at = tubes[static_cast<size_t>(next++ % static_cast<int>(tubes.size()))]->transform()->position();
            engine::testing::Tap(world.host, engine::testing::WorldToScreen(at));  // steps two frames
        } else {
            world.host.Step();
        }
    }
}
BENCHMARK(BM_SortFrameOfPlayMovingBalls)->Unit(benchmark::kMicrosecond);

void BM_SortGeneratedLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    const int difficulty = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(SortGenerator().GenerateLevel(difficulty));
}
BENCHMARK(BM_SortGeneratedLevel)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_SortSolverProvesTheLargestLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    auto level = GameScripts::DecodeLevelText<SortLevelJSON>(*engine::Resources::LoadText(LevelPath(LargestLevel())), "",
                                                            nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(SolveSort(level->Tubes(), level->maxPlaces));
}
BENCHMARK(BM_SortSolverProvesTheLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
