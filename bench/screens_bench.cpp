// The screens: from process start to an interactive main menu (the splash's own waits stepped
// through without waiting) beside the same binary presenting an empty first frame in the window;
// the same start headless, from process start and in-process; opening the game screen with the
// first level of every kind; peak memory while playing in the window; the share of a core the
// main menu takes in the window, still and with a part moving every frame, and the game screen's
// first level with only its tutorial hand moving. Window figures need a display (Xvfb does);
// without one they are skipped. The cloud and
// advert stand-ins answer at once here: their simulated network latency is not the game's work.
//
// Each process-start figure runs this binary again as a child ("--child MODE") and times it from
// the fork to the child's "ready" line.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/scenes.h"
#include "app/shell_screens.h"
#include "core/ads/dummy_ads_provider.h"
#include "core/cloud/firebase_manager.h"
#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "engine/sdl/redraw_gate.h"
#include "engine/sdl/window.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/screens/game_sc.h"
#include "tests/core/cloud_test_support.h"

namespace {

std::string g_self;

bool MenuInteractive() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active && active->name() == "MainMenuScene" && !engine::GameObject::Find("BlockTouches");
}

Shell::GameSC* LoadedGame() {
    for (const auto& object : engine::Engine::Current().objects())
        if (object && object->activeInHierarchy())
            if (auto* game = object->GetComponent<Shell::GameSC>()) return game->gameLoaded() ? game : nullptr;
    return nullptr;
}

void Ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

// The stand-in back ends answer at once, so that their simulated latency stays out of the figures.
void UseInstantBackEnds() {
    Rezuvoro::Managers::ZubFirebase::FirebaseManager::Instance().UseSdk(std::make_shared<cloud_test::FakeCloudSdk>());
    app::SetAdsProviderForStartup(std::make_shared<Kestrova::Runtime::Managers::Ads::DummyAdsProvider>());
}

// A data directory with the consent answered, so the start-up asks nothing.
void PrepareDataDir(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir);
    engine::PlayerPrefs::SetStore(std::make_shared<engine::FilePrefStore>(dir / "prefs.json"));
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
}

// Frames each kind's first level is played for in the "play" child (five seconds at 60 a second).
constexpr int kPlayFrames = 300;

// Seconds of processor time this process has used, all its threads.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Nudges a small square across the screen by a pixel every frame, so no frame is still.
class Nudger : public engine::Component {
public:
    engine::Ref<engine::RectTransform> square;
    void Update() override {
        if (square) square->SetAnchoredPosition({static_cast<float>(engine::Time::frameCount() % 200), 0});
    }
};

// Samples this process's processor time and the wall clock each frame, from the first frame of
// the window loop a second in, so that opening the window stays out of the share.
class CoreShareMeter : public engine::Component {
public:
    int settleFrames = 60;
    void Update() override {
        const double cpu = ProcessSeconds();
        const auto now = std::chrono::steady_clock::now();
        if (++frames_ == settleFrames) {
            cpu0_ = cpu;
            wall0_ = now;
        }
        if (frames_ > settleFrames) {
            cpu1_ = cpu;
            wall1_ = now;
        }
    }
    // The share of one core between the two samples; 0 before there are two.
    double Share() const {
        const double wall = std::chrono::duration<double>(wall1_ - wall0_).count();
        return wall > 0 ? (cpu1_ - cpu0_) / wall : 0;
    }

private:
    int frames_ = 0;
    double cpu0_ = 0, cpu1_ = 0;
    std::chrono::steady_clock::time_point wall0_, wall1_;
};

// Frames the menu is run for in the window, once interactive (five seconds at 60 a second), the
// first second of them to settle.
constexpr int kMenuFrames = 300;

// Frames the game screen is run for in the window, the first four seconds of them to settle (the
// first level's toolbar bubbles rise in that time; after it only the tutorial hand moves).
constexpr int kTutorialFrames = 540;
constexpr int kTutorialSettleFrames = 240;

