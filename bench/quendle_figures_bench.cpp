// The figures kind: reading the largest shipped level and building it (the panel of places, the
// pieces with their squares and ray targets, the board of cells), one frame of dragging a piece
// over the board with its physics step, and one generated level.
#include <benchmark/benchmark.h>

#include "app/quendle_figures_scene.h"
#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/figures/figures_game_controller.h"

namespace {

using namespace GameScripts::Figures;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("Figures", n); }

// The level with the most cells and pieces.
int LargestLevel() {
    return quendle_bench::LargestLevel("Figures", [](const std::string& text) {
        auto level = DecodeFiguresLevel(text, nullptr);
        return level ? static_cast<size_t>(level->CellCount() + level->amountOfPlaces) : 0;
    });
}

struct World : KindWorld<FiguresGameController> {
    World() : KindWorld(GameScripts::GameType::Figures, LargestLevel(), 60) {}
};

void BM_FiguresLoadLargestLevel(benchmark::State& state) {
    World world;
    engine::Transform* parent = world.controller->transform();
    size_t squares = 0;
    for (auto _ : state) {
        auto level = DecodeFiguresLevel(*engine::Resources::LoadText(LevelPath(world.level)), nullptr);
        engine::GameObject* panelObject = engine::GameObject::Create("Panel", parent);
        auto* panel = panelObject->AddComponent<FiguresItemPlaceSpawner>();
        panel->_cameraCalculator = world.controller->cameraCalculator();
        panel->Initialize(GameScripts::LoadPlaceConfig(""), level->amountOfPlaces);
        FiguresItemSpawner spawner(engine::Template{app::kFiguresPart}, panel->ItemPlaces(), &*level, "",
                                   world.controller->_itemsPlaceConfig);
        spawner.Build();
        engine::GameObject* boardObject = engine::GameObject::Create("Board", parent);
        auto* board = boardObject->AddComponent<FiguresGridSpawner>();
        board->_cameraCalculator = world.controller->cameraCalculator();
        board->basePlaceConfig = world.controller->_itemsPlaceConfig;
        board->square = engine::Template{app::kFiguresCell};
        board->CreateGrid(level->Template, panel);
        squares = 0;
        for (FigureItem* piece : spawner.Pieces()) squares += piece->Squares().size();
        state.PauseTiming();
        // the pieces share one holder
        if (!spawner.Pieces().empty()) engine::DestroyImmediate(spawner.Pieces().front()->transform()->parent()->gameObject());
        engine::DestroyImmediate(panelObject);
        engine::DestroyImmediate(boardObject);
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["squares"] = static_cast<double>(squares);
}
BENCHMARK(BM_FiguresLoadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_FiguresFrameOfDraggingAPiece(benchmark::State& state) {
    World world;
    FigureItem* piece = world.controller->Pieces().back();
    const engine::Vector2 start = engine::testing::WorldToScreen(piece->Squares().front()->transform()->position());
    engine::testing::Press(world.host, start);
    engine::testing::MoveTo(world.host, start + engine::Vector2{0, 40});
    // back and forth over the board: its squares enter and leave cells as it goes
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 200);
        engine::testing::MoveTo(world.host, {start.x - 2 * t, start.y + 40 + 5 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_FiguresFrameOfDraggingAPiece)->Unit(benchmark::kMicrosecond);

void BM_FiguresGenerateOneLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    int difficulty = 0;
    for (auto _ : state) {
        engine::Random::InitState(static_cast<uint32_t>(difficulty));
        auto level = FiguresRandomLevelLoader::GenerateRandomLevel(1 + difficulty++ % 10);
        benchmark::DoNotOptimize(level.Parts.size());
    }
}
BENCHMARK(BM_FiguresGenerateOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
