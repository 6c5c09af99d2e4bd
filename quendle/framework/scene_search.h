#pragma once
// Finding a component within one scene, inactive objects included.

#include "engine/core/engine.h"

namespace GameScripts {

template <class T>
T* FindInScene(const engine::Scene* scene, bool includeInactive = true) {
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

}  // namespace GameScripts
