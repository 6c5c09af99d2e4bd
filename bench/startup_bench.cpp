// The whole start-up sequence over the stand-in back ends, on a stepped clock (the frames the
// steps wait for cost only their work), with the preference file in a temporary directory.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/cloud/firebase_manager.h"
#include "engine/testing/test_host.h"
#include "shell/core/startup_manager.h"
#include "tests/core/cloud_test_support.h"
#include "tests/shell/support/startup_scene.h"

namespace {

void BM_StartupSequence(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<engine::testing::TestHost>(engine::testing::TestHostOptions{.file_prefs = true});
        Rezuvoro::Managers::ZubFirebase::FirebaseManager::Instance().UseSdk(std::make_shared<cloud_test::FakeCloudSdk>());
        shell_test::RegisterStartupScene();
        shell_test::StoreConsentAnswers();
        state.ResumeTiming();

        host->LoadScene("SplashScene");
        bool done = host->StepUntil([] { return Shell::StartupManager::InstanceCreatedAndInitialized(); }, 600);
        if (!done) state.SkipWithError("start-up did not finish");

        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupSequence)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
