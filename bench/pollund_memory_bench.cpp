// The memory kind: reading a level and building its board (the largest shipped level), and one
// frame of play on it with cards turning and wrong groups turning back.
#include <benchmark/benchmark.h>

#include "app/pollund_memory_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "pollund/memory/memory_scene.h"

namespace {

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    Kestrova::MemoryBoardController* board = nullptr;
    Kestrova::MemorySceneController* scene = nullptr;
    int last = 0;

    World() {
        app::RegisterPollundMemoryScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundMemoryLevelsConfig());
        last = app::PollundMemoryLevelsConfig()->GetLevelsCount() - 1;
        shell->LoadAndWait(host, loader, last);
        shell->FitCamera();
        engine::GameObject* game = engine::GameObject::Find("MemoryGame");
        board = game->GetComponent<Kestrova::MemoryBoardController>();
        scene = game->GetComponent<Kestrova::MemorySceneController>();
        host.StepSeconds(scene->StartUpShowUpDuration() + 0.5f);
    }
};

void BM_MemoryLoadLevelAndBuildBoard(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        const std::string level = app::PollundMemoryLevelsConfig()->GetLevelJson(world.last);
        world.board->SetupBoard(level);
        world.board->ShuffleTiles();
        state.PauseTiming();
        world.host.Step(1);  // destroys the previous cards
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(world.board->Tiles().size());
}
BENCHMARK(BM_MemoryLoadLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

// Taps cards of different groups in turn, so groups keep being judged wrong and turning back.
void BM_MemoryFrameOfPlay(benchmark::State& state) {
    World world;
    size_t i = 0;
    for (auto _ : state) {
        if (!world.scene->selecting()) {
            std::vector<Kestrova::MemoryBoardTile*> tiles = world.board->Tiles();
            if (!tiles.empty()) world.scene->OnTileTapCallback(tiles[(i++ * 7) % tiles.size()]);
        }
        world.host.Step(1);
    }
}
BENCHMARK(BM_MemoryFrameOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
