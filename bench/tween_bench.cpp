// Frame cost of running tweens: the whole engine step with N tweens moving transforms, and the
// same with plain value tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

void BM_FrameWithMoveTweens(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    // Init gets the same n as the loop below, so its argument equals the number of tweens created.
    Tween::Init(n);
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("o")->transform();
        // Durations step from 1.0 to 1.6 s with i % 7 (i = 9 gives 1.2 s), which spreads the
        // turning points over different frames.
        Tween::Move(t, {static_cast<float>(i), 5, 0}, 1.0f + static_cast<float>(i % 7) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    // One step before the timed loop keeps first-frame work out of the figures.
    eng.Step(1.0f / 60);
    for (auto _ : state) eng.Step(1.0f / 60);
    // An item is one tween in one frame: 200 iterations with 1000 tweens count as 200000.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithValueTweens(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n));
    Tween::Init(n);
    for (int i = 0; i < n; ++i) {
        // The vector has its full size before the loop and does not grow, so the captured pointers
        // stay valid.
        float* v = &values[static_cast<size_t>(i)];
        Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 10, 2)
            .SetLoops(-1, LoopType::Restart);
    }
    eng.Step(1.0f / 60);
    for (auto _ : state) eng.Step(1.0f / 60);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithValueTweens)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
