// The ropes kind: reading a level and building its board (the largest shipped level), and one
// frame of play with a finger drawing a stroke along the level's solution.
#include <benchmark/benchmark.h>

#include "app/pollund_ropes_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/input.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "pollund/ropes/ropes_scene.h"

namespace {

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    Kestrova::RopesBoardController* board = nullptr;
    int last = 0;

    World() {
        app::RegisterPollundRopesScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundRopesLevelsConfig());
        last = app::PollundRopesLevelsConfig()->GetLevelsCount() - 1;
        shell->LoadAndWait(host, loader, last);
        shell->FitCamera();
        board = engine::GameObject::Find("RopesGame")->GetComponent<Kestrova::RopesBoardController>();
        host.Step(2);
    }
    void Build() {
        const auto config = app::PollundRopesLevelsConfig();
        board->SetupBoard(config->GetLevelJson(last), config->StaticLineWidth(), config->StaticLineColor());
    }
};

void BM_RopesLoadLevelAndBuildBoard(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.Build();
        state.PauseTiming();
        world.host.Step(1);  // destroys the previous tiles and lines
        state.ResumeTiming();
    }
    state.counters["segments"] = static_cast<double>(world.board->Connections().size());
}
BENCHMARK(BM_RopesLoadLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

// The level text alone: the levels file is read again on every call.
void BM_RopesReadLevelText(benchmark::State& state) {
    World world;
    for (auto _ : state) benchmark::DoNotOptimize(app::PollundRopesLevelsConfig()->GetLevelJson(world.last));
}
BENCHMARK(BM_RopesReadLevelText)->Unit(benchmark::kMicrosecond);

// The finger walks along the segments in order, pressing again after each round.
void BM_RopesFrameOfPlay(benchmark::State& state) {
    World world;
    const auto& segments = world.board->Connections();
    auto screen = [](const Kestrova::Core::Coord& c) {
        return engine::testing::WorldToScreen({static_cast<float>(c.col), static_cast<float>(c.row), 0});
    };
    engine::Input::InjectTouchBegin(0, screen(segments[0].Coord1()));
    world.host.Step(1);
    size_t i = 0;
    for (auto _ : state) {
        const auto& s = segments[i % segments.size()];
        engine::Input::InjectTouchMove(0, screen(i % 2 ? s.Coord2() : s.Coord1()));
        world.host.Step(1);
        ++i;
    }
    engine::Input::InjectTouchEnd(0, screen(segments[0].Coord1()));
    world.host.Step(1);
}
BENCHMARK(BM_RopesFrameOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
