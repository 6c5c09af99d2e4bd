// The balance kind: reading the largest shipped level and building it (its stones spawned and
// all laid on the left pan), one frame of play with a stone carried over the balance while the
// pans and the beam move, and one generated level.
#include <benchmark/benchmark.h>

#include "app/quendle_scene_parts.h"
#include "app/quendle_weights_scene.h"
#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "quendle/games/weights/weights_random_level.h"

namespace {

using namespace GameScripts::Weights;

std::string LevelPath(int n) { return "Levels/Weights/" + std::to_string(n) + "/levelJSON"; }

int LargestLevel() {
    int best = 1;
    size_t stones = 0;
    for (int n = 1; engine::Resources::LoadText(LevelPath(n)); ++n) {
        auto level = DecodeWeightsLevel(*engine::Resources::LoadText(LevelPath(n)), nullptr);
        if (level && level->Stones().size() > stones) stones = level->Stones().size(), best = n;
    }
    return best;
}

struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    WeightsGameController* controller = nullptr;
    int largest = 1;

    World() {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
        engine::RenderSystem::Get();
        largest = LargestLevel();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Weights;
        shell->LoadAndWait(host, loader, largest - 1, 60);
        shell->FitCamera();
        host.StepSeconds(2);
        controller = engine::GameObject::Find("WeightsGame")->GetComponent<WeightsGameController>();
    }
};

void BM_WeightsLoadLargestLevelOntoThePan(benchmark::State& state) {
    World world;
    WeightsPlaceContainer* pan = world.controller->_weightsContainers[0].get();
    engine::Transform* model = pan->transform()->parent();
    size_t stones = 0;
    for (auto _ : state) {
        auto level = DecodeWeightsLevel(*engine::Resources::LoadText(LevelPath(world.largest)), nullptr);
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
    state.counters["level"] = world.largest;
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
