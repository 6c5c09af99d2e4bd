// Cost of saving the progress file with many completed levels.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "shell/core/progress_data.h"

namespace {

void BM_SaveProgressWithTenThousandLevels(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / "shell_bench_progress";
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir);

    Shell::GameProgressDataProvider provider;
    provider.LoadData();
    for (int i = 0; i < 10000; ++i)
        provider.Data().SetLogicGameComplete(static_cast<Shell::LogicGameType>(i % 16), i / 16);
    for (auto _ : state) benchmark::DoNotOptimize(provider.SaveData());

    engine::Application::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveProgressWithTenThousandLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
