// The equations kind: reading the largest shipped level and building its grid and tiles, one
// frame of play with a tile carried across the grid, one generated level of the largest size, and
// the generator running out of attempts.
#include <benchmark/benchmark.h>

#include "app/quendle_equations_scene.h"
#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/equations/equations_controller.h"

namespace {

using namespace GameScripts::Equations;
using namespace quendle_bench;

// Two benchmarks work on a World that has the largest equations level loaded, and two run the
// level generator on a bare host without a scene. The grid benchmark borrows the camera calculator
// and place config from the loaded controller, then builds a second panel, grid and set of tiles
// beside the scene's own and destroys them off the clock. The carrying benchmark uses the scene's
// own tile. The generator benchmarks share the shipped settings, one as they are and one changed
// so that no attempt succeeds.
std::string LevelPath(int n) { return LevelResource("Equations", n); }

// The level with the most cells and digit places.
int LargestLevel() {
    // A level of 5 by 5 cells with 6 places measures 31. Text that does not decode measures 0 and
    // so cannot displace another level.
    return quendle_bench::LargestLevel("Equations", [](const std::string& text) {
        auto level = DecodeEquationsLevel(text, nullptr);
        return level ? static_cast<size_t>(level->Rows() * level->Cols() + level->amountOfPlaces) : 0;
    });
}

struct World : KindWorld<EquationsGameController> {
    // The level number is worked out before the base class is constructed, so the level texts must
    // be readable before the stage exists.
    World() : KindWorld(GameScripts::GameType::Equations, LargestLevel()) {}
};

void BM_EquationsLoadLargestLevelAndBuildGrid(benchmark::State& state) {
    World world;
    auto config = world.controller->_placeConfigSo;
    // Both configs are fetched ahead of the loop, which keeps their loading out of the measured
    // time.
    auto panelConfig = GameScripts::LoadPlaceConfig("Levels/Equations/" + std::to_string(world.level));
    size_t cells = 0;
    for (auto _ : state) {
        auto level = DecodeEquationsLevel(*engine::Resources::LoadText(LevelPath(world.level)), nullptr);
        engine::GameObject* root = engine::GameObject::Create("BenchLevel");
        auto* panel = engine::GameObject::Create("BenchPanel", root->transform())->AddComponent<EquationsPlacePanelSpawner>();
        panel->_cameraCalculator = world.controller->cameraCalculator();
        // The panel is initialised first because the tile spawner below is given its places.
        panel->Initialize(panelConfig, level->amountOfPlaces);
        auto* grid = engine::GameObject::Create("BenchGrid", root->transform())->AddComponent<EquationsPlaceInteractiveSpawner>();
        grid->_cameraCalculator = world.controller->cameraCalculator();
        grid->Initialize(*level, panelConfig, config);
        // The spawner receives a pointer into level, which is declared earlier in the loop body
        // and so outlives it.
        EquationsItemSpawner tiles(engine::Template{app::kEquationsTile}, panel->ItemPlaces(), &*level, "");
        tiles.Build();
        // Grid cells plus panel tiles: a 5 by 5 grid with 6 tiles reports 31. The width is taken
        // from the first row, so the grid must not be empty.
        cells = grid->EquationsMatrix().size() * grid->EquationsMatrix()[0].size() + tiles.PanelItems().size();
        state.PauseTiming();
        const auto made = tiles.Tiles();
        // The tiles' parent is destroyed separately from root, and is reached through the first
        // tile, so an empty list has to be skipped.
        if (!made.empty()) engine::DestroyImmediate(made.front()->transform()->parent()->gameObject());
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["cells+tiles"] = static_cast<double>(cells);
}
BENCHMARK(BM_EquationsLoadLargestLevelAndBuildGrid)->Unit(benchmark::kMicrosecond);

void BM_EquationsFrameOfPlayCarryingATile(benchmark::State& state) {
    World world;
    EquationsItem* tile = world.controller->Tiles().front();
    const engine::Vector2 start = engine::testing::WorldToScreen(tile->transform()->position());
    engine::testing::Press(world.host, start);
    int i = 0;
    for (auto _ : state) {
        // t runs from 0 to 119, which carries the tile up to 238 pixels along x and 714 along y
        // from the start; on frame 120 the finger jumps back to the start.
        const float t = static_cast<float>(i++ % 120);
        engine::testing::MoveTo(world.host, {start.x + 2 * t, start.y + 6 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_EquationsFrameOfPlayCarryingATile)->Unit(benchmark::kMicrosecond);

// The settings are returned by value, so a caller can change its copy without touching the loaded
// config.
EquationsRandomLevelSO ShippedSettings() {
    return *engine::Resources::LoadConfig<EquationsRandomLevelSO>(app::kEquationsRandomLevelSO);
}

void BM_EquationsGenerateLargestLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    const EquationsRandomLevelSO settings = ShippedSettings();
    int attempts = 0, levels = 0;
    for (auto _ : state) {
        EquationsGenerator generator(settings, 5);
        EquationsLevelJSON level = generator.Level();
        benchmark::DoNotOptimize(level.digits.data());
        // Attempts are summed over all passes and averaged below: 30 attempts for 12 levels report
        // 2.5.
        attempts += generator.Attempts();
        ++levels;
    }
    state.counters["attempts/level"] = static_cast<double>(attempts) / levels;
}
BENCHMARK(BM_EquationsGenerateLargestLevel)->Unit(benchmark::kMicrosecond);

// Every attempt drawn and thrown away: the longest a generated level can take.
void BM_EquationsGeneratorGivingUp(benchmark::State& state) {
    engine::testing::TestHost host;
    EquationsRandomLevelSO settings = ShippedSettings();
    // Every difficulty row gets the same 3 by 3 size, so the choice of row does not change the
    // size of the work.
    for (auto& row : settings.difficultyLevels) {
        row.rows = 3;
        row.columns = 3;
    }
    int attempts = 0;
    // every number -1: each row and column comes out -1
    settings.minNumber = -1;
    settings.maxNumber = 0;
    for (auto _ : state) {
        EquationsGenerator generator(settings, 5);
        benchmark::DoNotOptimize(generator.Succeeded());
        // This keeps the count of the last pass only, unlike the average reported by the benchmark
        // above.
        attempts = generator.Attempts();
    }
    state.counters["attempts"] = attempts;
}
BENCHMARK(BM_EquationsGeneratorGivingUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
