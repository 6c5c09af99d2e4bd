// The matchstick-figures kind: reading the largest shipped level and building its field with the
// start sticks, one frame of play with a stick carried across the field, and the solver's proof
// of every shipped level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sticks/sticks_figure_controller.h"
#include "quendle/games/sticks/sticks_solver.h"

namespace {

using namespace GameScripts::SticksFigures;

std::string LevelPath(int n) { return "Levels/SticksFigures/" + std::to_string(n) + "/levelJSON"; }

int ShippedCount() {
    int n = 0;
    while (engine::Resources::LoadText(LevelPath(n + 1))) ++n;
    return n;
}

int LargestLevel() {
    int best = 1, cells = 0;
    for (int n = 1; n <= ShippedCount(); ++n) {
        std::string error;
        auto level = DecodeSticksFiguresLevel(*engine::Resources::LoadText(LevelPath(n)), &error);
        if (level && level->Rows() * level->Cols() > cells) {
            cells = level->Rows() * level->Cols();
            best = n;
        }
    }
    return best;
}

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    SticksFigureGameController* controller = nullptr;
    int largest = 1;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        largest = LargestLevel();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::SticksFigures;
        shell->LoadAndWait(host, loader, largest - 1, 60);
        shell->FitCamera();
        host.Step(30);
        controller = engine::GameObject::Find("SticksFiguresGame")->GetComponent<SticksFigureGameController>();
    }
};

void BM_SticksLoadLargestLevelAndBuildField(benchmark::State& state) {
    World world;
    GameScripts::CameraCalculator* calculator = world.controller->cameraCalculator();
    size_t sticks = 0;
    for (auto _ : state) {
        std::string error;
        auto level = DecodeSticksFiguresLevel(*engine::Resources::LoadText(LevelPath(world.largest)), &error);
        auto* field = engine::GameObject::Create("BenchField")->AddComponent<InteractivePlaceSpawner>();
        field->_horizontal = engine::Template{"SticksHorizontalPlace"};
        field->_vertical = engine::Template{"SticksVerticalPlace"};
        field->_cameraCalculator = calculator;
        SticksItemSpawner spawner(engine::Template{"SticksItem"}, {}, nullptr, "");
        field->Initialize(*level, &spawner);
        SquareCounter counter(field);
        benchmark::DoNotOptimize(counter.Count());
        sticks = field->ItemsOnField().size();
        state.PauseTiming();
        for (SticksItem* stick : field->ItemsOnField()) engine::DestroyImmediate(stick->gameObject());
        engine::DestroyImmediate(field->gameObject());
        state.ResumeTiming();
    }
    state.counters["level"] = world.largest;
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
        const float t = static_cast<float>(i++ % 120);
        engine::testing::MoveTo(world.host, {start.x + 3 * t, start.y + 2 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_SticksFrameOfPlayCarryingAStick)->Unit(benchmark::kMicrosecond);

void BM_SticksSolverProvesEveryShippedLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    std::vector<SticksFiguresLevelJSON> levels;
    for (int n = 1; n <= ShippedCount(); ++n) {
        std::string error;
        levels.push_back(*DecodeSticksFiguresLevel(*engine::Resources::LoadText(LevelPath(n)), &error));
    }
    for (auto _ : state) {
        int proven = 0;
        for (const auto& level : levels) proven += SolveSticksLevel(level).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(proven);
    }
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_SticksSolverProvesEveryShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
