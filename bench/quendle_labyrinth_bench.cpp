// The labyrinth: reading the largest shipped level and building its field, one generated level
// per difficulty (each ends within its bound), and the path test of the largest field.
#include <benchmark/benchmark.h>

#include "app/quendle_labyrinth_scene.h"
#include "bench/quendle_bench_support.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/labyrinth/labyrinth_controller.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"
#include "quendle/games/labyrinth/labyrinth_model.h"

namespace {

using namespace GameScripts;
using namespace GameScripts::Labyrinth;

// The World loads the largest labyrinth level through a small loader of its own, and the two build
// benchmarks borrow the part template and camera calculator from the field shown there. The first
// builds only a new field against the scene's existing panel; the second also builds the panel and
// its tiles. The generator and path benchmarks need no scene and run on a bare host. Captured log
// lines are cleared on every pass in all four, so they do not pile up over a long run.
std::string LevelPath(int n) { return quendle_bench::LevelResource(c_labyrinthType, n); }

// The level with the most blocks.
int LargestLevel() {
    // Only the number of matrix rows is compared. Text that fails to decode counts as 0, and its
    // error message is dropped.
    return quendle_bench::LargestLevel(c_labyrinthType, [](const std::string& text) {
        std::string error;
        auto level = DecodeLevelText<LabyrinthLevelJSON>(text, "bench", &error);
        return level ? static_cast<size_t>(level->matrix.Rows()) : size_t{0};
    });
}

// This loader opens the labyrinth scene directly by name, and it is what the World hands to
// KindWorld in place of a game type.
class LabyrinthSceneLoader : public Kestrova::ILogicGameLoader {
public:
    // The input's index starts at 0 and level numbers at 1, so index 0 loads level 1. The index
    // must be read before input is moved into the parameters, because the pointer is empty
    // afterwards. The tracker is set before LoadScene so that the number is ready when the scene
    // asks for it.
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback callback) override {
        // the scene reads its level number from the tracker
        LevelTracker::SetLevelToLoad(input->Index() + 1);
        Abstractions::AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = app::kLabyrinthScene;
        parameters.inputLogicGameData = std::move(input);
        parameters.loadFinishCallback = std::move(callback);
        Abstractions::AbstractGameController::LoadScene(parameters, true);
    }
};

LabyrinthSceneLoader& Loader() {
    // One static loader is made on the first call and lasts until the program ends, so the
    // reference given to KindWorld stays valid however long a load holds on to it.
    static LabyrinthSceneLoader loader;
    return loader;
}

struct World : quendle_bench::KindWorld<LabGameController> {
    World() : KindWorld(Loader(), LargestLevel()) {}
};

