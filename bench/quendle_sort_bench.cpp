// The ball-sort kind: reading the largest shipped level and building its tubes and balls, one
// frame of play while balls are lifted and moved, and a generated level.
#include <benchmark/benchmark.h>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/games/sort/sort_controller.h"
#include "quendle/games/sort/sort_rules.h"

namespace {

using namespace GameScripts::Sort;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("Sort", n); }

int LargestLevel() {
    return quendle_bench::LargestLevel("Sort", [](const std::string& text) {
        const auto level = GameScripts::DecodeLevelText<SortLevelJSON>(text, "", nullptr);
        size_t count = 0;
        for (const auto& tube : level->Tubes()) count += tube.size() + 1;
        return count;
    });
}

struct World : KindWorld<SortGameController> {
    World() : KindWorld(GameScripts::GameType::Sort, LargestLevel()) {}
    SortPlaceContainerManager* manager() const { return controller->_containerManager.get(); }
};

void BM_SortLoadLargestLevelAndBuildTubes(benchmark::State& state) {
    World world;
    SortPlaceContainerManager* m = world.manager();
    for (auto _ : state) {
        state.PauseTiming();
        m->Discard();
        state.ResumeTiming();
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(*engine::Resources::LoadText(LevelPath(world.level)),
                                                                "", nullptr);
        m->Lvl = *level;
        m->Initialize();
    }
    state.counters["level"] = world.level;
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
