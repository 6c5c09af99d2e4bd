/*
 * Sets up process-wide engine state for one test and puts it back afterwards. The constructor
 * prepares the log, the data path and the application flags, then builds the engine; the stepping
 * calls advance it by a fixed frame time. Log, preferences and application settings are global, so
 * two hosts alive at once would overwrite each other's state.
 */
#include "engine/testing/test_host.h"

#include <atomic>
#include <unistd.h>

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"

namespace engine::testing {

namespace {
// The process id keeps parallel runs apart and the counter keeps hosts within one run apart;
// clearing first drops leftovers from an earlier process with the same id.
std::filesystem::path MakeTempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("puzzle-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}
}  // namespace

TestHost::TestHost(TestHostOptions options) : options_(options) {
    data_dir_ = MakeTempDir();
    Log::SetCapture(true);
    Log::SetEcho(options_.echo_log);
    Log::ClearCaptured();
    Application::SetPersistentDataPath(data_dir_);
    Application::ClearOpenedUrls();
    Application::ResetQuit();
    Application::SetEditor(false);
    // Runs last so that the engine starts with the log capture and data path already in place.
    Boot();
}

void TestHost::Boot() {
    if (options_.file_prefs) {
        PlayerPrefs::SetStore(std::make_shared<FilePrefStore>(data_dir_ / "prefs.json"));
    } else if (!engine_) {
        PlayerPrefs::SetStore(std::make_shared<MemoryPrefStore>());
    }
    EngineConfig cfg;
    cfg.screen_width = options_.screen_width;
    cfg.screen_height = options_.screen_height;
    cfg.dpi = options_.dpi;
    cfg.safe_area = options_.safe_area;
    cfg.random_seed = options_.random_seed;
    engine_ = std::make_unique<Engine>(cfg);
}

void TestHost::Restart() {
    PlayerPrefs::Save();
    // The old engine goes first; assigning over it in Boot would build the new one while the old
    // was still alive.
    engine_.reset();
    Boot();
}

TestHost::~TestHost() {
    engine_.reset();
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefStore>());
    Log::SetCapture(false);
    Log::ClearCaptured();
    Log::SetEcho(true);
    Application::SetPersistentDataPath({});
    Application::SetEditor(false);
    Files::SimulateDisk(Files::Disk::Normal);
    Files::SetStoredFileLimit(0);
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
}

Scene* TestHost::LoadScene(const std::string& name, LoadSceneMode mode) {
    SceneManager::LoadScene(name, mode);
    return SceneManager::GetSceneByName(name);
}

void TestHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(options_.frame_dt);
}

void TestHost::StepSeconds(float seconds) {
    double target = engine_->clock().unscaled_time + seconds;
    while (engine_->clock().unscaled_time + 1e-6 < target) engine_->Step(options_.frame_dt);
}

// Tests before each step, so a condition that already holds costs no frame; the last test sees the
// result of the final step.
bool TestHost::StepUntil(const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        engine_->Step(options_.frame_dt);
    }
    return done();
}

std::vector<std::string> TestHost::LogLines() const {
    std::vector<std::string> out;
    for (auto& e : Log::Captured()) out.push_back(e.text);
    return out;
}

}  // namespace engine::testing
