/*
 * Turns the scene into one list of draw commands per frame. Build resets the list, then
 * BuildCamera gathers what each camera sees into items_, sorts them by keys that may run several
 * groups deep, and lets each item append its commands in that order. The commands an item has just
 * appended are the tail of the list from `first` on, and ApplyMasks and ClipRange rewrite just
 * that tail. The vectors items_, keys_, masks_, chain_ and scratch_ are working storage, refilled
 * for each use. A global pointer, paired with the engine it was made under, lets Get and Ensure
 * find the system.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

RenderSystem* g_system = nullptr;
Engine* g_system_engine = nullptr;

// Rectangles that merely share an edge do not intersect, so a result has a positive area; `out` is
// left untouched on false.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    out = Rect::MinMax(x0, y0, x1, y1);
    return true;
}

Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMax(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()), std::max(a.xMax(), b.xMax()),
                        std::max(a.yMax(), b.yMax()));
}

// The sequence breaks ties, so that equal layer, order and depth still give the same order in each
// frame.
bool KeyLess(const auto& x, const auto& y) {
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    return x.sequence < y.sequence;
}

// The range test comes first because shifting a 32-bit value by 32 or more is undefined. Mask 5
// (binary 101) lets layers 0 and 2 through.
bool InCullingMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

}  // namespace

RenderSystem::RenderSystem() {
    g_system = this;
    g_system_engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    RegisterSpriteLoader();
    PrepareDecoders();
}

RenderSystem::~RenderSystem() {
    // A later system may have taken over the globals; its registration must survive this one's
    // end.
    if (g_system == this) {
        g_system = nullptr;
        g_system_engine = nullptr;
    }
}

// The engine is compared too, so a system made under one engine is not handed out while another is
// current.
bool RenderSystem::Exists() { return g_system && Engine::HasCurrent() && g_system_engine == &Engine::Current(); }

RenderSystem& RenderSystem::Get() {
    if (Exists()) return *g_system;
    return *Engine::Current().AddSystem<RenderSystem>();
}

void RenderSystem::Ensure() {
    if (Exists() || !Engine::HasCurrent()) return;
    if (!Engine::Current().InFrame()) {
        Get();
        return;
    }
    // Several renderers enabled in one frame may each queue this; Get() then finds the system the
    // first one added. The engine is tested again because it may be gone when the queue runs.
    MainThreadQueue::Enqueue([] {
        if (Engine::HasCurrent()) Get();
    });
}

void RenderSystem::Build() {
    list_.Reset(Screen::width(), Screen::height());
    for (Camera* cam : Camera::allCameras()) BuildCamera(cam);

    std::vector<CanvasDrawSource*> overlay;
    for (CanvasDrawSource* c : CanvasDrawSource::All())
        if (c->IsDrawable() && !c->TargetCamera()) overlay.push_back(c);
    std::sort(overlay.begin(), overlay.end(), [](const CanvasDrawSource* a, const CanvasDrawSource* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->drawSequence() < b->drawSequence();
    });
    for (CanvasDrawSource* c : overlay) c->EmitDraw(list_);
}

void RenderSystem::BuildCamera(Camera* cam) {
    float screen_h = static_cast<float>(list_.height);
    RenderView view = RenderView::For(*cam, screen_h);
    Rect pixels = cam->pixelRect();
    // Camera rectangles measure y from the bottom, the draw list from the top. On a 600 high
    // screen, y 0 and height 300 become y 300, the lower half.
    Rect area{pixels.x, screen_h - pixels.yMax(), pixels.width, pixels.height};
    bool partial = area != Rect{0, 0, static_cast<float>(list_.width), screen_h};
    if (area.width <= 0 || area.height <= 0) return;
    if (cam->clearFlags() == CameraClearFlags::SolidColor)
        list_.clears.push_back({list_.commands.size(), area, cam->backgroundColor()});

    // The view's box in world x and y.
    Bounds seen = Bounds::At(cam->ViewportToWorldPoint({0, 0, 0}));
    // All four corners are needed, since a rolled camera's view is not aligned with the world
    // axes.
    seen.Encapsulate(cam->ViewportToWorldPoint({1, 0, 0}));
    seen.Encapsulate(cam->ViewportToWorldPoint({0, 1, 0}));
    seen.Encapsulate(cam->ViewportToWorldPoint({1, 1, 0}));
    Vector3 eye = cam->transform()->position();
    Vector3 forward = cam->transform()->forward();
    auto depth_of = [&](Vector3 p) {
        float d = Vector3::Dot(p - eye, forward);
        return std::isfinite(d) ? d : 0.0f;  // keeps the sort's order strict
    };

    items_.clear();
    keys_.clear();
    bool groups = SortingGroup::AnyEnabled();
    int mask = cam->cullingMask();
    for (Renderer* r : Renderer::allEnabled()) {
        if (!r->isActiveAndEnabled() || !r->HasContent()) continue;
        if (!InCullingMask(mask, r->gameObject()->layer())) continue;
        Bounds b = r->bounds();
        if (b.max.x < seen.min.x || b.min.x > seen.max.x || b.max.y < seen.min.y || b.min.y > seen.max.y) continue;
        Key own{r->sortingLayerValue(), r->sortingOrder(), depth_of(b.center()), r->drawSequence(), r};
        // inner_begin is an index and not a pointer because keys_ may reallocate as later items
        // add to it. An ungrouped item keeps inner_count 0 and sorts by its own key alone.
        Item item{own, static_cast<uint32_t>(keys_.size()), 0, r, nullptr};
        if (groups) {
            chain_.clear();
            for (SortingGroup* g = SortingGroup::GroupOf(r->gameObject()); g;
                 g = g->transform()->parent() ? SortingGroup::GroupOf(g->transform()->parent()->gameObject()) : nullptr)
                chain_.push_back(g);
            if (!chain_.empty()) {
                // chain_ runs from the innermost group outwards, so it is read backwards. For a
                // renderer R in group B inside group A, top becomes A's key and keys_ gains B then
                // R, with inner_count 2.
                for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
                    SortingGroup* g = *it;
                    Key k{g->sortingLayerValue(), g->sortingOrder(), depth_of(g->transform()->position()),
                          g->drawSequence(), g};
                    if (it == chain_.rbegin()) {
                        item.top = k;
                    } else {
                        keys_.push_back(k);
                    }
                }
                keys_.push_back(own);
                item.inner_count = static_cast<uint32_t>(keys_.size()) - item.inner_begin;
            }
        }
        items_.push_back(item);
    }
    for (CanvasDrawSource* c : CanvasDrawSource::All()) {
        if (!c->IsDrawable() || c->TargetCamera() != cam) continue;
        auto* comp = dynamic_cast<Component*>(c);
        float depth = comp ? depth_of(comp->transform()->position()) : 0.0f;
        items_.push_back({{c->SortingLayerValue(), c->SortingOrder(), depth, c->drawSequence(), c}, 0, 0, nullptr, c});
    }

    std::sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
        // Different outermost owners settle the order at once, which keeps a group's members
        // together: nothing outside can sort between them.
        if (a.top.owner != b.top.owner) return KeyLess(a.top, b.top);
        // Both in the same outermost group: compare below it.
        uint32_t n = std::min(a.inner_count, b.inner_count);
        for (uint32_t i = 0; i < n; ++i) {
            const Key& x = keys_[a.inner_begin + i];
            const Key& y = keys_[b.inner_begin + i];
            if (x.owner != y.owner) return KeyLess(x, y);
        }
        // Each inner list ends with its own renderer, so two different items part inside the loop.
        // An item compared with itself gets here and yields false, as std::sort requires.
        return a.inner_count < b.inner_count;
    });

    masks_.clear();
    for (const SpriteMask* m : SpriteMask::allEnabled()) {
        Rect r;
        if (m->isActiveAndEnabled() && m->DrawRect(view, r))
            masks_.push_back({r, SortingGroup::GroupOf(m->gameObject()), m});
    }

    for (const Item& item : items_) {
        // Marks where this item's commands begin. Masking and clipping must run before the next
        // item appends, or they would catch its commands too.
        size_t first = list_.commands.size();
        if (item.canvas) {
            item.canvas->EmitDraw(list_);
        } else {
            item.renderer->EmitDraw(list_, view);
            ApplyMasks(item, first);
        }
        if (partial) ClipRange(first, area);
    }
}

bool RenderSystem::InGroup(const Item& item, const SortingGroup* group) const {
    if (item.top.owner == group) return true;
    for (uint32_t i = 0; i < item.inner_count; ++i)
        if (keys_[item.inner_begin + i].owner == group) return true;
    return false;
}

// Applies to sprites that ask for masking. Masks whose order range or group leaves the sprite out
// are skipped, and the rest merge into one bounding box, so gaps between separate masks count as
// masked.
void RenderSystem::ApplyMasks(const Item& item, size_t first) {
    if (masks_.empty() || first == list_.commands.size()) return;
    auto* sprite = dynamic_cast<SpriteRenderer*>(item.renderer);
    if (!sprite || sprite->maskInteraction() == SpriteMaskInteraction::None) return;
    bool any = false;
    Rect box;
    for (const MaskRect& m : masks_) {
        if (!m.mask->InRange(sprite->sortingOrder())) continue;
        if (m.group && !InGroup(item, m.group)) continue;
        box = any ? Union(box, m.rect) : m.rect;
        any = true;
    }
    auto& cmds = list_.commands;
    if (sprite->maskInteraction() == SpriteMaskInteraction::VisibleInsideMask) {
        // With no mask applying, a sprite visible only inside masks loses its commands, while one
        // visible outside them is left whole below.
        if (!any) {
            cmds.resize(first);
            return;
        }
        ClipRange(first, box);
        return;
    }
    if (!any) return;
    // Outside the box: up to four bands around it.
    float w = static_cast<float>(list_.width), h = static_cast<float>(list_.height);
    // The bands do not overlap, so no pixel is drawn twice. On a 100 by 100 screen with a box from
    // 40 to 60 both ways, the top and bottom bands span the full width and the side bands cover
    // just y 40 to 60.
    const Rect bands[4] = {Rect::MinMax(0, 0, w, box.yMin()), Rect::MinMax(0, box.yMax(), w, h),
                           Rect::MinMax(0, box.yMin(), box.xMin(), box.yMax()),
                           Rect::MinMax(box.xMax(), box.yMin(), w, box.yMax())};
    scratch_.clear();
    for (size_t i = first; i < cmds.size(); ++i) {
        for (const Rect& band : bands) {
            Rect clip;
            if (!Intersect(band, cmds[i].clipped ? cmds[i].clip : band, clip)) continue;
            // Copies collect in scratch_ because one command can become four, which would
            // overwrite commands not yet read if done in place.
            DrawCommand& copy = scratch_.emplace_back(cmds[i]);
            copy.clipped = true;
            copy.clip = clip;
        }
    }
    cmds.resize(first);
    for (DrawCommand& c : scratch_) cmds.push_back(std::move(c));
    scratch_.clear();
}

// Narrows each command from `first` on to the clip and closes up over those left with no area. An
// earlier clip is intersected, not replaced, so mask and camera limits add up.
void RenderSystem::ClipRange(size_t first, const Rect& clip) {
    auto& cmds = list_.commands;
    size_t out = first;
    for (size_t i = first; i < cmds.size(); ++i) {
        DrawCommand& c = cmds[i];
        Rect r;
        if (!Intersect(clip, c.clipped ? c.clip : clip, r)) continue;
        c.clipped = true;
        c.clip = r;
        if (out != i) cmds[out] = std::move(c);
        ++out;
    }
    cmds.resize(out);
}

}  // namespace engine
