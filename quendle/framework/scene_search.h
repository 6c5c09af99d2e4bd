#pragma once
// Finding a component within one scene, inactive objects included; making root objects of one
// scene.

#include <string>

#include "engine/core/engine.h"

namespace GameScripts {

template <class T>
T* FindInScene(const engine::Scene* scene, bool includeInactive = true) {
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

// A root object of `owner`'s scene. A kind's scene is loaded beside the shell's, which is the
// active one, so a root made the plain way would outlive the kind. Made under the owner and
// unparented, it keeps the owner's scene and its own local placement.
inline engine::GameObject* InstantiateInSceneOf(engine::GameObject* owner, const engine::Template& t) {
    engine::GameObject* go = engine::Instantiate(t, owner ? owner->transform() : nullptr);
    if (go && owner) go->transform()->SetParent(nullptr, false);
    return go;
}

inline engine::GameObject* CreateInSceneOf(engine::GameObject* owner, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, owner ? owner->transform() : nullptr);
    if (owner) go->transform()->SetParent(nullptr, false);
    return go;
}

}  // namespace GameScripts
