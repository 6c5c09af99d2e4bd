#pragma once
// The engine instance: object table, frame loop, scenes, routines and the hooks the
// presentation and interaction layers plug into. Include this for the whole core.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/async.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// A layer of the engine ticked by the frame loop (input, physics, tweens, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void EndFrame() {}
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }
};

struct EngineConfig {
    int screen_width = 1080;
    int screen_height = 1920;
    float dpi = 440;
    Rect safe_area{};
    uint32_t random_seed = 0;  // 0: seeded from the clock
};

class Scheduler;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame that lasted `real_dt` seconds.
    void Step(float real_dt);
    bool InFrame() const { return in_frame_; }
    void SetApplicationPaused(bool paused);
    void Quit();

    // Systems are owned by the engine; Get finds one by type.
    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systems_.push_back(std::move(s));
        // Sorted before the next phase, so a system added from inside a phase is safe.
        systems_unsorted_ = true;
        if (!in_frame_) SortSystems();
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // ---- time ----
    struct Clock {
        double time = 0, unscaled_time = 0, realtime = 0, fixed_time = 0;
        float delta = 0, unscaled_delta = 0, fixed_delta = 0.02f, time_scale = 1, max_delta = 1.0f / 3.0f;
        double accumulator = 0;
        int64_t frame = 0;
        bool in_fixed = false;
    };
    Clock& clock() { return clock_; }
    std::mt19937& random() { return random_; }
    Scheduler& scheduler() { return *scheduler_; }

    // ---- objects (internal) ----
    GameObject* NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void QueueDestroy(Object* o, float delay);
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    void RegisterLive(Component* c);
    void UnregisterLive(Component* c);
    void QueueStart(Component* c);

    // Construction mode: creation callbacks wait until the outermost builder returns.
    void BeginConstruction();
    void EndConstruction();
    bool Constructing() const { return construction_depth_ > 0; }
    void DeferActivation(GameObject* go) { deferred_.push_back(go); }

    // ---- scenes (internal) ----
    struct SceneOp {
        enum Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        AsyncOperationPtr op;
    };
    std::vector<std::unique_ptr<Scene>>& scenes() { return scenes_; }
    std::vector<Scene*>& loadedScenes() { return loaded_; }
    Scene* activeScene() const { return active_; }
    void SetActive(Scene* s);
    Scene* persistentScene() const { return persistent_; }
    Scene* targetSceneForNewRoots() const;
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode);
    void UnloadSceneNow(Scene* scene);
    void QueueSceneOp(SceneOp op) { scene_ops_.push_back(std::move(op)); }
    std::vector<SceneOp>& deferredSceneLoads() { return deferred_loads_; }

    struct Events {
        Event<Scene*, LoadSceneMode> scene_loaded;
        Event<Scene*> scene_unloaded;
        Event<Scene*, Scene*> active_changed;
    };
    Events& events() { return events_; }

private:
    void SortSystems();
    template <class Fn>
    void ForEachSystem(Fn fn);
    void RunStarts();
    void RunFixedSteps();
    template <int Slot>
    void RunList(std::vector<Component*>& list);
    void ProcessSceneOps();
    void ProcessDestroys(bool end_of_frame);
    void Compact(std::vector<Component*>& list, int slot);

    EngineConfig config_;
    Clock clock_;
    std::mt19937 random_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    bool systems_unsorted_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[3];
    bool list_dirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pending_starts_;
    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<PendingDestroy> destroys_;

    int construction_depth_ = 0;
    std::vector<Ref<GameObject>> deferred_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Scene*> loaded_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<SceneOp> scene_ops_;
    std::vector<SceneOp> deferred_loads_;
    Events events_;

    bool in_frame_ = false;
    bool shutting_down_ = false;
    std::chrono::steady_clock::time_point start_;
    friend class SceneManager;
};

template <class T>
T* InstantiateAs(const Template& t, Transform* parent = nullptr) {
    GameObject* go = Instantiate(t, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

// Actions posted from any thread run on the main thread once a frame, in posting order.
class MainThreadQueue : public Component {
public:
    static void Enqueue(std::function<void()> action);
    static MainThreadQueue* Instance();
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Runs everything queued so far (also used when no frame runs, as at shutdown).
    static void Drain();
    // Drops whatever is still queued (engine shutdown).
    static void DiscardPending();
};

}  // namespace engine
