/*
 * Holds a scene object that owns its components and answers typed queries about them, on itself
 * and across the transform tree. AddComponent builds the component, hands it over to components_
 * and only then lets it wake, so callbacks can run inside that call. Queries match with
 * dynamic_cast and pass over components being destroyed; the child searches share Visit, while the
 * parent search climbs the transform links. Activity is kept as two flags, the object's own and a
 * cached one that also depends on its ancestors. The constructor is private, so objects are made
 * through the Create functions, which go to the engine.
 */
#pragma once
// Scene objects: a name, an active flag, a layer, a transform and components.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    ~GameObject() override;

    // A new active object with a plain transform. Without a parent it goes to the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Same, with a transform type of its own (a rect transform for UI).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_self_; }
    // Cached from this object's own flag, destroying_ and the parent's cached value. An object
    // with activeSelf() true under an inactive parent reads false here.
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
    template <class T>
    T* GetComponentInParent(bool include_inactive = false) const;
    template <class T>
    bool TryGetComponent(T*& out) const {
        // out is overwritten on failure too, so a pointer the caller held there becomes null when
        // nothing matches.
        out = GetComponent<T>();
        return out != nullptr;
    }
    // Components marked as destroying can still be in this list, though GetComponent skips them.
    // Adding or removing a component may invalidate iterators into it.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);

    // Internal: used by the engine and by transforms.
    void SetSceneRecursive(Scene* scene);
    // Call after the parent, active_self_ or destroying_ changes. It updates the cached flag down
    // the subtree and can run component callbacks.
    void RefreshActiveInHierarchy();
    void AddComponentInternal(std::unique_ptr<Component> c, unsigned char callbacks);
    void RemoveComponentInternal(Component* c);

private:
    friend class Engine;
    friend class Transform;
    GameObject() = default;
    static GameObject* CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t);
    void Visit(bool include_inactive, const std::function<bool(const GameObject*)>& fn) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    // Starts false so that the first refresh of an active object counts as a change and reaches
    // its components.
    bool active_in_hierarchy_ = false;
    bool destroying_ = false;
    // Set when the object has been handed to DeferActivation, so adding several components during
    // construction queues it once.
    bool activation_deferred_ = false;
    // Not owned here: CreateInternal passes the transform's unique_ptr on to the engine.
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    // Kept in the order added, so GetComponent returns the earliest match.
    std::vector<std::unique_ptr<Component>> components_;
    size_t owner_slot_ = 0;  // index in the engine's object table
};

// Destroys an object or component at the end of the frame, or after `delay` seconds.
void Destroy(Object* object, float delay = 0.0f);
// Destroys at once (callbacks run inside this call).
void DestroyImmediate(Object* object);
// Keeps a root object alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    return CreateInternal(std::move(name), parent, std::make_unique<TTransform>());
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below, which leaves c empty.
    T* raw = c.get();
    // The callback mask comes from the static type T, which AddComponentInternal can't see: it
    // only gets a Component.
    AddComponentInternal(std::move(c), CallbackMaskOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    // dynamic_cast lets T be a base class or an interface as well as the exact type. When the
    // first match is being destroyed, a later one can still be returned.
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
    T* found = nullptr;
    Visit(include_inactive, [&](const GameObject* go) {
        // Visit goes on while the lambda returns true, so the first match ends the walk. This
        // object is searched before its descendants.
        found = go->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
    std::vector<T*> out;
    // Results come parent before children and, within one object, in the order the components were
    // added.
    Visit(include_inactive, [&](const GameObject* go) {
        for (auto* t : go->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool include_inactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Skips this object only and keeps climbing, so an inactive object can still find a
        // component on an active ancestor.
        if (!include_inactive && !go->activeInHierarchy()) continue;
        if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// This and the forwarders below need an attached component. They follow game_object_ without a
// test, and it is set after construction, so they can't be used in a component's constructor.
template <class T>
T* Component::GetComponent() const {
    return game_object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const {
    return game_object_->GetComponentInChildren<T>(include_inactive);
}
template <class T>
T* Component::GetComponentInParent(bool include_inactive) const {
    return game_object_->GetComponentInParent<T>(include_inactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return game_object_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool include_inactive) const {
    return game_object_->GetComponentsInChildren<T>(include_inactive);
}

}  // namespace engine
