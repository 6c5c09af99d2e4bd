// Spot the differences: loading the largest shipped level (reading its asset, making both
// pictures with their targets, the point manager, the layout and the tap-sound objects), with the
// pictures already in memory and with them read again from their packed files.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/differences/differences_game.h"

namespace {

using namespace GameScripts::Differences;

constexpr int kLargest = 44;  // the most targets

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    DifferencesGameController* controller = nullptr;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Differences;
        shell->LoadAndWait(host, loader, kLargest - 1, 60);
        shell->FitCamera();
        host.Step(10);
        controller = engine::GameObject::Find("DifferencesGame")->GetComponent<DifferencesGameController>();
    }

    void Clear() {
        for (const auto& image : controller->Images())
            if (image) engine::DestroyImmediate(image.get());
        for (const auto& player : controller->TapSoundPlayers())
            if (player) engine::DestroyImmediate(player->gameObject());
    }
};

void LoadLargest(benchmark::State& state, bool packedAgain) {
    World world;
    world.Clear();
    size_t targets = 0;
    for (auto _ : state) {
        if (packedAgain) {
            state.PauseTiming();
            engine::ClearTextureCache();
            state.ResumeTiming();
        }
        world.controller->SpawnLevel(kLargest);
        targets = 2 * static_cast<size_t>(world.controller->TargetAmount());
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.counters["targets"] = static_cast<double>(targets);
}

void BM_DifferencesLoadLargestLevel(benchmark::State& state) { LoadLargest(state, false); }
BENCHMARK(BM_DifferencesLoadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_DifferencesLoadLargestLevelPicturesFromPackedFiles(benchmark::State& state) { LoadLargest(state, true); }
BENCHMARK(BM_DifferencesLoadLargestLevelPicturesFromPackedFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
