// The picture puzzle: reading a level and building its board (the largest shipped level), and
// one frame of play on it with swaps animating.
#include <benchmark/benchmark.h>

#include "app/pollund_puzzle_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "pollund/puzzle/puzzle_scene.h"

namespace {

// The World brings up the puzzle scene at its last level and keeps the board controller, the one
// object both benchmarks drive. The build benchmark sets up and shuffles the board on each pass,
// with the clean-up frame outside the clock. The play benchmark times single frames and starts a
// new swap whenever the previous animation has ended.
struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    Kestrova::PuzzleBoardController* board = nullptr;
    int last = 0;

    World() {
        app::RegisterPollundPuzzleScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundPuzzleLevelsConfig());
        last = app::PollundPuzzleLevelsConfig()->GetLevelsCount() - 1;
        shell->LoadAndWait(host, loader, last);
        shell->FitCamera();
        board = engine::GameObject::Find("PuzzleGame")->GetComponent<Kestrova::PuzzleBoardController>();
        // The board is set up here from the level text, and the two frames after it run before a
        // benchmark reads any tiles.
        board->SetupBoard(app::PollundPuzzleLevelsConfig()->GetLevelJson(last));
        host.Step(2);
    }
};

void BM_PuzzleLoadLevelAndBuildBoard(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        const std::string level = app::PollundPuzzleLevelsConfig()->GetLevelJson(world.last);
        world.board->SetupBoard(level);
        world.board->ShufflePuzzle();
        state.PauseTiming();
        world.host.Step(1);  // destroys the previous tiles
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(world.board->Tiles().size());
}
BENCHMARK(BM_PuzzleLoadLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

void BM_PuzzleFrameOfPlay(benchmark::State& state) {
    World world;
    // This is a reference, not a copy, so each swap picks from the list as it stands at that
    // moment.
    auto& tiles = world.board->Tiles();
    size_t i = 0;
    for (auto _ : state) {
        // Frames that fall within an animation only step the host, so i counts swaps, not frames.
        if (!world.board->IsAnimating()) {
            // With 16 tiles the pairs run 0 and 3, 1 and 10, 2 and 1. The two indices lie 6i + 3
            // apart, an odd number, so on a board with an even number of tiles a tile is not
            // paired with itself.
            world.board->SwapTiles(tiles[i % tiles.size()].data, tiles[(i * 7 + 3) % tiles.size()].data, true);
            ++i;
        }
        world.host.Step(1);
    }
}
BENCHMARK(BM_PuzzleFrameOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
