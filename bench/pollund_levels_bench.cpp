// The first level of each Pollund kind: loaded in a fresh process (cold: nothing of the kind in
// memory yet, as on the first level of a kind in a session), loaded again in a warm process, and
// one frame of it drawn offscreen at phone size.
//
// The cold figure is measured by a child process per iteration: this executable runs itself with
// "--cold-load KIND" and reports the time of the load alone.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "engine/testing/test_host.h"

extern char** environ;

namespace {

struct Kind {
    const char* name;
    const char* scene;
    std::function<void()> registerScene;
    std::function<std::shared_ptr<Kestrova::BaseLevelsConfig>()> config;
};

const Kind kKinds[] = {
    {"Puzzle", app::kPollundPuzzleSceneName, app::RegisterPollundPuzzleScene, [] { return app::PollundPuzzleLevelsConfig(); }},
    {"Memory", app::kPollundMemorySceneName, app::RegisterPollundMemoryScene, [] { return app::PollundMemoryLevelsConfig(); }},
    {"Pipes", app::kPollundPipesSceneName, app::RegisterPollundPipesScene, [] { return app::PollundPipesLevelsConfig(); }},
    {"Lasers", app::kPollundLaserSceneName, app::RegisterPollundLaserScene, [] { return app::PollundLaserLevelsConfig(); }},
    {"Ropes", app::kPollundRopesSceneName, app::RegisterPollundRopesScene, [] { return app::PollundRopesLevelsConfig(); }},
};

const Kind* FindKind(const std::string& name) {
    for (const Kind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

// The shell's side up to the first level: an engine at phone size with its render system, the
// kind's scene registered, its levels counted (the level plan asks every kind for its count at
// start-up) and the shell's camera and canvas.
struct Stage {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    std::unique_ptr<Kestrova::GameLoader> loader;
    const Kind& kind;

    explicit Stage(const Kind& k) : kind(k) {
        k.registerScene();
        engine::RenderSystem::Get();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        loader = std::make_unique<Kestrova::GameLoader>(k.config());
        Kestrova::BaseGameTypeDataGetter(k.config()).GetCommonLogicGameTypeData();
    }
    bool Load() { return shell->LoadAndWait(host, *loader, 0); }
    void Unload() {
        engine::SceneManager::UnloadSceneAsync(kind.scene);
        host.Step(2);
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Prints the wall and CPU seconds of the load.
int ColdLoadChild(const Kind& kind) {
    engine::Log::SetEcho(false);
    Stage stage(kind);
    const double c0 = ThreadCpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    bool ok = stage.Load();
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadCpuSeconds();
    std::printf("%.9f %.9f\n", ok ? Seconds(t1 - t0) : -1.0, c1 - c0);
    return ok ? 0 : 1;
}

struct ColdLoad {
    double wall = -1, cpu = 0;
};

// Runs this executable as "--cold-load KIND" and reads the seconds it printed; negative on failure.
ColdLoad RunColdChild(const Kind& kind) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--cold-load";
    std::string name = kind.name;
    char* args[] = {self, flag, name.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    if (rc != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    ColdLoad load;
    char* end = nullptr;
    load.wall = std::strtod(out.c_str(), &end);
    load.cpu = std::strtod(end, nullptr);
    return load;
}

// Wall time, and the load's CPU time (its own thread, kernel time included) as "cpu_ms", which
// other work on the machine does not inflate.
void BM_ColdFirstLevel(benchmark::State& state, const Kind* kind) {
    double cpu = 0;
    for (auto _ : state) {
        ColdLoad load = RunColdChild(*kind);
        if (load.wall < 0) {
            state.SkipWithError("the cold load failed");
            return;
        }
        state.SetIterationTime(load.wall);
        cpu += load.cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_WarmFirstLevel(benchmark::State& state, const Kind* kind) {
    Stage stage(*kind);
    if (!stage.Load()) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        stage.Unload();
        state.ResumeTiming();
        if (!stage.Load()) {
            state.SkipWithError("the level did not load");
            return;
        }
    }
}

void BM_OffscreenFrameAtPhoneSize(benchmark::State& state, const Kind* kind) {
    Stage stage(*kind);
    if (!stage.Load() || !stage.shell->FitCamera()) {
        state.SkipWithError("the level did not load");
        return;
    }
    stage.host.StepSeconds(2);  // past the kinds' show-up animations
    const engine::DrawList& list = engine::RenderSystem::Get().drawList();
    engine::sdl::OffscreenRenderer offscreen(1080, 1920);
    offscreen.Render(list);
    for (auto _ : state) benchmark::DoNotOptimize(offscreen.Render(list));
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void RegisterAll() {
    for (const Kind& k : kKinds) {
        benchmark::RegisterBenchmark((std::string("BM_ColdFirstLevel/") + k.name).c_str(), BM_ColdFirstLevel, &k)
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Kind& k : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_WarmFirstLevel/") + k.name).c_str(), BM_WarmFirstLevel, &k)
            ->Unit(benchmark::kMillisecond);
    for (const Kind& k : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_OffscreenFrameAtPhoneSize/") + k.name).c_str(),
                                     BM_OffscreenFrameAtPhoneSize, &k)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--cold-load") == 0) {
        const Kind* kind = FindKind(argv[2]);
        return kind ? ColdLoadChild(*kind) : 2;
    }
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
