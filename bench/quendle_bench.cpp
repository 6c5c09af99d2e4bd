// The Quendle framework: routing a level and loading its scene up to the shell's callback, with a
// panel of 40 pieces (the framework's test kind, tests/quendle/test_kind.*), and one frame of
// dragging a piece across that scene.
#include <benchmark/benchmark.h>

#include "contract/testing/shell_stand_in.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_host.h"
#include "tests/quendle/test_kind.cpp"

namespace {

using namespace quendle_test;

// The World prepares the level tracker, the rotation, the test kind and a written level, but loads
// nothing until Load is called. The load benchmark uses that split to time Load alone, again and
// again, with each Unload outside the clock. The drag benchmark loads once, presses on one piece
// and times a frame for each small move of the finger.
struct World {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    TestKindAssets assets;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    GameScripts::LogicGameSceneLoader loader;

    World() {
        // Tracker and rotation are static state shared by every World in the process, and the
        // benchmark library may run a function several times. They are reset first so that each
        // World starts alike, and the test rotation goes in after the reset.
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        GameScripts::LevelRotationManager::SetAssetForTests(TestRotation());
        RegisterTestKind();
        assets.WriteLevel(1, R"({"amountOfPlaces": 40, "slots": 6, "turns": 99})");
        engine::RenderSystem::Get();
        loader._logicGameType = GameScripts::GameType::Weights;
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    }
    // False means that the load or the camera fit failed; the fit is not tried after a failed
    // load.
    bool Load() {
        if (!shell->LoadAndWait(host, loader, 0, 60)) return false;
        return shell->FitCamera();
    }
    void Unload() {
        (void)engine::SceneManager::UnloadSceneAsync(kSceneName);
        // The unload is asynchronous, so frames must pass for it to be carried out before the next
        // Load.
        host.Step(2);
    }
};

void BM_QuendleRouteAndLoadSceneWith40Pieces(benchmark::State& state) {
    World world;
    // The family's start-up runs once per app run; the timed loads find it done.
    world.Load();
    world.Unload();
    int pieces = 0;
    for (auto _ : state) {
        if (!world.Load()) state.SkipWithError("the level did not load");
        state.PauseTiming();
        // The pieces are counted before Unload, while the controller still exists.
        auto* c = engine::GameObject::Find("TestKindGame")->GetComponent<TestKindController>();
        pieces = static_cast<int>(c->pieces().size());
        world.Unload();
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_QuendleRouteAndLoadSceneWith40Pieces)->Unit(benchmark::kMicrosecond);

void BM_QuendleFrameOfDragging(benchmark::State& state) {
    World world;
    world.Load();
    world.host.Step(40);
    auto* c = engine::GameObject::Find("TestKindGame")->GetComponent<TestKindController>();
    engine::Camera* camera = c->cameraCalculator()->Camera();
    // Index 20 needs at least 21 pieces; the level written above asks for 40 places.
    engine::Vector3 p = camera->WorldToScreenPoint(c->pieces()[20]->transform()->position());
    engine::Input::InjectTouchBegin(0, {p.x, p.y});
    world.host.Step(1);
    float dx = 4;
    for (auto _ : state) {
        p.x += dx;
        // The finger sweeps between about 80 and 1000 on a screen 1080 wide. From 1000 it moves to
        // 1004, dx becomes -4, and the next frame is back at 1000.
        if (p.x > 1000 || p.x < 80) dx = -dx;
        engine::Input::InjectTouchMove(0, {p.x, p.y + 30});
        world.host.Step(1);
    }
    // This is asked before the touch ends, while the piece should still be in hand; if it is not,
    // the loop timed frames without a drag and the result is marked as an error.
    if (!c->pieces()[20]->isPicked()) state.SkipWithError("the piece was not held");
    engine::Input::InjectTouchEnd(0, {p.x, p.y});
    world.host.Step(1);
}
BENCHMARK(BM_QuendleFrameOfDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
