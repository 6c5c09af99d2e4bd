#pragma once
// Components: the behaviour attached to scene objects, with the engine's lifecycle callbacks.

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return game_object_; }
    Transform* transform() const;
    const std::string& name() const;

    // Behaviours can be switched off without deactivating their object.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T>
    T* GetComponentInParent(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;

    // Resumable routines run on this component; its object's deactivation or destruction stops them.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle callbacks. Awake runs once, when the object is first active in the hierarchy
    // (after a builder finished when created inside one); Start runs once before the first
    // Update; OnDisable always precedes OnDestroy. Overrides must stay public.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Called on the components of an object whose parent changed.
    virtual void OnTransformParentChanged() {}

    // Internal state, read by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroying() const { return destroying_; }

    enum CallbackBits : unsigned char { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kStart = 8 };

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    friend struct Lifecycle;

    void RefreshLive();

    GameObject* game_object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool pending_start_ = false;
    bool destroying_ = false;
    bool destroyed_callbacks_done_ = false;
    unsigned char callbacks_ = 0;
    int slots_[3] = {-1, -1, -1};
    int routine_count_ = 0;
};

// Component types whose Update, LateUpdate or FixedUpdate is overridden.
template <class T>
constexpr unsigned char CallbackMaskOf() {
    unsigned char m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), decltype(&Component::Start)>) m |= Component::kStart;
    return m;
}

}  // namespace engine
