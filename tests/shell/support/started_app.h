#pragma once
// Runs the app's start-up (the shell's managers, no cloud) on a test host, for components
// that wait until start-up has finished.

#include "engine/testing/test_host.h"
#include "shell/core/startup_manager.h"
#include "tests/shell/support/startup_scene.h"

namespace shell_test {

inline StartupSceneOptions QuietStartup() {
    StartupSceneOptions options;
    options.enableCloud = false;
    options.enableRemoteConfig = false;
    return options;
}

// Loads the splash scene and steps until start-up reports initialised.
inline bool RunStartup(engine::testing::TestHost& host, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                       const StartupSceneOptions& options = QuietStartup()) {
    RegisterStartupScene(options);
    StoreConsentAnswers();
    host.LoadScene("SplashScene", mode);
    return host.StepUntil([] { return Shell::StartupManager::InstanceCreatedAndInitialized(); });
}

}  // namespace shell_test
