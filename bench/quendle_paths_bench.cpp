// The drawing kinds: reading the largest shipped level and building its board, generating the
// largest random level, and one frame of drawing with the finger on the board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/paths/paths_controller.h"
#include "quendle/games/paths/paths_generator.h"
#include "quendle/games/paths_single/paths_single_controller.h"
#include "quendle/games/paths_single/paths_single_generator.h"

namespace {

using namespace GameScripts::Paths;
using GameScripts::GameType;

std::string LevelPath(const char* type, int n) { return quendle_bench::LevelResource(type, n); }

// The board's calculator is found beside the controller; the log is not kept.
struct World : quendle_bench::KindWorld<GameScripts::CameraCalculator> {
    World(GameType type, int level) : KindWorld(type, level) { engine::Log::SetCapture(false); }
    GameScripts::CameraCalculator* Calculator() const { return controller; }
};

// Reads the largest level's text and builds its board of cells, as a level's start does.
template <class Spawner>
void LoadLargestLevelAndBuildBoard(benchmark::State& state, const char* type, GameType gameType, const char* cell) {
    const int largest = quendle_bench::ShippedCount(type);
    World world(gameType, largest);
    size_t cells = 0;
    for (auto _ : state) {
        std::string error;
        auto level = DecodePathsLevel(*engine::Resources::LoadText(LevelPath(type, largest)), &error);
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<Spawner>();
        field->_cameraCalculator = world.Calculator();
        field->basePlaceConfig = std::make_shared<GameScripts::GridConfigSO>();
        field->square = engine::Template{cell};
        field->_squareData = engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path);
        field->Initialize(level->Matrix);
        cells = field->Squares().size();
        state.PauseTiming();
        engine::DestroyImmediate(field->gameObject());
        state.ResumeTiming();
    }
    state.counters["level"] = largest;
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_PathsLoadLargestLevelAndBuildBoard(benchmark::State& state) {
    LoadLargestLevelAndBuildBoard<PathsFieldSpawner>(state, "Paths", GameType::Paths, "PathsCell");
}
BENCHMARK(BM_PathsLoadLargestLevelAndBuildBoard)->Unit(benchmark::kMicrosecond);

void BM_PathsSingleLoadLargestLevelAndBuildField(benchmark::State& state) {
    LoadLargestLevelAndBuildBoard<GameScripts::PathsSingle::PathSingleFieldSpawner>(state, "PathsSingle",
                                                                                  GameType::PathsSingle, "PathsSingleCell");
}
BENCHMARK(BM_PathsSingleLoadLargestLevelAndBuildField)->Unit(benchmark::kMicrosecond);

// Random levels by difficulty (side d + 4; 10 is a 14 x 14 board), each iteration the same 300
// seeds; the time is for all 300, "fallback share" is the share of them cut from a board path and
// "most attempts" the largest number of attempts one of them took.
constexpr int c_seeds = 300;

template <class Generate>
void GenerateOverSeeds(benchmark::State& state, Generate generate) {
    engine::testing::TestHost host;
    engine::Log::SetCapture(false);
    const int d = static_cast<int>(state.range(0));
    int fallbacks = 0, most = 0;
    for (auto _ : state) {
        fallbacks = 0;
        for (int seed = 0; seed < c_seeds; ++seed) {
            engine::Random::InitState(static_cast<uint32_t>(seed * 7919 + d));
            const auto [fallback, attempts] = generate(d);
            fallbacks += fallback;
            most = std::max(most, attempts);
        }
    }
    state.counters["fallback share"] = static_cast<double>(fallbacks) / c_seeds;
    state.counters["most attempts"] = most;
    state.counters["per level"] = benchmark::Counter(static_cast<double>(state.iterations()) * c_seeds,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PathsGenerateRandomLevel(benchmark::State& state) {
    GenerateOverSeeds(state, [](int d) {
        PathsGenerator generator(d + 4, d + 4, d + 3);
        generator.Generate();
        benchmark::DoNotOptimize(generator.ResultMatrix);
        return std::pair{generator.UsedFallback(), generator.Attempts()};
    });
}
BENCHMARK(BM_PathsGenerateRandomLevel)->DenseRange(1, 10)->Arg(20)->Arg(28)->Unit(benchmark::kMillisecond);

void BM_PathsSingleGenerateRandomLevel(benchmark::State& state) {
    GenerateOverSeeds(state, [](int d) {
        const int n = d + 4;
        GameScripts::PathsSingle::PathsSingleGenerator generator(n, n, n * n - n / 2);
        generator.Generate();
        benchmark::DoNotOptimize(generator.ResultMatrix);
        return std::pair{generator.UsedFallback(), generator.Attempts()};
    });
}
BENCHMARK(BM_PathsSingleGenerateRandomLevel)->DenseRange(1, 10)->Arg(20)->Arg(26)->Unit(benchmark::kMillisecond);

// One frame with the finger sliding along the largest level's stored lines, drawing and
// clearing as it goes (press, a move a frame, release at each line's end).
void BM_PathsFrameOfDrawing(benchmark::State& state) {
    const int largest = quendle_bench::ShippedCount("Paths");
    World world(GameType::Paths, largest);
    auto* controller = engine::GameObject::Find("PathsGame")->GetComponent<PathsGameController>();
    // the board's cells in row order, walked as a snake so that every move enters a neighbour
    std::vector<engine::Vector2> points;
    const int rows = controller->Level().Matrix.Rows(), columns = controller->Level().Matrix.Columns();
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns; ++i) {
            PathSquare* cell = controller->CellAt({r, r % 2 == 0 ? i : columns - 1 - i});
            points.push_back(engine::testing::WorldToScreen(cell->transform()->position()));
        }
    size_t i = 0;
    bool pressed = false;
    for (auto _ : state) {
        if (!pressed) {
            engine::testing::Press(world.host, points[i]);
            pressed = true;
        } else if (i % 9 == 8) {
            engine::testing::Release(world.host);
            pressed = false;
        } else {
            engine::testing::MoveTo(world.host, points[i]);
        }
        i = (i + 1) % points.size();
    }
    if (pressed) engine::testing::Release(world.host);
}
BENCHMARK(BM_PathsFrameOfDrawing)->Unit(benchmark::kMicrosecond);

void BM_PathsSingleFrameOfDrawing(benchmark::State& state) {
    const int largest = quendle_bench::ShippedCount("PathsSingle");
    World world(GameType::PathsSingle, largest);
    auto* controller = engine::GameObject::Find("PathsSingleGame")->GetComponent<GameScripts::PathsSingle::PathSingleGameController>();
    const auto& m = controller->Level().Matrix;
    std::vector<engine::Vector2> points;
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c)
            if (m.Get(r, c) == 2) points.push_back(engine::testing::WorldToScreen(controller->CellAt({r, c})->transform()->position()));
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c)
            if (PathSquare* cell = controller->CellAt({r, c}))
                points.push_back(engine::testing::WorldToScreen(cell->transform()->position()));
    size_t i = 0;
    bool pressed = false;
    for (auto _ : state) {
        if (!pressed) {
            engine::testing::Press(world.host, points[0]);
            pressed = true;
            i = 1;
        } else if (i == points.size()) {
            engine::testing::Release(world.host);
            pressed = false;
        } else {
            engine::testing::MoveTo(world.host, points[i++]);
        }
    }
    if (pressed) engine::testing::Release(world.host);
}
BENCHMARK(BM_PathsSingleFrameOfDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