void BM_LabyrinthLoadLargestLevelAndBuildField(benchmark::State& state) {
    World world;
    // This is the loaded scene's own spawner, used here just as a source of settings; the scene
    // keeps ownership, so the World must outlive the loop.
    LabyrinthSpawner* shown = world.controller->_labyrinthSpawner.get();
    size_t blocks = 0;
    for (auto _ : state) {
        // A fresh loader on every pass keeps the reading of the level inside the measured time.
        LabyrinthLevelLoader loader;
        const LabyrinthLevelJSON level = loader.ReadLevel(LevelPath(world.level));
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<LabyrinthSpawner>();
        field->_labPart = shown->_labPart;
        field->_cameraCalculator = shown->_cameraCalculator;
        // The scene's existing panel is passed in, so no panel building is counted here.
        field->CreateGrid(level.matrix, world.controller->_placeSpawnerW.get());
        blocks = field->InteractivePlaces.size();
        state.PauseTiming();
        // The bench field goes at once, with the clock stopped, so fields do not add up from pass
        // to pass.
        engine::DestroyImmediate(field->gameObject());
        engine::Log::ClearCaptured();
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_LabyrinthLoadLargestLevelAndBuildField)->Unit(benchmark::kMillisecond);

// The level's whole build as the start and the grid step make it: the panel of places, a tile on
// each, and the field.
void BM_LabyrinthLoadLargestLevelWithPanelAndTiles(benchmark::State& state) {
    World world;
    LabyrinthSpawner* shown = world.controller->_labyrinthSpawner.get();
    size_t tiles = 0;
    for (auto _ : state) {
        auto* panel = engine::GameObject::Create("BenchPanel")->AddComponent<LabPlacePanelSpawner>();
        panel->_cameraCalculator = shown->_cameraCalculator;
        LabyrinthLevelLoader loader;
        // LoadFolder must come first: the lines below take the panel's places and the loader's
        // level and folder from it.
        loader.LoadFolder(panel, std::string(c_levelsFolder) + "/" + std::to_string(world.level));
        // The spawner is given the address of the loader's level, so the loader is declared before
        // it and destroyed after it.
        LabItemSpawner spawner(world.controller->_itemPrefab, panel->ItemPlaces(), &loader.LevelJSON(), loader.LevelFolder());
        spawner.Build();
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<LabyrinthSpawner>();
        field->_labPart = shown->_labPart;
        field->_cameraCalculator = shown->_cameraCalculator;
        field->CreateGrid(loader.LevelJSON().matrix, panel);
        tiles = spawner.PanelItems().size();
        state.PauseTiming();
        // The field, the panel and the tiles' holder are separate objects, so each is destroyed by
        // itself; the holder is found by its name.
        engine::DestroyImmediate(field->gameObject());
        engine::DestroyImmediate(panel->gameObject());
        engine::DestroyImmediate(engine::GameObject::Find("PanelItems"));
        engine::Log::ClearCaptured();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_LabyrinthLoadLargestLevelWithPanelAndTiles)->Unit(benchmark::kMillisecond);

// One generated level of a difficulty; the field grows with it up to the largest size.
void BM_LabyrinthGenerateLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    const int difficulty = static_cast<int>(state.range(0));
    unsigned seed = 1;
    int tilings = 0, levels = 0, fallbacks = 0;
    for (auto _ : state) {
        // Each pass takes the next seed, 1, 2, 3 and so on, so the time covers many different
        // mazes, while a repeated run starts again from the same sequence.
        engine::Random::InitState(seed++);
        LabMazeGeneratorSecond generator(difficulty);
        generator.GenerateMaze();
        benchmark::DoNotOptimize(generator.Maze.Cells().data());
        tilings += generator.Tilings();
        fallbacks += generator.UsedFallback();
        ++levels;
        engine::Log::ClearCaptured();
    }
    // Both counters are averages per generated level: 90 tilings over 60 levels report 1.5.
    state.counters["tilings"] = static_cast<double>(tilings) / levels;
    state.counters["laid routes"] = static_cast<double>(fallbacks) / levels;
}
// This registers six runs, one for each difficulty from 1 to 6, which the function reads as
// range(0).
BENCHMARK(BM_LabyrinthGenerateLevel)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void BM_LabyrinthPathTestOfTheLargestField(benchmark::State& state) {
    engine::testing::TestHost host;
    LabyrinthLevelLoader loader;
    const LabyrinthLevelJSON level = loader.ReadLevel(LevelPath(LargestLevel()));
    IntMatrix maze = LabPathTest::ModifyMaze(level.matrix);
    const int perSide = level.BlocksPerSide();
    // The parts are written row by row in list order, each block taking 3 by 3 cells of the maze.
    // With 4 blocks per side, part 6 falls in block row 1 and column 2, so its corner is at {3,
    // 6}. All of this is done before the loop, so the clock covers the path test and the log
    // clearing but not the set-up.
    for (int k = 0; k < level.amountOfPlaces; ++k)
        LabPathTest::WriteBlock(maze, {3 * (k / perSide), 3 * (k % perSide)}, LabPathTest::Coded(level.parts[static_cast<size_t>(k)]));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LabPathTest::HasPath(maze));
        engine::Log::ClearCaptured();
    }
}
BENCHMARK(BM_LabyrinthPathTestOfTheLargestField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
