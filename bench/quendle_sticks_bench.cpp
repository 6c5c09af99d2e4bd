// The matchstick-figures kind: reading the largest shipped level and building its field with the
// start sticks, one frame of play with a stick carried across the field, and the solver's proof
// of every shipped level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sticks/sticks_figure_controller.h"
#include "quendle/games/sticks/sticks_solver.h"
#include "app/quendle_sticks_grid_scene.h"
#include "quendle/games/sticks_grid/sticks_grid_controller.h"

namespace {

using namespace GameScripts::SticksFigures;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("SticksFigures", n); }

// The level with the largest lattice.
int LargestLevel() {
    // The qualification is needed, because this function's own name hides the helper of the same
    // name. The lambda gives a level's size as rows times columns, so a 4 by 5 lattice weighs 20,
    // and text that fails to decode weighs 0.
    return quendle_bench::LargestLevel("SticksFigures", [](const std::string& text) {
        std::string error;
        auto level = DecodeSticksFiguresLevel(text, &error);
        return level ? static_cast<size_t>(level->Rows() * level->Cols()) : 0;
    });
}

struct World : KindWorld<SticksFigureGameController> {
    World() : KindWorld(GameScripts::GameType::SticksFigures, LargestLevel()) {}
};

// Builds a second field beside the one the world already shows, borrowing only the world's camera
// calculator. Reading the text, decoding, building and the first count of squares are timed; the
// teardown is not.
void BM_SticksLoadLargestLevelAndBuildField(benchmark::State& state) {
    World world;
    GameScripts::CameraCalculator* calculator = world.controller->cameraCalculator();
    size_t sticks = 0;
    for (auto _ : state) {
        std::string error;
        auto level = DecodeSticksFiguresLevel(*engine::Resources::LoadText(LevelPath(world.level)), &error);
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<InteractivePlaceSpawner>();
        // The templates and the calculator are assigned by hand on the bare component, so they
        // must be set before Initialize runs.
        field->_horizontal = engine::Template{"SticksHorizontalPlace"};
        field->_vertical = engine::Template{"SticksVerticalPlace"};
        field->_cameraCalculator = calculator;
        SticksItemSpawner spawner(engine::Template{"SticksItem"}, {}, nullptr, "");
        field->Initialize(*level, &spawner);
        SquareCounter counter(field);
        benchmark::DoNotOptimize(counter.Count());
        sticks = field->ItemsOnField().size();
        state.PauseTiming();
        // The sticks are destroyed one by one and before the field, because the list being walked
        // belongs to the field and goes away with it.
        for (SticksItem* stick : field->ItemsOnField()) engine::DestroyImmediate(stick->gameObject());
        engine::DestroyImmediate(field->gameObject());
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["sticks"] = static_cast<double>(sticks);
}
BENCHMARK(BM_SticksLoadLargestLevelAndBuildField)->Unit(benchmark::kMicrosecond);

void BM_SticksFrameOfPlayCarryingAStick(benchmark::State& state) {
    World world;
    SticksItem* stick = world.controller->_interactivePlaceSpawner->ItemsOnField().front();
    const engine::Vector2 start = engine::testing::WorldToScreen(stick->transform()->position());
    engine::testing::Press(world.host, start);
    int i = 0;
    for (auto _ : state) {
        // The offset grows by 3 across and 2 up each frame, from (0, 0) to (357, 238) at t = 119;
        // the next frame jumps back to the press point, so the stick stays within a bounded
        // stretch however long the run is.
        const float t = static_cast<float>(i++ % 120);
        engine::testing::MoveTo(world.host, {start.x + 3 * t, start.y + 2 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_SticksFrameOfPlayCarryingAStick)->Unit(benchmark::kMicrosecond);

// Decodes the whole set before the loop, so the time is for solving alone, and one iteration
// covers all the levels together rather than one of them.
void BM_SticksSolverProvesEveryShippedLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    std::vector<SticksFiguresLevelJSON> levels;
    const int count = ShippedCount("SticksFigures");
    for (int n = 1; n <= count; ++n) {
        std::string error;
        levels.push_back(*DecodeSticksFiguresLevel(*engine::Resources::LoadText(LevelPath(n)), &error));
    }
    for (auto _ : state) {
        int proven = 0;
        // A level counts as proven when the solver returns a value. Handing the sum to
        // DoNotOptimize keeps the compiler from dropping the solves as unused work.
        for (const auto& level : levels) proven += SolveSticksLevel(level).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(proven);
    }
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_SticksSolverProvesEveryShippedLevel)->Unit(benchmark::kMillisecond);

// ---- the cell-based figures of the scene GameSticksGrid ----

std::string GridLevelPath(int n) { return LevelResource("SticksGrid", n); }

// Reads levels from number 1 upwards and stops at the first that is absent or does not parse. The
// result therefore has no gaps, and levels[i] is level i + 1, which LargestGridLevel relies on; a
// hole in the numbering hides whatever comes after it.
std::vector<SticksGridLevelJSON> GridLevels() {
    std::vector<SticksGridLevelJSON> levels;
    for (int n = 1;; ++n) {
        auto text = engine::Resources::LoadText(GridLevelPath(n));
        SticksGridLevelJSON level;
        if (!text || !GameScripts::ReadLevelText(*text, GridLevelPath(n), level)) break;
        levels.push_back(level);
    }
    return levels;
}

// The level with the most boundaries.
int LargestGridLevel() {
    // Builds each level's graph and keeps the one with the most edges. The strict comparison lets
    // the first of equals win: edge counts of 12, 17 and 17 give level 2. With no levels at all
    // the answer stays 1.
    const auto levels = GridLevels();
    int best = 1;
    size_t edges = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const size_t n = StickGridGraph(levels[i].Shape(), levels[i].matrix).Edges().size();
        if (n > edges) {
            edges = n;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

// Lets KindWorld start the grid scene through the loader interface, by scene name, where World
// above passes a GameType instead.
class GridSceneLoader : public Kestrova::ILogicGameLoader {
public:
    // The tracker gets Index() + 1, so index 6 loads level 7. This has to come before LoadScene,
    // since the scene takes its number from there, and before input is moved into the parameters,
    // which leaves the pointer null.
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback callback) override {
        // the scene reads its level number from the tracker
        GameScripts::LevelTracker::SetLevelToLoad(input->Index() + 1);
        GameScripts::Abstractions::AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = app::kSticksGridScene;
        parameters.inputLogicGameData = std::move(input);
        parameters.loadFinishCallback = std::move(callback);
        GameScripts::Abstractions::AbstractGameController::LoadScene(parameters, true);
    }
};

// One loader is built on the first call and lives until the program ends, so it outlasts any
// GridWorld that was given the reference.
GridSceneLoader& GridLoader() {
    static GridSceneLoader loader;
    return loader;
}

struct GridWorld : KindWorld<SticksGridGameController> {
    GridWorld() : KindWorld(GridLoader(), LargestGridLevel()) {}
};

// Puts a grid together by hand under a fresh root object, with the calculator taken from the
// running world. The stick spawner is made once and shared by all iterations, so its construction
// is not part of the time.
void BM_SticksGridLoadLargestLevelAndBuildGrid(benchmark::State& state) {
    GridWorld world;
    GameScripts::CameraCalculator* calculator = world.controller->cameraCalculator();
    SticksItemSpawner spawner(engine::Template{"SticksItem"}, {}, nullptr, "");
    size_t sticks = 0;
    for (auto _ : state) {
        SticksGridLevelJSON level;
        GameScripts::ReadLevelText(*engine::Resources::LoadText(GridLevelPath(world.level)), "bench", level);
        engine::GameObject* root = engine::GameObject::Create("BenchGrid");
        std::unique_ptr<GridCellCounter> counter;
        // Both branches fill counter and places, so the counting and teardown below need not know
        // the shape. The places pointer does not own its component, which lives on root and dies
        // with it.
        SticksFigurePlaceSpawnerAbstract* places = nullptr;
        if (level.Shape() == StickGridShape::Hex) {
            auto* hexPlaces = root->AddComponent<SticksFigurePlaceSpawnerHex>();
            hexPlaces->_horizontalPlace = engine::Template{app::kSticksGridHexHorizontalPlace};
            // Both slanted directions use the same place template; only the horizontal one
            // differs.
            hexPlaces->_left = hexPlaces->_right = engine::Template{app::kSticksGridSlantPlace};
            hexPlaces->_interactiveSticks = true;
            auto* grid = root->AddComponent<SticksGridSpawnerHex>();
            grid->_spawnerHex = hexPlaces;
            grid->_hexTile = engine::Template{app::kSticksGridHexCell};
            grid->_cameraCalculator = calculator;
            grid->Initialize(&spawner, level.matrix);
            // The counter takes base-class pointers, so the columns are copied cell by cell in the
            // same layout. The copies do not own the cells; those stay with the grid spawner.
            std::vector<std::vector<GridCellBase*>> cells;
            for (const auto& column : grid->GridCellHexes()) {
                cells.emplace_back();
                for (const auto& cell : column) cells.back().push_back(cell.get());
            }
            counter = std::make_unique<TriangleCounter>(cells);
            places = hexPlaces;
        } else {
            auto* squarePlaces = root->AddComponent<SticksFigurePlaceSpawnerSquares>();
            squarePlaces->_horizontalPlace = engine::Template{app::kSticksGridHorizontalPlace};
            squarePlaces->_verticalPlace = engine::Template{app::kSticksGridVerticalPlace};
            squarePlaces->_interactiveSticks = true;
            auto* grid = root->AddComponent<SticksGridSpawnerSquares>();
            grid->_placeSpawner = squarePlaces;
            grid->_square = engine::Template{app::kSticksGridSquareCell};
            grid->_cameraCalculator = calculator;
            // The square spawner is told its rows and columns, while the hex one above is given
            // the matrix alone.
            grid->Initialize(level.Rows(), level.Cols(), &spawner, level.matrix);
            std::vector<std::vector<GridCellBase*>> cells;
            for (const auto& column : grid->Grid()) {
                cells.emplace_back();
                for (const auto& cell : column) cells.back().push_back(cell.get());
            }
            counter = std::make_unique<SquareCounterUnused>(cells);
            places = squarePlaces;
        }
        // The cells are refreshed before Count, so that the count follows the sticks just placed.
        for (const auto& column : counter->GridCells) {
            for (GridCellBase* cell : column) cell->RefreshFilled();
        }
        benchmark::DoNotOptimize(counter->Count());
        sticks = places->Sticks().size();
        state.PauseTiming();
        // Sticks go first here too: the list is reached through a component on root, which must
        // still be alive while it is walked.
        for (SticksItem* stick : places->Sticks()) engine::DestroyImmediate(stick->gameObject());
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["sticks"] = static_cast<double>(sticks);
}
BENCHMARK(BM_SticksGridLoadLargestLevelAndBuildGrid)->Unit(benchmark::kMicrosecond);

void BM_SticksGridFrameOfPlayCarryingAStick(benchmark::State& state) {
    GridWorld world;
    // Takes the first stick on the field, so the level has to start with at least one.
    SticksItem* stick = world.controller->Sticks().front();
    const engine::Vector2 start = engine::testing::WorldToScreen(stick->transform()->position());
    engine::testing::Press(world.host, start);
    int i = 0;
    for (auto _ : state) {
        // The carry repeats every 120 frames: frame 50 is at (150, 100) from the press point,
        // frame 119 at (357, 238) and frame 120 back at the start.
        const float t = static_cast<float>(i++ % 120);
        engine::testing::MoveTo(world.host, {start.x + 3 * t, start.y + 2 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_SticksGridFrameOfPlayCarryingAStick)->Unit(benchmark::kMicrosecond);

// Reading and parsing happen once, ahead of the timed loop, and an iteration solves the whole
// list.
void BM_SticksGridSolverProvesEveryShippedLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    const auto levels = GridLevels();
    for (auto _ : state) {
        int proven = 0;
        for (const auto& level : levels) proven += SolveSticksGrid(level).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(proven);
    }
    // Reports how many levels were really read, which shows when GridLevels stopped sooner than
    // expected.
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_SticksGridSolverProvesEveryShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
