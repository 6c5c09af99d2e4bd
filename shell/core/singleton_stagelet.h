#pragma once
// The shell's long-lived managers: one scene component per type that survives scene loads and
// reports when it is ready.
//
//   class GameDataManager : public Shell::SingletonStagelet<GameDataManager> { ... };
//   co_await GameDataManager::WaitForInstanceCreatedAndInitialized();
//
// The first instance to awake is detached to the scene root, kept across scene loads and gets
// OnSingletonAwake. A later instance destroys its whole object. Once the registered instance's
// object is destroyed the next instance to awake takes its place. Awake is sealed.

#include "engine/core/engine.h"

namespace Shell {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual engine::Routine Initialize() = 0;
    virtual bool IsInitialized() = 0;
    virtual engine::Routine WaitForInitialized() = 0;
};

class BaseSingletonStagelet : public engine::Component, public IInitializable {
public:
    // Waits one frame.
    engine::Routine Initialize() override;
    bool IsInitialized() override { return false; }
    // Waits one frame whatever IsInitialized says; managers override it.
    engine::Routine WaitForInitialized() override;
};

namespace detail {
void RegisterSingletonObject(engine::GameObject* object);
void DestroyDuplicateSingleton(engine::GameObject* object);
bool FirstInitializableIsReady(const engine::GameObject* object);
}  // namespace detail

template <class T>
class SingletonStagelet : public BaseSingletonStagelet {
public:
    // The registered instance, or null once its object is destroyed. Never creates one.
    static T* Instance() {
        T* registered = instance_.get();
        if (registered && registered->gameObject()->destroying()) return nullptr;
        return registered;
    }

    // True when the instance exists and the first IInitializable on its object is ready.
    static bool InstanceCreatedAndInitialized() {
        T* registered = Instance();
        return registered && detail::FirstInitializableIsReady(registered->gameObject());
    }

    // Checks at once, then once a frame.
    static engine::Routine WaitForInstanceCreatedAndInitialized() {
        while (!InstanceCreatedAndInitialized()) co_await engine::NextFrame{};
    }

    void Awake() final {
        T* self = static_cast<T*>(this);
        T* registered = Instance();
        if (!registered) {
            instance_ = self;
            detail::RegisterSingletonObject(gameObject());
            OnSingletonAwake();
        } else if (registered != self) {
            detail::DestroyDuplicateSingleton(gameObject());
        }
    }

protected:
    SingletonStagelet() = default;
    virtual void OnSingletonAwake() {}

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Shell
