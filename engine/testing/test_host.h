#pragma once
// Drives the engine headless for tests: a chosen screen, a stepped clock, an isolated
// persistent directory and preference store, and the captured log.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine::testing {

struct TestHostOptions {
    int screen_width = 1080;
    int screen_height = 1920;
    float dpi = 440;
    Rect safe_area{};
    uint32_t random_seed = 12345;
    float frame_dt = 1.0f / 60.0f;
    bool echo_log = false;
    // Preferences kept in a file in the temporary data directory instead of memory.
    bool file_prefs = false;
};

class TestHost {
public:
    explicit TestHost(TestHostOptions options = {});
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return data_dir_; }
    float frameDt() const { return options_.frame_dt; }

    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(float seconds);
    // Steps until `done` holds or `max_frames` ran; tells whether it held.
    bool StepUntil(const std::function<bool()>& done, int max_frames = 600);

    std::vector<LogEntry> log() const { return Log::Captured(); }
    bool LogContains(std::string_view fragment) const { return Log::Contains(fragment); }
    size_t LogCount(std::string_view fragment) const { return Log::CountContaining(fragment); }
    void ClearLog() { Log::ClearCaptured(); }
    std::vector<std::string> LogLines() const;

    // Rebuilds the engine as a restart of the app would, keeping the data directory.
    void Restart();

private:
    void Boot();
    TestHostOptions options_;
    std::filesystem::path data_dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
