#pragma once
// Scenes: registered by name with a builder function, loaded alone or additively.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return build_index_; }
    bool isLoaded() const { return loaded_; }
    bool IsValid() const { return true; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

    // Internal: maintained by the engine.
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    void MoveRoot(GameObject* go, int index);
    std::vector<GameObject*>& roots() { return roots_; }

private:
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    int build_index_ = -1;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// Multicast notification with tokens for removal.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        listeners_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
    }
    void Clear() { listeners_.clear(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) l.second(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Fn>> listeners_;
    int next_ = 1;
};

class SceneManager {
public:
    // Registration order gives build indices.
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);

    // Outside a frame the load happens inside the call; inside a frame it happens at the frame's end.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds and activates the scene at the start of the next frame.
    static AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);
    static AsyncOperationPtr UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    // The scene of objects kept across loads.
    static Scene* PersistentScene();

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();
};

// Templates (prefabs): registered builders that make an object tree under a parent.
// The builder returns the root it made; components' Awake runs when instantiation ends.
using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

struct Template {
    std::string name;
    bool valid() const { return !name.empty(); }
    bool operator==(const Template&) const = default;
};

class Templates {
public:
    static void Register(std::string name, TemplateBuilder builder);
    static bool Exists(std::string_view name);
};

GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Runs `fn` with component creation callbacks held back until it returns (nests).
void BuildDeferred(const std::function<void()>& fn);

}  // namespace engine
