// Cost of saving the progress file with many completed levels, and of reading progress files:
// the one the game writes beside large ones of other shapes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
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

// The progress file with `levels` completed levels over the sixteen kinds, as the game writes it.
std::string WrittenProgress(int levels) {
    Shell::GameProgressData data;
    for (int i = 0; i < levels; ++i) data.SetLogicGameComplete(static_cast<Shell::LogicGameType>(i % 16), i / 16);
    data.SetLastPlayedLogicGameType(Shell::LogicGameType::Puzzle);
    return data.GenerateJsonAndEncodeData();
}

// A progress file with `keys` top-level members the record does not know before its own.
std::string UnknownKeysProgress(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += "\"unknown" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return text + "\"levelsPassed\": 0, \"completedLogicGamesDict\": {\"Puzzle\": [0, 1]}, \"lastPlayedLogicGameType\": 0}";
}

// A progress file of about `bytes` whose one list holds the same small index over and over.
std::string RepeatedIndicesProgress(std::size_t bytes) {
    std::string text = "{\"levelsPassed\": 0, \"completedLogicGamesDict\": {\"Puzzle\": [0";
    while (text.size() + 4 < bytes) text += ", 1";
    return text + "]}, \"lastPlayedLogicGameType\": 0}";
}

// Heap bytes in use and their peak, counted by the operators new and delete below.
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

// Reads the file through the provider, as the start-up does; reports the file's size and the
// memory the reading took at its peak above what was in use before, as multiples of the size.
void ReadProgress(benchmark::State& state, const std::string& text) {
    engine::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / ("shell_bench_read_" + std::to_string(::getpid()));
    engine::Application::SetPersistentDataPath(dir);
    engine::Files::SetStoredFileLimit(text.size() + 1);
    const auto file = Shell::GameProgressDataProvider::FilePath();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    double peak = 0;
    for (auto _ : state) {
        const std::size_t before = g_liveBytes.load();
        g_peakBytes = before;
        {
            Shell::GameProgressDataProvider provider;
            provider.LoadData();
            benchmark::DoNotOptimize(provider.Data().GetTotalCompletedLevelsCount());
        }
        peak = std::max(peak, static_cast<double>(g_peakBytes.load() - before));
    }
    state.counters["file_KB"] = static_cast<double>(text.size()) / 1024;
    state.counters["peak_per_file_byte"] = peak / static_cast<double>(text.size());
    engine::Files::SetStoredFileLimit(0);
    engine::Application::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
}

BENCHMARK_CAPTURE(ReadProgress, every_level_of_the_plan, WrittenProgress(320))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProgress, ten_thousand_levels, WrittenProgress(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProgress, ten_thousand_unknown_keys, UnknownKeysProgress(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProgress, hundred_thousand_unknown_keys, UnknownKeysProgress(100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProgress, one_MB_of_repeated_indices, RepeatedIndicesProgress(1 << 20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProgress, forty_eight_MB_of_repeated_indices, RepeatedIndicesProgress(48u << 20))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

void* operator new(std::size_t bytes) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    const std::size_t live = g_liveBytes += malloc_usable_size(p);
    for (std::size_t peak = g_peakBytes; live > peak && !g_peakBytes.compare_exchange_weak(peak, live);) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

BENCHMARK_MAIN();
