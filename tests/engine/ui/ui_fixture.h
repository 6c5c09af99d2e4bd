#pragma once
// Small scene builders shared by the UI tests.

#include <string>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

namespace ui_test {

using namespace engine;

inline Canvas* MakeCanvas(const std::string& name = "Canvas") {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    return go->AddComponent<Canvas>();
}

inline RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 size,
                               Vector2 anchored = {}, Vector2 anchor_min = {0.5f, 0.5f},
                               Vector2 anchor_max = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchor_min);
    rt->SetAnchorMax(anchor_max);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

template <class T>
T* MakeGraphic(const std::string& name, Transform* parent, Vector2 size, Vector2 anchored = {}) {
    return MakeRect(name, parent, size, anchored)->gameObject()->AddComponent<T>();
}

// Screen rectangle (origin bottom-left) of a rect transform on an overlay canvas.
inline Rect ScreenRect(const RectTransform* rt) {
    return RectTransformUtility::ScreenRectOf(rt, nullptr);
}

// A child's rect measured from its parent's top-left corner, y growing downwards.
struct TopLeftRect {
    float x, top, width, height;
};
inline TopLeftRect FromParentTopLeft(const RectTransform* child) {
    Rect pr = child->parentRect()->rect();
    Rect r = child->rect();
    Vector3 lp = child->localPosition();
    return {lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax()), r.width, r.height};
}

}  // namespace ui_test