// The menu stepped to interactive headless, then run in the game's own window loop (vsync, 60
// frames a second) for kMenuFrames; reports the share of one core it took over the last four
// seconds. Moving: a square moves every frame, so every frame is drawn. Tutorial: the first level
// of a fresh install opened from the menu, its tutorial hand moving.
int RunMenuInTheWindow(const std::string& mode, engine::Engine& eng) {
    const bool moving = mode == "moving";
    const bool tutorial = mode == "tutorial";
    app::RegisterAll();
    UseInstantBackEnds();
    engine::Screen::Set(1080, 1920, 440);
    engine::SceneManager::LoadScene(app::kSplashSceneName);
    for (int frame = 0; frame < 5000 && !MenuInteractive(); ++frame) eng.Step(1.0f / 60);
    if (!MenuInteractive()) return 4;
    engine::GameObject* canvas = engine::GameObject::Find("MainMenuCanvas");
    if (!canvas) return 6;
    if (moving) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Nudged", canvas->transform());
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->SetSizeDelta({40, 40});
        go->AddComponent<engine::Image>()->SetColor(engine::Color::Red());
        canvas->AddComponent<Nudger>()->square = rect;
    }
    engine::sdl::WindowOptions options;
    options.profile = "phone";
    options.max_frames = kMenuFrames;
    if (tutorial) {
        auto registry = Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath);
        if (!registry || registry->entries().empty()) return 5;
        Shell::GameSC::Load({registry->entries().front().first, 0}, false);
        for (int frame = 0; frame < 600 && !LoadedGame(); ++frame) eng.Step(1.0f / 60);
        if (!LoadedGame()) return 5;
        canvas = engine::GameObject::Find("LogicGameTutorialController");
        if (!canvas) return 6;
        options.max_frames = kTutorialFrames;
    }
    engine::Ref<CoreShareMeter> meter(canvas->AddComponent<CoreShareMeter>());
    if (tutorial) meter->settleFrames = kTutorialSettleFrames;
    if (engine::sdl::RunWindow(eng, options) != 0 || !meter) return 3;
    std::printf("core_share %f\n", meter->Share());
    // How much the last frame draws: its commands, and their areas on the screen in screens.
    const engine::DrawList& list = engine::RenderSystem::Get().drawList();
    engine::sdl::RedrawGate gate;
    gate.NeedsDrawing(list);
    std::printf("commands %zu screens_covered %.2f\n", list.commands.size(), gate.coverage());
    Ready();
    return 0;
}

// The child's side. Modes: "empty" presents an empty first frame; "menu" steps the game from its
// splash to an interactive menu and presents it; "headless" does the same without a window; "play" then opens the first level of every kind
// of the registry in turn, drawing each for a few seconds, and reports the peak resident size
// after each kind and at the end.
int RunChild(const std::string& mode, const std::string& dataDir) {
    engine::Log::SetEcho(false);
    PrepareDataDir(dataDir);
    engine::Engine eng;
    engine::EventSystem::Get();
    if (mode == "headless") {
        // As the game's --headless run: no window, no draw lists.
        app::RegisterAll();
        UseInstantBackEnds();
        engine::SceneManager::LoadScene(app::kSplashSceneName);
        for (int frame = 0; frame < 5000 && !MenuInteractive(); ++frame) eng.Step(1.0f / 60);
        if (!MenuInteractive()) return 4;
        Ready();
        return 0;
    }
    if (mode == "still" || mode == "moving" || mode == "tutorial") return RunMenuInTheWindow(mode, eng);
    engine::sdl::WindowOptions options;
    options.profile = "phone";
    options.vsync = false;
    engine::sdl::Window window(options);
    if (!window.Open()) return 3;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    if (mode == "empty") {
        window.PumpEvents();
        eng.Step(1.0f / 60);
        render.Build();
        window.Present(render.drawList());
        Ready();
        return 0;
    }
    app::RegisterAll();
    UseInstantBackEnds();
    engine::SceneManager::LoadScene(app::kSplashSceneName);
    for (int frame = 0; frame < 5000 && !MenuInteractive(); ++frame) eng.Step(1.0f / 60);
    if (!MenuInteractive()) return 4;
    window.PumpEvents();
    render.Build();
    window.Present(render.drawList());
    if (mode == "menu") {
        Ready();
        return 0;
    }
    // Each kind of the registry in turn, as a player going through the level plan meets them.
    auto registry = Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath);
    if (!registry) return 5;
    for (const auto& entry : registry->entries()) {
        Shell::GameSC::Load({entry.first, 0}, false);
        for (int frame = 0; frame < kPlayFrames; ++frame) {
            window.PumpEvents();
            eng.Step(1.0f / 60);
            render.Build();
            window.Present(render.drawList());
        }
        if (!LoadedGame()) return 5;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const engine::sdl::DrawListRasterizer* uploaded = window.rasterizer();
        std::printf("kind_peak_kb %s %ld textures %zu %zu_kb\n", Kestrova::ToText(entry.first), usage.ru_maxrss,
                    uploaded->cachedTextures(), uploaded->cachedTextureBytes() / 1024);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    Ready();
    return 0;
}

// What a child reports besides its time.
struct ChildReport {
    long peakKb = 0;
    // The child's own processor time (its threads and the GL driver's included), whole run.
    double cpuSeconds = 0;
    // The kind during whose play the peak was reached.
    std::string peakKind;
    double coreShare = 0;
};

// Runs the child and returns seconds from the fork to its "ready" line (negative on failure).
double TimeChild(const std::string& mode, ChildReport& report) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("bench_screens_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        execl(g_self.c_str(), g_self.c_str(), "--child", mode.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    double seconds = -1;
    long kindPeak = 0;
    while (in && std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "peak_kb ", 8) == 0) report.peakKb = std::atol(line + 8);
        if (std::strncmp(line, "core_share ", 11) == 0) report.coreShare = std::atof(line + 11);
        char kind[64];
        long kb = 0;
        if (std::sscanf(line, "kind_peak_kb %63s %ld", kind, &kb) == 2 && kb > kindPeak) {
            kindPeak = kb;
            report.peakKind = kind;
        }
        if (std::strncmp(line, "ready", 5) == 0) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            break;
        }
    }
    if (in) std::fclose(in);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    report.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::filesystem::remove_all(dir);
    return seconds;
}

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// One child in `mode` per iteration, each timed from the fork to its "ready" line; `each` takes
// every report. False, with the state skipped, when a window child has no display or a child fails.
bool TimeChildren(benchmark::State& state, const std::string& mode, bool window,
                  const std::function<void(const ChildReport&)>& each) {
    if (window && !HaveDisplay()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return false;
    }
    for (auto _ : state) {
        ChildReport report;
        const double seconds = TimeChild(mode, report);
        if (seconds < 0) {
            state.SkipWithError("the child failed");
            return false;
        }
        each(report);
        state.SetIterationTime(seconds);
    }
    return true;
}

