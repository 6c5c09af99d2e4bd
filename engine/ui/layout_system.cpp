/*
 * Collects rects and layouts that have changed and settles them together in ResolveAll. Marking a
 * rect climbs to the topmost group that its layout depends on and queues that root once. Rebuild
 * then measures from the children up and places from the parent down, first for the horizontal
 * axis and then for the vertical. The queues are globals shared with the static marking methods,
 * so marking needs no system instance.
 */
#include "engine/ui/layout_system.h"

#include <algorithm>
#include <climits>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// The current system and the engine it was made under. Both are needed to notice that the engine
// has since been replaced.
LayoutSystem* g_layout = nullptr;
Engine* g_layout_engine = nullptr;

template <class I>
bool HasEnabled(const RectTransform* rt) {
    for (auto& c : rt->gameObject()->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Counts the transform itself, so a root has depth 1 and null has depth 0.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// Picks one value from the enabled layout elements on the object: the highest priority wins and
// ties take the larger value. The fallback remains when no element has a value.
float GetLayoutProperty(const RectTransform* rect, float (ILayoutElement::*prop)() const,
                        float fallback) {
    if (!rect || !rect->gameObject()) return 0;
    float best = fallback;
    int priority = INT_MIN;
    for (auto& c : rect->gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e) continue;
        float v = (e->*prop)();
        // Unset values are dropped before priorities are compared, so a high-priority element
        // without a value does not hide others. With -1 at priority 1 and 80 at priority 0, the
        // result is 80.
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p < priority) continue;
        if (p > priority) {
            best = v;
            priority = p;
        } else if (v > best) {
            best = v;
        }
    }
    return best;
}

// Children come first because a group adds up sizes that they must already have calculated.
// Without an enabled group the children do not affect this rect, so they are not visited.
void Calculate(RectTransform* rt, int axis) {
    if (HasEnabled<ILayoutGroup>(rt))
        for (Transform* c : rt->children())
            if (auto* rc = dynamic_cast<RectTransform*>(c);
                rc && rc->gameObject()->activeInHierarchy())
                Calculate(rc, axis);
    for (auto& c : rt->gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
            if (axis == 0) {
                e->CalculateLayoutInputHorizontal();
            } else {
                e->CalculateLayoutInputVertical();
            }
        }
    }
}

void Control(RectTransform* rt, int axis) {
    std::vector<ILayoutController*> controllers;
    for (auto& c : rt->gameObject()->components())
        if (c->isActiveAndEnabled())
            if (auto* lc = dynamic_cast<ILayoutController*>(c.get())) controllers.push_back(lc);
    // Ends the descent: rects below an object without an enabled controller are not reached from
    // here and need to be queued as roots of their own.
    if (controllers.empty()) return;
    // Controllers that size their own rect go first, so a group on the same object divides the
    // final size. The stable partition keeps component order within each kind.
    std::stable_partition(controllers.begin(), controllers.end(), [](ILayoutController* c) {
        return dynamic_cast<ILayoutSelfController*>(c) != nullptr;
    });
    for (ILayoutController* c : controllers) {
        if (axis == 0) {
            c->SetLayoutHorizontal();
        } else {
            c->SetLayoutVertical();
        }
    }
    // Children follow after this rect has placed them, because their own controllers work from the
    // size they have just received.
    for (Transform* c : rt->children())
        if (auto* rc = dynamic_cast<RectTransform*>(c); rc && rc->gameObject()->activeInHierarchy())
            Control(rc, axis);
}

}  // namespace

namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis) {
    return GetLayoutProperty(rect,
                             axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}
// Never less than the minimum, even when no element gives a preferred size.
float GetPreferredSize(const RectTransform* rect, int axis) {
    float pref = GetLayoutProperty(
        rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0);
    return std::max(GetMinSize(rect, axis), pref);
}
float GetFlexibleSize(const RectTransform* rect, int axis) {
    return GetLayoutProperty(
        rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}
}  // namespace LayoutUtility

namespace {
// Pending work lives outside the system so that it can be queued before the system exists.
// Handles to objects of an engine that is gone read as null.
std::vector<Ref<RectTransform>> g_dirty_rects;
std::vector<Ref<RectTransform>> g_dirty_layouts;
// A counter and not a flag, so a rebuild started inside another one does not end the rebuilding
// state early.
int g_rebuilding = 0;
int64_t g_dirty_count = 0;

// Resolving a rect may queue others, so the list is moved out before iterating and the loop
// repeats until nothing new arrives. Entries whose object is gone are skipped.
void FlushRects() {
    while (!g_dirty_rects.empty()) {
        auto list = std::move(g_dirty_rects);
        g_dirty_rects.clear();
        for (auto& r : list)
            if (RectTransform* rt = r.get(); rt && rt->gameObject()) rt->Resolve();
    }
}
}  // namespace

LayoutSystem::LayoutSystem() {
    g_layout = this;
    g_layout_engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

LayoutSystem::~LayoutSystem() {
    // A newer system may already have registered itself; in that case its pointers must stay.
    if (g_layout == this) {
        g_layout = nullptr;
        g_layout_engine = nullptr;
    }
}

bool LayoutSystem::Exists() {
    return g_layout && Engine::HasCurrent() && g_layout_engine == &Engine::Current();
}

LayoutSystem& LayoutSystem::Get() {
    if (Exists()) return *g_layout;
    return *Engine::Current().AddSystem<LayoutSystem>();
}

// During a frame the system is not added at once but through the main thread queue. The engine is
// checked again there because it may be gone by the time the task runs.
void LayoutSystem::Ensure() {
    if (Exists() || !Engine::HasCurrent()) return;
    if (!Engine::Current().InFrame()) {
        Get();
        return;
    }
    MainThreadQueue::Enqueue([] {
        if (Engine::HasCurrent()) Get();
    });
}

LayoutSystem::Stats& LayoutSystem::stats() {
    static Stats s;
    return s;
}

bool LayoutSystem::rebuilding() {
    return g_rebuilding > 0;
}

void LayoutSystem::QueueRect(RectTransform* rect) {
    g_dirty_rects.emplace_back(rect);
}

// Kept apart from the queue: the callers adjust the count themselves, and AnyRectDirty looks only
// at it.
void LayoutSystem::CountDirtyRects(int delta) {
    g_dirty_count += delta;
}

bool LayoutSystem::AnyRectDirty() {
    return g_dirty_count > 0;
}

void LayoutSystem::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    RectTransform* root = rect;
    // Climbs while the parent has an enabled group, since each such group depends on its
    // children's sizes. For a text in a row inside a column the root is the column; the first
    // parent without a group stops the climb.
    for (RectTransform* p = rect->parentRect(); p && HasEnabled<ILayoutGroup>(p);
         p = p->parentRect())
        root = p;
    // The flag keeps a root from being queued twice between resolves. Without an enabled
    // controller on the root there is nothing to lay out, so the request is dropped.
    if (root->layoutQueued || !HasEnabled<ILayoutController>(root)) return;
    root->layoutQueued = true;
    g_dirty_layouts.emplace_back(root);
}

// The horizontal axis is measured and placed completely before the vertical one starts, because
// heights can depend on final widths, as in a flexible grid. Rects queued along the way are
// resolved before it returns.
void LayoutSystem::Rebuild(RectTransform* root) {
    if (!root || !root->gameObject() || !root->gameObject()->activeInHierarchy()) return;
    stats().layoutRebuilds++;
    g_rebuilding++;
    Calculate(root, 0);
    Control(root, 0);
    Calculate(root, 1);
    Control(root, 1);
    FlushRects();
    g_rebuilding--;
}

void LayoutSystem::ResolveAll() {
    Canvas::UpdateRootCanvases();
    if (g_dirty_rects.empty() && g_dirty_layouts.empty()) return;
    stats().resolves++;
    FlushRects();
    // Controllers may queue further roots (a fitter under a group); a few rounds settle them.
    for (int round = 0; round < 4 && !g_dirty_layouts.empty(); ++round) {
        // Takes the whole list so that marks made during this round collect in a fresh one for the
        // next. What is left after four rounds stays queued for a later call.
        auto roots = std::move(g_dirty_layouts);
        g_dirty_layouts.clear();
        std::vector<std::pair<int, RectTransform*>> order;
        for (auto& r : roots)
            if (RectTransform* rt = r.get()) {
                // Cleared for all roots before any rebuild starts, so a root that changes again
                // during this round can be queued once more.
                rt->layoutQueued = false;
                order.emplace_back(Depth(rt), rt);
            }
        // Shallow roots go first, so that a nested root is rebuilt after its ancestors have
        // settled the size it works with.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : order) Rebuild(entry.second);
        FlushRects();
    }
}

namespace LayoutRebuilder {
// Runs at once on exactly this rect, without climbing to a parent group and without clearing a
// request already queued for it.
void ForceRebuildLayoutImmediate(RectTransform* rect) {
    LayoutSystem::Rebuild(rect);
}
void MarkLayoutForRebuild(RectTransform* rect) {
    LayoutSystem::MarkLayoutForRebuild(rect);
}
}  // namespace LayoutRebuilder

}  // namespace engine
