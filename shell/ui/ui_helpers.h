#pragma once
// Small helpers of the UI kit's components.

#include "engine/core/engine.h"

namespace Shell::UIHelpers {

// Nothing when the object is not set or is gone.
inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* go = object.get()) go->SetActive(active);
}

}  // namespace Shell::UIHelpers
