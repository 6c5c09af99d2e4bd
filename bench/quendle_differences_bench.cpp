// Spot the differences: loading the largest shipped level (reading its asset, making both
// pictures with their targets, the point manager, the layout and the tap-sound objects), with the
// pictures already in memory and with them read again from their packed files.
#include <benchmark/benchmark.h>

#include "bench/quendle_bench_support.h"
#include "engine/render/texture.h"
#include "quendle/games/differences/differences_game.h"

namespace {

using namespace GameScripts::Differences;

constexpr int kLargest = 44;  // the most targets: the script's last level

struct World : quendle_bench::KindWorld<DifferencesGameController> {
    World() : KindWorld(GameScripts::GameType::Differences, kLargest, 10) {}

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
