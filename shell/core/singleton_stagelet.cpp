/*
 * Gives singleton stagelets default one-frame start-up routines, and handles their objects: one is
 * kept across scene loads, a duplicate is switched off and destroyed, and readiness is read from
 * an object's components.
 */
#include "shell/core/singleton_stagelet.h"

namespace Shell {

engine::Routine BaseSingletonStagelet::Initialize() { co_await engine::NextFrame{}; }

engine::Routine BaseSingletonStagelet::WaitForInitialized() { co_await engine::NextFrame{}; }

namespace detail {

namespace {
engine::Routine DestroyNextFrame(engine::Ref<engine::GameObject> object) {
    // The reference is tested after the wait, since the object may be destroyed in the meantime.
    co_await engine::NextFrame{};
    if (object) engine::Destroy(object.get());
}
}  // namespace

void RegisterSingletonObject(engine::GameObject* object) {
    object->transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(object);
}

void DestroyDuplicateSingleton(engine::GameObject* object) {
    // Switched off at once, because the object can outlive this call.
    object->SetActive(false);
    if (engine::Engine::Current().InFrame()) {
        engine::Destroy(object);
    } else {
        // Outside a frame Destroy is immediate and would free the caller while it runs.
        engine::Routines::Start(DestroyNextFrame(object));
    }
}

// The first live initializable component alone decides, even if a later one is ready; with none
// the answer is false.
bool FirstInitializableIsReady(const engine::GameObject* object) {
    for (const auto& component : object->components()) {
        if (component->destroying()) continue;
        if (auto* initializable = dynamic_cast<IInitializable*>(component.get()))
            return initializable->IsInitialized();
    }
    return false;
}

}  // namespace detail

}  // namespace Shell
