// Frame cost of the engine core: per-frame callbacks, transform changes and routines.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// The angle grows by the frame time and is written as the local x position, not as a rotation, so
// each object costs one Update call and one transform change per frame.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override {
        angle += Time::deltaTime();
        transform()->SetLocalPosition({angle, 0, 0});
    }
};

Routine Ticker(int* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

void BM_FrameWithThousandObjects(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) GameObject::Create("o", root->transform())->AddComponent<Spinner>();
    int counter = 0;
    for (int i = 0; i < 100; ++i) Routines::Start(Ticker(&counter));
    // One untimed frame runs first, so work done only once for new objects and routines stays out
    // of the measured frames.
    eng.Step(1.0f / 60);
    for (auto _ : state) eng.Step(1.0f / 60);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameWithThousandObjects)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOfThousandObjects(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    SceneManager::Register("Bench1000", [](Scene&) {
        // 100 rows of 9 cells give 100 + 900 = 1000 objects, of which only the 900 cells carry a
        // Spinner.
        for (int i = 0; i < 100; ++i) {
            GameObject* row = GameObject::Create("row");
            for (int j = 0; j < 9; ++j) GameObject::Create("cell", row->transform())->AddComponent<Spinner>();
        }
    });
    for (auto _ : state) SceneManager::LoadScene("Bench1000");
}
BENCHMARK(BM_LoadSceneOfThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
