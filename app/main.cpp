#include <cstdlib>
#include <cstring>
#include <string>

#include "app/scenes.h"
#include "engine/core/engine.h"

int main(int argc, char** argv) {
    int headless_frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless_frames = (i + 1 < argc) ? std::atoi(argv[++i]) : 60;
        }
    }
    engine::Engine eng;
    app::RegisterAll();
    engine::SceneManager::LoadScene(app::FirstScene());
    if (headless_frames < 0) headless_frames = 60;
    for (int f = 0; f < headless_frames; ++f) eng.Step(1.0f / 60.0f);
    engine::Log::Info(engine::Format("Game : ran {0} frames headless", headless_frames));
    return 0;
}
