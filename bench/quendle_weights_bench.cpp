// The balance kind: reading the largest shipped level and building it (its stones spawned and
// all laid on the left pan), one frame of play with a stone carried over the balance while the
// pans and the beam move, and one generated level.
#include <benchmark/benchmark.h>

#include "app/quendle_scene_parts.h"
#include "app/quendle_weights_scene.h"
#include "bench/quendle_bench_support.h"
#include "engine/input/touch_driver.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "quendle/games/weights/weights_random_level.h"

namespace {

using namespace GameScripts::Weights;
using namespace quendle_bench;

std::string LevelPath(int n) { return LevelResource("Weights", n); }

// The level with the most stones.
int LargestLevel() {
    return quendle_bench::LargestLevel("Weights", [](const std::string& text) {
        auto level = DecodeWeightsLevel(text, nullptr);
        return level ? level->Stones().size() : 0;
    });
}

// Two seconds for the pans and the beam to come to rest.
struct World : KindWorld<WeightsGameController> {
    World() : KindWorld(GameScripts::GameType::Weights, LargestLevel(), 120) {}
};

void BM_WeightsLoadLargestLevelOntoThePan(benchmark::State& state) {
    World world;
    WeightsPlaceContainer* pan = world.controller->_weightsContainers[0].get();
    engine::Transform* model = pan->transform()->parent();
    size_t stones = 0;
    for (auto _ : state) {
        auto level = DecodeWeightsLevel(*engine::Resources::LoadText(LevelPath(world.level)), nullptr);
        // a fresh pan beside the scene's, and one panel place per stone
        engine::GameObject* panObject = engine::Instantiate(engine::Template{"WeightsItemPlace"}, model);
        engine::DestroyImmediate(panObject->GetComponent<WeightsItemPlace>());
        auto* fresh = panObject->AddComponent<WeightsPlaceContainer>();
        fresh->SetIsActive(true);
        fresh->_placePrefab = engine::Template{app::quendle::kWeightsItemPlaceTemplate};
        fresh->_scalePlacesInARow = 3;
        std::vector<engine::InterfaceRef<GameScripts::IItemPlace>> places;
        for (int i = 0; i < level->amountOfPlaces; ++i)
            places.emplace_back(engine::InstantiateAs<WeightsItemPlace>(engine::Template{app::quendle::kWeightsItemPlaceTemplate}));
        WeightsItemSpawner spawner(engine::Template{app::kWeightsStone}, places, &*level, "Levels/Weights/40");
        spawner.Build();
        for (WeightsItem* stone : spawner.Stones()) {
            stone->SetSprite(world.controller->_weightSprites[0]);
            fresh->TryPlaceItemInFirstEmptyPlace(stone);
        }
        stones = fresh->Stones().size();
        state.PauseTiming();
        for (WeightsItem* stone : spawner.Stones()) engine::DestroyImmediate(stone->gameObject());
        for (auto& place : places) engine::DestroyImmediate(place->GetGameObject());
        engine::DestroyImmediate(engine::GameObject::Find("PanelItems"));
        engine::DestroyImmediate(panObject);
        state.ResumeTiming();
    }
    state.counters["level"] = world.level;
    state.counters["stones"] = static_cast<double>(stones);
}
BENCHMARK(BM_WeightsLoadLargestLevelOntoThePan)->Unit(benchmark::kMicrosecond);

void BM_WeightsFrameOfPlayCarryingAStone(benchmark::State& state) {
    World world;
    WeightsItem* stone = world.controller->_weightsContainers[0]->Stones().back();
    const engine::Vector2 start = engine::testing::WorldToScreen(stone->transform()->position() + engine::Vector3{0, -0.1f, 0});
    engine::testing::Press(world.host, start);
    // the other pans keep gliding: every lift changes the left pan's weight
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 120);
        engine::testing::MoveTo(world.host, {start.x + 4 * t, start.y + 2 * t});  // steps one frame
    }
    engine::testing::Release(world.host);
}
BENCHMARK(BM_WeightsFrameOfPlayCarryingAStone)->Unit(benchmark::kMicrosecond);

void BM_WeightsGenerateOneLevel(benchmark::State& state) {
    engine::testing::TestHost host;
    auto settings = std::make_shared<WeightsRandomLevelSO>();
    settings->amountOfPlacesBase = 3;
    settings->weightBase = 5;
    settings->unknownStones = {0, 1, 1, 2, 2, 3, 3, 3};
    GameScripts::LevelTracker::SetDifficulty(5);
    for (auto _ : state) {
        WeightsRandomLevelLoader loader(nullptr, settings);
        benchmark::DoNotOptimize(loader.LevelJSON().weights.size());
    }
    GameScripts::LevelTracker::Reset();
}
BENCHMARK(BM_WeightsGenerateOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
