// The figures kind: reading the largest shipped level and building it (the panel of places, the
// pieces with their squares and ray targets, the board of cells), one frame of dragging a piece
// over the board with its physics step, and one generated level.
#include <benchmark/benchmark.h>

#include "app/quendle_figures_scene.h"
#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/figures/figures_game_controller.h"

namespace {

using namespace GameScripts::Figures;

std::string LevelPath(int n) { return "Levels/Figures/" + std::to_string(n) + "/levelJSON"; }

int LargestLevel() {
    int best = 1, cells = 0;
    for (int n = 1; engine::Resources::LoadText(LevelPath(n)); ++n) {
        auto level = DecodeFiguresLevel(*engine::Resources::LoadText(LevelPath(n)), nullptr);
        if (level && level->CellCount() + level->amountOfPlaces > cells) cells = level->CellCount() + level->amountOfPlaces, best = n;
    }
    return best;
}

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    FiguresGameController* controller = nullptr;
    int largest = 1;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        largest = LargestLevel();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Figures;
        shell->LoadAndWait(host, loader, largest - 1, 60);
        shell->FitCamera();
        host.StepSeconds(1);
        controller = engine::GameObject::Find("FiguresGame")->GetComponent<FiguresGameController>();
    }
};

void BM_FiguresLoadLargestLevel(benchmark::State& state) {
    World world;
    engine::Transform* parent = world.controller->transform();
    size_t squares = 0;
    for (auto _ : state) {
        auto level = DecodeFiguresLevel(*engine::Resources::LoadText(LevelPath(world.largest)), nullptr);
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
    state.counters["level"] = world.largest;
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
