// The game: boots the engine, loads the first scene and runs it in a window, offscreen, or
// headless for a number of frames.
//
//   game                          window (phone-portrait size)
//   game --profile notch          simulate a device profile (phone, tablet, notch)
//   game --screenshot out.png     render frame 1 offscreen into a PNG and exit
//   game --headless 120           step 120 frames without drawing
//   game --scene Demo             start in another registered scene

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/sdl/input_bridge.h"
#include "engine/sdl/window.h"

int main(int argc, char** argv) {
    int headless_frames = -1;
    std::string scene = app::FirstScene();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless_frames = (i + 1 < argc && argv[i + 1][0] != '-') ? std::atoi(argv[++i]) : 60;
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            scene = argv[++i];
        }
    }

    engine::PlayerPrefs::SetStore(std::make_shared<engine::FilePrefStore>(
        engine::Application::PersistentDataPath() / "prefs.json"));
    int rc = 0;
    {
        engine::Engine eng;
        engine::EventSystem::Get();
        app::RegisterAll();
        engine::SceneManager::LoadScene(scene);
        if (headless_frames >= 0) {
            for (int f = 0; f < headless_frames && !engine::Application::QuitRequested(); ++f)
                eng.Step(1.0f / 60.0f);
            engine::Log::Info(engine::Format("Game : ran {0} frames headless", headless_frames));
        } else {
            engine::sdl::WindowOptions options = engine::sdl::ParseWindowArgs(argc, argv);
            options.on_event = engine::sdl::FeedInput;
            engine::Application::SetUrlOpenerEnabled(!options.offscreen && options.screenshot_path.empty());
            rc = engine::sdl::RunWindow(eng, options);
        }
    }
    engine::PlayerPrefs::Save();
    return rc;
}
