// The rotating maze: loading the largest shipped level (reading its asset and building the maze,
// the ball and the line), and one frame of play with the finger circling the maze, physics
// included.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/games/maze/maze_controller.h"

namespace {

using namespace GameScripts::Maze;
using quendle_bench::KindWorld;

// The world, the tracker and SpawnMaze all take this one number, which keeps them on the same
// level.
constexpr int kLargest = 45;

struct World : KindWorld<MazeGameController> {
    World() : KindWorld(GameScripts::GameType::Maze, kLargest, 10) {}
};

void BM_MazeLoadLargestLevel(benchmark::State& state) {
    World world;
    GameScripts::LevelTracker::SetDifficulty(kLargest);
    size_t walls = 0;
    for (auto _ : state) {
        world.controller->SpawnMaze(kLargest);
        // Counted while the maze still exists, as the teardown below destroys it; the search for
        // colliders falls inside the timed part.
        walls = world.controller->Maze()->GetComponentsInChildren<engine::BoxCollider2D>().size();
        state.PauseTiming();
        // A pass spawns its own maze, ball and line, so they are destroyed off the clock before
        // the next pass spawns again.
        for (engine::GameObject* go : {world.controller->Maze(), world.controller->Ball(),
                                       world.controller->BotLine()->gameObject()})
            engine::DestroyImmediate(go);
        state.ResumeTiming();
    }
    state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_MazeLoadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_MazeFrameOfPlayTurning(benchmark::State& state) {
    World world;
    const engine::Vector3 centre = world.controller->Maze()->transform()->position();
    const float r = 0.6f * world.controller->Maze()->transform()->localScale().x;
    // Turns an angle around the maze's centre into a screen point: in world space at(0) lies r to
    // the right and at(90) r straight above.
    auto at = [&](float degrees) {
        const float a = degrees * engine::Mathf::Deg2Rad;
        return engine::testing::WorldToScreen({centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0});
    };
    engine::testing::Press(world.host, at(0));
    float phi = 0;
    for (auto _ : state) {
        // At 1.5 degrees a frame the finger closes a circle in 240 frames; the angle is not
        // wrapped, since sine and cosine repeat.
        phi += 1.5f;
        engine::testing::MoveTo(world.host, at(phi));  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_MazeFrameOfPlayTurning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
