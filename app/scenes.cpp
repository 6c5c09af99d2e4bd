#include "app/scenes.h"

#include "engine/core/engine.h"

namespace app {

void RegisterAll() {
    // Placeholder first scene until the splash screen exists.
    engine::SceneManager::Register("Boot", [](engine::Scene&) {
        engine::GameObject::Create("Boot");
    });
}

std::string FirstScene() { return "Boot"; }

}  // namespace app
