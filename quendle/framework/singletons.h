#pragma once
// The family's own singleton bases, start-up manager and routine runner.
//
//   class AudioManager : public UtilityScripts::Singletons::SingletonStagelet<AudioManager> { ... };
//
// SingletonStagelet<T>: the first instance to awake registers, leaves its parent, is kept across
// scene loads and gets OnSingletonAwake; a later one deactivates its whole object and destroys it.
// A destroyed (or dying) instance counts as absent. LocalSingleton<T> is the same without
// surviving scene loads.
//
// Every game scene carries a Managers::StartupManager with its manager templates (the Coroutiner
// and the AudioManager); the first one runs the family's start-up once per run, later copies
// destroy themselves.

#include <vector>

#include "core/events/singleton_stagelet.h"
#include "engine/core/engine.h"

namespace UtilityScripts::Singletons {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual engine::Routine Initialize() = 0;
    virtual bool IsInitialized() = 0;
    // Ends when the object is initialised.
    virtual engine::Routine WaitForInitialized() = 0;
};

class BaseSingletonStagelet : public engine::Component, public IInitializable {
public:
    // Waits one frame.
    engine::Routine Initialize() override;
    bool IsInitialized() override { return false; }
    // Waits one frame.
    engine::Routine WaitForInitialized() override;
};

template <class T>
class SingletonStagelet : public BaseSingletonStagelet {
public:
    static T* Instance() { return Live(s_instance.get()); }

    // The instance exists and the first IInitializable on its object reports initialised.
    static bool InstanceCreatedAndInitialized() {
        T* instance = Instance();
        if (!instance) return false;
        auto* initializable = instance->gameObject()->template GetComponent<IInitializable>();
        return initializable && initializable->IsInitialized();
    }
    // Checks once, then once a frame, until InstanceCreatedAndInitialized.
    static engine::Routine WaitForInstanceCreatedAndInitialized() {
        while (!InstanceCreatedAndInitialized()) co_await engine::NextFrame{};
    }

    void Awake() final {
        T* self = static_cast<T*>(this);
        T* registered = Instance();
        if (!registered) {
            s_instance = self;
            if (transform()->parent()) transform()->SetParent(nullptr, true);
            engine::DontDestroyOnLoad(gameObject());
            OnSingletonAwake();
        } else if (registered != self) {
            Kestrova::Runtime::Singletons::detail::DestroyDuplicate(gameObject());
        }
    }

protected:
    virtual void OnSingletonAwake() {}

    static T* Live(T* t) { return t && !t->destroying() && !t->gameObject()->destroying() ? t : nullptr; }

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace UtilityScripts::Singletons

namespace GameScripts {

// One instance per scene: it ends with its scene, and the next scene's copy takes over.
template <class T>
class LocalSingleton : public engine::Component {
public:
    static T* Instance() {
        T* t = s_instance.get();
        return t && !t->destroying() && !t->gameObject()->destroying() ? t : nullptr;
    }

    void Awake() final {
        T* self = static_cast<T*>(this);
        T* registered = Instance();
        if (!registered) {
            s_instance = self;
            OnSingletonAwake();
        } else if (registered != self) {
            Kestrova::Runtime::Singletons::detail::DestroyDuplicate(gameObject());
        }
    }

protected:
    virtual void OnSingletonAwake() {}

private:
    static inline engine::Ref<T> s_instance;
};

// Runs routines for plain objects (the tutorials) on a persistent object. A routine started with
// an owner stops once that owner is destroyed, so a tutorial never outlives its scene's arrow.
class Coroutiner : public UtilityScripts::Singletons::SingletonStagelet<Coroutiner> {
public:
    engine::Routine Initialize() override;
    bool IsInitialized() override { return Instance() != nullptr; }
    engine::Routine WaitForInitialized() override;

    engine::RoutineHandle StartCor(engine::Routine routine);
    engine::RoutineHandle StartCor(engine::Routine routine, engine::Ref<engine::Object> owner);
    void StopCor(const engine::RoutineHandle& handle);
    // Stops every running handle of the list.
    void StopCoroutines(const std::vector<engine::RoutineHandle>& handles);

    // Stops the routines whose owner died.
    void Update() override;

    int ownedRoutineCount() const { return static_cast<int>(_owned.size()); }

private:
    struct Owned {
        engine::RoutineHandle handle;
        engine::Ref<engine::Object> owner;
    };
    std::vector<Owned> _owned;
};

}  // namespace GameScripts

namespace Managers {

// The family's start-up: loads the level-rotation asset, creates the manager templates and
// reports initialised once the Coroutiner exists.
class StartupManager : public UtilityScripts::Singletons::SingletonStagelet<StartupManager> {
public:
    // Editor-set: the family's manager templates, created in order.
    std::vector<engine::Template> _managers;

    void Start() override;
    engine::Routine Initialize() override;
    bool IsInitialized() override { return _isInitialized; }
    engine::Routine WaitForInitialized() override;

private:
    bool _isInitialized = false;
    bool _started = false;
};

}  // namespace Managers
