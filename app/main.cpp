// The game: checks its command line, boots the engine, opens the splash (or the asked scene) and
// runs it in a window, offscreen, or headless for a number of frames. See app/command_line.h.

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/sdl/audio_mixer.h"
#include "engine/sdl/input_bridge.h"
#include "engine/sdl/window.h"

// Returns 2 for a bad command line, 1 when there is no display, 0 after the help text or a
// headless run, and otherwise what RunWindow returns. The early exits come before the engine and
// the preferences are set up.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> scenes = app::SceneNames();
    const app::CommandLine line = app::ParseCommandLine(args, scenes, app::FirstScene());
    if (!line.ok) {
        std::fprintf(stderr, "game: %s\n", line.error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(app::UsageText(scenes).c_str(), stdout);
        return 0;
    }
    const bool headless = line.headlessFrames > 0;
    // A screenshot path alone is enough to go without a window, even if --offscreen is not given.
    const bool windowed = !headless && !line.offscreen && line.screenshotPath.empty();
    if (windowed) {
        // Only a probe: video is started to see whether it works and shut down again at once, so a
        // missing display gives a clear message before the engine exists.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "game: no display to open a window on (%s); use --headless N or --offscreen\n",
                         SDL_GetError());
            return 1;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Set before the engine is built, so code that reads preferences during startup already finds
    // the file store.
    engine::PlayerPrefs::SetStore(std::make_shared<engine::FilePrefStore>(
        engine::Application::PersistentDataPath() / "prefs.json"));
    int rc = 0;
    {
        // The inner scope destroys the engine before the final Save, so preferences changed during
        // shutdown are written too.
        engine::Engine eng;
        engine::EventSystem::Get();
        if (windowed) {
            // Without a device the game stays silent; Open logs why.
            if (auto mixer = engine::MixerAudioBackend::Open()) engine::AudioSystem::Get().SetBackend(std::move(mixer));
        }
        // Scenes are loaded by name, so they have to be registered first.
        app::RegisterAll();
        engine::SceneManager::LoadScene(line.scene);
        if (headless) {
            int frames = 0;
            // The step is fixed, so 600 frames are ten seconds of game time however fast they run.
            // A quit request ends the loop early, and the log then shows the smaller count.
            for (; frames < line.headlessFrames && !engine::Application::QuitRequested(); ++frames) eng.Step(1.0f / 60.0f);
            engine::Scene* active = engine::SceneManager::GetActiveScene();
            engine::Log::Info(engine::Format("Game : ran {0} frames headless, active scene '{1}'", frames,
                                             active ? active->name() : std::string()));
        } else {
            engine::sdl::WindowOptions options;
            options.profile = line.profile;
            options.offscreen = line.offscreen;
            options.screenshot_path = line.screenshotPath;
            options.screenshot_frame = line.screenshotFrame;
            options.max_frames = line.maxFrames;
            options.on_event = engine::sdl::FeedInput;
            // Links may open only in a windowed run, not while rendering offscreen or taking a
            // screenshot.
            engine::Application::SetUrlOpenerEnabled(windowed);
            rc = engine::sdl::RunWindow(eng, options);
        }
    }
    engine::PlayerPrefs::Save();
    return rc;
}
