// The pipes kind: reading a level and building its board (the largest shipped level), and one
// frame of play on it: a tap on a pipe every frame turns it, refills the water and the spatter.
#include <benchmark/benchmark.h>

#include "app/pollund_pipes_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "pollund/pipes/pipes_scene.h"

namespace {

using namespace Kestrova::Pipes;

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    PipesBoardController* board = nullptr;
    PipesSceneController* scene = nullptr;
    int last = 0;

    World() {
        app::RegisterPollundPipesScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundPipesLevelsConfig());
        // Levels are numbered from 0 here: with 12 levels this loads number 11.
        last = app::PollundPipesLevelsConfig()->GetLevelsCount() - 1;
        shell->LoadAndWait(host, loader, last);
        shell->FitCamera();
        engine::GameObject* game = engine::GameObject::Find("PipesGame");
        board = game->GetComponent<PipesBoardController>();
        scene = game->GetComponent<PipesSceneController>();
        host.Step(2);
    }
};

void BM_PipesLoadLevelAndBuildBoard(benchmark::State& state) {
    World world;
    const auto& notShuffled = app::PollundPipesLevelsConfig()->NotShuffledPipesTypes();
    for (auto _ : state) {
        const std::string level = app::PollundPipesLevelsConfig()->GetLevelJson(world.last);
        world.board->SetupBoard(level);
        world.board->ShufflePipes(notShuffled);
        // The clock stops after the shuffle, so clearing away the replaced board is not counted as
        // build time.
        state.PauseTiming();
        world.host.Step(1);  // destroys the previous tiles
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(world.board->Tiles().size());
}
BENCHMARK(BM_PipesLoadLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

void BM_PipesFrameOfPlay(benchmark::State& state) {
    World world;
    const auto tiles = world.board->Tiles();
    size_t i = 0;
    for (auto _ : state) {
        // The stride of 7 spreads the taps: with 10 tiles the indices run 3, 0, 7, 4. Every tile
        // gets its turn unless the count is a multiple of 7; 14 tiles would give only 3 and 10.
        // The board must have at least one tile, or the remainder divides by zero.
        world.scene->OnTileTapCallback(tiles[(i * 7 + 3) % tiles.size()]);
        ++i;
        world.host.Step(1);
    }
}
BENCHMARK(BM_PipesFrameOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
