#pragma once
// Automatic layout: elements report min/preferred/flexible sizes, controllers set rects.
//
// The LayoutSystem is an EngineSystem added on first use: rect transforms and canvases call
// LayoutSystem::Ensure(). It runs in LateUpdate with Order() -100, before rendering:
// it updates root canvases from the screen, brings dirty rects up to date, then rebuilds each
// dirty layout root in four passes (horizontal sizes bottom-up, horizontal control top-down,
// then the same vertically) and resolves the rects those passes moved.

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class RectTransform;

// Something that reports layout sizes. Negative values mean "no opinion".
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among elements on one object the highest priority with a value wins.
    virtual int layoutPriority() const { return 0; }
};

// Something that sets rects during a rebuild.
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls its children (layout groups).
class ILayoutGroup : public ILayoutController {};
// Controls its own rect (fitters); runs before groups on the same object.
class ILayoutSelfController : public ILayoutController {};
// Children with an enabled ignorer that says so are left out of their parent's layout.
class ILayoutIgnorer {
  public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
inline float GetMinWidth(const RectTransform* r) {
    return GetMinSize(r, 0);
}
inline float GetPreferredWidth(const RectTransform* r) {
    return GetPreferredSize(r, 0);
}
inline float GetFlexibleWidth(const RectTransform* r) {
    return GetFlexibleSize(r, 0);
}
inline float GetMinHeight(const RectTransform* r) {
    return GetMinSize(r, 1);
}
inline float GetPreferredHeight(const RectTransform* r) {
    return GetPreferredSize(r, 1);
}
inline float GetFlexibleHeight(const RectTransform* r) {
    return GetFlexibleSize(r, 1);
}
}  // namespace LayoutUtility

class LayoutSystem : public EngineSystem {
  public:
    LayoutSystem();
    ~LayoutSystem() override;
    // The current engine's layout system, added if absent. Don't call it from inside another
    // system's callbacks; Ensure() is safe anywhere.
    static LayoutSystem& Get();
    static bool Exists();
    // Get() outside a frame; inside one, a queued Get() (systems may be mid-iteration). Until
    // it exists, rects still resolve when read.
    static void Ensure();

    void LateUpdate() override { ResolveAll(); }
    int Order() const override { return -100; }

    // Everything pending: canvases, dirty rects, dirty layouts.
    static void ResolveAll();
    // Queues the layout root above `rect` (the topmost ancestor reached through layout groups).
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void Rebuild(RectTransform* root);
    static bool rebuilding();

    // Internal: rect transforms register when they turn dirty.
    static void QueueRect(RectTransform* rect);
    // Dirty rects alive anywhere; none lets reads skip the walk up the hierarchy.
    static void CountDirtyRects(int delta);
    static bool AnyRectDirty();

    // Work counters since start-up, for tests and benchmarks.
    struct Stats {
        uint64_t rectUpdates = 0;     // rect recomputations
        uint64_t layoutRebuilds = 0;  // layout roots rebuilt
        uint64_t resolves = 0;        // ResolveAll calls that found work
    };
    static Stats& stats();
};

namespace LayoutRebuilder {
// Rebuilds the layout of `rect` (as a root) right now.
void ForceRebuildLayoutImmediate(RectTransform* rect);
// Queues a rebuild for the end of the frame.
void MarkLayoutForRebuild(RectTransform* rect);
}  // namespace LayoutRebuilder

}  // namespace engine
