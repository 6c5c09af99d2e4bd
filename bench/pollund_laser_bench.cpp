// The laser kind on its largest shipped level: reading the level and building its board, one
// frame of play with a mirror carried, and one relaunch of every beam.
#include <benchmark/benchmark.h>

#include "app/pollund_laser_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "pollund/laser/laser_scene.h"

namespace {

// Members are destroyed in reverse order, so the shell goes before the host it was loaded with.
// The board is a borrowed pointer into the loaded scene.
struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    Kestrova::LaserBoardController* board = nullptr;
    int last = 0;

    World() {
        app::RegisterPollundLaserScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundLaserLevelsConfig());
        // Level indices start at zero, so the last one is the count minus one.
        last = app::PollundLaserLevelsConfig()->GetLevelsCount() - 1;
        shell->LoadAndWait(host, loader, last);
        shell->FitCamera();
        // The board can be looked up by name only once the level has loaded.
        board = engine::GameObject::Find("LaserGame")->GetComponent<Kestrova::LaserBoardController>();
        host.Step(2);
    }

    // Starts the launch routine, then steps whole frames until the board reports it finished, so
    // the time includes those frames and not just the beam work.
    void Relaunch() {
        board->StartRoutine(board->TryLaunchLasers(nullptr));
        while (board->LaunchRunning()) host.Step(1);
    }
};

void BM_LaserLoadLevelAndBuildBoard(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // Reading the level is timed here, while BM_LaserBuildBoard reads it once before its loop;
        // the difference between the two is the cost of reading.
        const std::string level = app::PollundLaserLevelsConfig()->GetLevelJson(world.last);
        world.board->SetupBoard(level);
    }
    state.counters["tiles"] = static_cast<double>(world.board->Tiles().size());
}
BENCHMARK(BM_LaserLoadLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

void BM_LaserBuildBoard(benchmark::State& state) {
    World world;
    const std::string level = app::PollundLaserLevelsConfig()->GetLevelJson(world.last);
    for (auto _ : state) world.board->SetupBoard(level);
}
BENCHMARK(BM_LaserBuildBoard)->Unit(benchmark::kMicrosecond);

void BM_LaserFrameOfPlay(benchmark::State& state) {
    World world;
    // Takes the first obstacle without owning it, so the level must have at least one.
    Kestrova::LaserObstacle* mirror = world.board->Obstacles()[0].get();
    mirror->SetSelected(true);
    float t = 0;
    for (auto _ : state) {
        t += 0.05f;
        // The mirror circles (3, 3) at radius 1, moving 0.05 radians a frame, about 126 frames a
        // turn. Its position thus changes before each step, as it would while being dragged.
        mirror->transform()->SetPosition({3 + std::sin(t), 3 + std::cos(t), 0});
        world.host.Step(1);
    }
}
BENCHMARK(BM_LaserFrameOfPlay)->Unit(benchmark::kMicrosecond);

void BM_LaserRelaunch(benchmark::State& state) {
    World world;
    for (auto _ : state) world.Relaunch();
    state.counters["beams"] = static_cast<double>(world.board->Lasers().size());
}
BENCHMARK(BM_LaserRelaunch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