// Side by side in one run: an empty first frame, then the menu, alternating.
void BM_ProcessStartInTheWindow(benchmark::State& state) {
    double cpuTotal = 0;
    if (!TimeChildren(state, state.range(0) == 1 ? "menu" : "empty", true,
                      [&](const ChildReport& report) { cpuTotal += report.cpuSeconds; }))
        return;
    state.counters["child_cpu_ms"] = benchmark::Counter(cpuTotal * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessStartInTheWindow)->ArgName("menu")->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryWhilePlayingInTheWindow(benchmark::State& state) {
    long peak = 0;
    std::string peakKind;
    if (!TimeChildren(state, "play", true, [&](const ChildReport& report) {
            peak = report.peakKb;
            peakKind = report.peakKind;
        }))
        return;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.SetLabel("peak reached while playing " + peakKind);
}
BENCHMARK(BM_PeakMemoryWhilePlayingInTheWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The main menu in the window, still (drawn once, then left as it is) and with a square moving
// every frame (every frame drawn): the share of one core the game takes while it shows, from the
// child's own processor time (all its threads, the GL driver's included) over the wall time of
// the last four of five seconds at 60 frames a second.
void BM_MenuInTheWindow(benchmark::State& state) {
    double total = 0;
    if (!TimeChildren(state, state.range(0) == 1 ? "moving" : "still", true,
                      [&](const ChildReport& report) { total += report.coreShare; }))
        return;
    state.counters["core_share_percent"] = benchmark::Counter(total * 100, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MenuInTheWindow)->ArgName("moving")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The game screen with the first level of a fresh install in the window, only its tutorial hand
// moving: the share of one core, as above, over the five seconds after the first four.
void BM_TutorialInTheWindow(benchmark::State& state) {
    double total = 0;
    if (!TimeChildren(state, "tutorial", true, [&](const ChildReport& report) { total += report.coreShare; })) return;
    state.counters["core_share_percent"] = benchmark::Counter(total * 100, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TutorialInTheWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Headless, from process start: the child's start, the splash and the menu, no display needed.
void BM_ProcessStartHeadless(benchmark::State& state) {
    double cpuTotal = 0;
    if (!TimeChildren(state, "headless", false, [&](const ChildReport& report) { cpuTotal += report.cpuSeconds; }))
        return;
    state.counters["child_cpu_ms"] = benchmark::Counter(cpuTotal * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessStartHeadless)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Headless, in this process: a fresh engine to an interactive menu (the part of the above that is
// the game's own, without the process start and the dynamic loader).
void BM_HeadlessStartToInteractiveMenu(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<engine::testing::TestHost>(engine::testing::TestHostOptions{.file_prefs = true});
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        app::RegisterAll();
        UseInstantBackEnds();
        state.ResumeTiming();
        host->LoadScene(app::kSplashSceneName);
        if (!host->StepUntil(MenuInteractive, 5000)) state.SkipWithError("no menu");
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeadlessStartToInteractiveMenu)->Unit(benchmark::kMillisecond);

// From the menu: GameSC::Load until the level is in and the screen fitted, for the first level of
// each kind of the registry (registered in main).
void BM_OpenTheGameScreenWithALevel(benchmark::State& state, Kestrova::LogicGameType kind) {
    engine::Log::SetEcho(false);
    auto host = std::make_unique<engine::testing::TestHost>(engine::testing::TestHostOptions{.file_prefs = true});
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    app::RegisterAll();
    UseInstantBackEnds();
    host->LoadScene(app::kSplashSceneName);
    if (!host->StepUntil(MenuInteractive, 5000)) {
        state.SkipWithError("no menu");
        return;
    }
    for (auto _ : state) {
        Shell::GameSC::Load({kind, 0}, false);
        if (!host->StepUntil([] { return LoadedGame() != nullptr; }, 60)) state.SkipWithError("no level");
        state.PauseTiming();
        engine::SceneManager::LoadScene("MainMenuScene");
        host->StepUntil(MenuInteractive, 600);
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3]);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    if (auto registry = Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath))
        for (const auto& entry : registry->entries())
            benchmark::RegisterBenchmark(
                (std::string("BM_OpenTheGameScreenWithALevel/") + Kestrova::ToText(entry.first)).c_str(),
                BM_OpenTheGameScreenWithALevel, entry.first)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
