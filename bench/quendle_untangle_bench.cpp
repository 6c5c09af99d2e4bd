// The untangle kind: reading the largest shipped level and building its grid, points and lines,
// and one frame of play with a point dragged across the field (physics step included).
#include <benchmark/benchmark.h>

#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/games/untangle/untangle_game_controller.h"

namespace {

using namespace GameScripts::Untangle;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("Untangle", n); }

// The level with the most lines.
int LargestLevel() {
    return quendle_bench::LargestLevel("Untangle", [](const std::string& text) {
        auto level = DecodeUntangleLevel(text, nullptr);
        return level ? level->connectionMatrix.size() : 0;
    });
}

struct World : KindWorld<UntangleGameController> {
    World() : KindWorld(GameScripts::GameType::Untangle, LargestLevel()) {}
};

void BM_UntangleLoadLargestLevelAndBuildField(benchmark::State& state) {
    World world;
    UntangleItemSpawnerNonRandom* scene = world.controller->_itemSpawnerNonRandom.get();
    size_t points = 0, lines = 0;
    for (auto _ : state) {
        auto level = DecodeUntangleLevel(*engine::Resources::LoadText(LevelPath(world.level)), nullptr);
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<UntangleItemSpawnerNonRandom>();
        field->_cameraCalculator = scene->_cameraCalculator;
        field->basePlaceConfig = scene->basePlaceConfig;
        field->square = scene->square;
        field->_point = scene->_point;
        field->_conPoint = scene->_conPoint;
        field->_conEnd = scene->_conEnd;
        field->Initialize(level->pointMatrix);
        field->SetConnections(level->connectionMatrix);
        points = field->Items.size();
        lines = field->Connections.size();
        state.PauseTiming();
        engine::DestroyImmediate(field->gameObject());
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["points"] = static_cast<double>(points);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_UntangleLoadLargestLevelAndBuildField)->Unit(benchmark::kMicrosecond);

void BM_UntangleFrameOfDraggingAPoint(benchmark::State& state) {
    World world;
    UntangleItem* point = world.controller->items().front();
    const engine::Vector2 start = engine::testing::WorldToScreen(point->transform()->position());
    engine::testing::Press(world.host, start);
    int i = 0;
    for (auto _ : state) {
        // back and forth across the field: lines cross and uncross as the point goes
        const float t = static_cast<float>(i++ % 120);
        const float x = t < 60 ? t : 120 - t;
        engine::testing::MoveTo(world.host, {start.x + 8 * x, start.y - 3 * x});  // steps one frame
    }
    engine::testing::Release(world.host);
    state.counters["lines"] = static_cast<double>(world.controller->lineColliders().size());
}
BENCHMARK(BM_UntangleFrameOfDraggingAPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
