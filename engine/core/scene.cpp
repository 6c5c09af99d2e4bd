/*
 * Keeps scene and template builders by name and runs them to make scenes and objects. The registry
 * is one per process, not per engine. SceneManager::LoadScene runs LoadSceneNow at once outside a
 * frame; inside one, or for the asynchronous calls, a request is left with the engine. Builders
 * run between BeginConstruction and EndConstruction, and AsyncOperation tells its callbacks when
 * an operation completes.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"

namespace engine {

namespace {
struct Registry {
    std::vector<std::pair<std::string, SceneBuilder>> scenes;
    std::unordered_map<std::string, TemplateBuilder> templates;
};
// The static is made on first use, so registration works even from static initializers elsewhere.
Registry& registry() {
    static Registry r;
    return r;
}
// index is written only on a match. The result points into the vector, so it is good only until
// another scene is registered.
const SceneBuilder* FindBuilder(std::string_view name, int* index) {
    auto& v = registry().scenes;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].first == name) {
            if (index) *index = static_cast<int>(i);
            return &v[i].second;
        }
    return nullptr;
}
}  // namespace

// ---------------- AsyncOperation ----------------

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (done_) {
        callback(*this);
    } else {
        callbacks_.push_back(std::move(callback));
    }
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    // done_ is already set, so a callback that calls OnCompleted has its new callback run at once
    // instead of growing the list being walked.
    auto cbs = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : cbs) cb(*this);
}

// ---------------- Scene ----------------

void Scene::AddRoot(GameObject* go) {
    if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}

void Scene::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

// The index counts places after removal: with A, B, C, moving A to 2 gives B, C, A. Too large an
// index means the end, a negative one the front.
void Scene::MoveRoot(GameObject* go, int index) {
    RemoveRoot(go);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, go);
}

// ---------------- SceneManager ----------------

void SceneManager::Register(std::string name, SceneBuilder builder) {
    auto& v = registry().scenes;
    for (auto& entry : v)
        if (entry.first == name) {
            // Replacing in place keeps the scene's position, which is its build index.
            entry.second = std::move(builder);
            return;
        }
    v.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) { return FindBuilder(name, nullptr) != nullptr; }

Scene* Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    int index = -1;
    const SceneBuilder* builder = FindBuilder(name, &index);
    if (!builder) {
        Log::Error(Format("SceneManager : scene '{0}' couldn't be loaded because it is not registered", name));
        return nullptr;
    }
    // A copy, because unloading or building may register scenes and move the stored builder.
    SceneBuilder build = *builder;
    if (mode == LoadSceneMode::Single) {
        auto loaded = loaded_;
        for (Scene* s : loaded) UnloadSceneNow(s);
    }
    auto scene = std::make_unique<Scene>();
    Scene* s = scene.get();
    s->name_ = name;
    s->build_index_ = index;
    s->loaded_ = true;
    scenes_.push_back(std::move(scene));
    loaded_.push_back(s);
    // This precedes build, so code run by the builder can already look the scene up. An additive
    // load turns active only when no scene is.
    if (mode == LoadSceneMode::Single || !active_) SetActive(s);

    // What the scene's components make at creation (Awake, OnEnable) is the scene's too.
    Scene* previous = building_;
    building_ = s;
    BeginConstruction();
    build(*s);
    EndConstruction();
    // A builder may itself load a scene; restoring the old value lets the outer build go on with
    // its own.
    building_ = previous;
    // What only the scenes just left behind used goes now; what the new scene took up stays.
    if (mode == LoadSceneMode::Single) Resources::UnloadUnusedAssets();
    events_.scene_loaded.Invoke(s, mode);
    return s;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    Engine& e = Engine::Current();
    // Loading at once could unload scenes in the middle of the frame's own work, so the request
    // waits. The name is not checked here.
    if (e.InFrame()) {
        e.deferredSceneLoads().push_back({Engine::SceneOp::Load, std::string(name), mode, nullptr});
    } else {
        e.LoadSceneNow(std::string(name), mode);
    }
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    // An unknown name gives null, and a co_await on that goes straight on.
    if (!IsRegistered(name)) {
        Log::Error(Format("SceneManager : scene '{0}' couldn't be loaded because it is not registered", name));
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->SetProgress(0.9f);
    Engine::Current().QueueSceneOp({Engine::SceneOp::Load, std::string(name), mode, op});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Log::Error(Format("SceneManager : scene '{0}' is not loaded", name));
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    // The persistent scene can be neither unloaded here nor made active by SetActiveScene.
    if (!scene || !scene->isLoaded() || scene == PersistentScene()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Engine::Current().QueueSceneOp({Engine::SceneOp::Unload, scene->name(), LoadSceneMode::Single, op});
    return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene == PersistentScene()) return false;
    Engine::Current().SetActive(scene);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(Engine::Current().loadedScenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& v = Engine::Current().loadedScenes();
    if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
    return v[static_cast<size_t>(index)];
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    // One scene can be loaded twice additively; the first in the list wins.
    for (Scene* s : Engine::Current().loadedScenes())
        if (s->name() == name) return s;
    return nullptr;
}

Scene* SceneManager::PersistentScene() { return Engine::Current().persistentScene(); }

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Current().events().scene_loaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return Engine::Current().events().scene_unloaded; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() {
    return Engine::Current().events().active_changed;
}

// ---------------- templates ----------------

void Templates::Register(std::string name, TemplateBuilder builder) {
    registry().templates[std::move(name)] = std::move(builder);
}

bool Templates::Exists(std::string_view name) {
    return registry().templates.count(std::string(name)) > 0;
}

static GameObject* Build(const Template& t, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    auto it = registry().templates.find(t.name);
    if (it == registry().templates.end()) {
        Log::Error(Format("Templates : no template named '{0}'", t.name));
        return nullptr;
    }
    // The copy keeps the running builder alive if it registers its own name anew.
    TemplateBuilder builder = it->second;
    Engine& e = Engine::Current();
    e.BeginConstruction();
    GameObject* go = builder(parent);
    // Placement comes before EndConstruction, so the object is in position when construction
    // closes. A builder that returns null still reaches that call, which keeps the pair balanced.
    if (go) {
        if (pos) go->transform()->SetPosition(*pos);
        if (rot) go->transform()->SetRotation(*rot);
    }
    e.EndConstruction();
    return go;
}

GameObject* Instantiate(const Template& t, Transform* parent) { return Build(t, parent, nullptr, nullptr); }

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(t, parent, &position, &rotation);
}

// Puts all that fn creates into one construction span, as Build does for a single template.
void BuildDeferred(const std::function<void()>& fn) {
    Engine& e = Engine::Current();
    e.BeginConstruction();
    fn();
    e.EndConstruction();
}

}  // namespace engine
