/*
 * Adjusts scene objects, sprites, images and UI trees through static functions that return early
 * when their main argument is null. Scrolling has a fixed order: Parts checks the pieces, pending
 * layout is resolved, positions are compared in the view's local space, and MoveContent writes or
 * tweens the anchored position. The UI tree functions visit rectangles and act on the graphics
 * sitting on each one. Tweens run after the call has returned, so their closures hold engine::Ref
 * handles and test them before touching the object.
 */
#include "core/utils/view_extensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ui/view_helpers.h"
#include "core/utils/extensions.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kestrova::Runtime::Extensions {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kScrollDuration = 0.2f;

// Takes corner 0 as the minimum and corner 2, diagonally opposite, as the maximum, and drops z.
// The result fits rectangles whose sides are parallel to the world axes.
engine::Rect WorldRect(const engine::RectTransform* rect) {
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return engine::Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// The scroll view's own rect and its content, or null (logged) when either is missing.
bool Parts(engine::ScrollRect* scrollRect, const engine::RectTransform* child, engine::RectTransform*& view,
           engine::RectTransform*& content) {
    // transform() gives the base type, so the cast yields null for a plain transform, which then
    // counts as a missing view. The outputs are usable when this returns true; both callers stop
    // on false.
    view = scrollRect ? dynamic_cast<engine::RectTransform*>(scrollRect->transform()) : nullptr;
    content = scrollRect ? scrollRect->content() : nullptr;
    if (view && content && child) return true;
    engine::Log::Error("ScrollRectExtensions : A scroll view with a rect, its content and a child are needed");
    return false;
}

// The tween is tied to the scroll view's game object, not to the content, because ScrollTo passes
// that same object to Tween::Kill to stop an earlier scroll.
void MoveContent(engine::ScrollRect* scrollRect, engine::RectTransform* content, Vector2 target, bool animate) {
    if (!animate) {
        content->SetAnchoredPosition(target);
        return;
    }
    // The content may be destroyed while the tween runs. The handle then tests false, the getter
    // reports zero and the setter does nothing.
    engine::Ref<engine::RectTransform> ref(content);
    engine::Tween::To([ref] { return ref ? ref->anchoredPosition() : Vector2{}; },
                      [ref](Vector2 v) {
                          if (ref) ref->SetAnchoredPosition(v);
                      },
                      target, kScrollDuration, scrollRect->gameObject())
        .SetEase(engine::Ease::OutSine);
}

}  // namespace

engine::Bounds GameObjectExtensions::FindVisibleBounds(const engine::GameObject* gameObject, bool debugDrawBounds) {
    engine::Bounds box{};
    if (!gameObject) return box;
    // The first renderer's box replaces the default one instead of growing it, since the default
    // box would pull the origin in: a lone sprite spanning x 5 to 6 would come out as 0 to 6.
    bool first = true;
    for (const engine::SpriteRenderer* r : gameObject->GetComponentsInChildren<engine::SpriteRenderer>()) {
        engine::Bounds b = r->bounds();
        if (first) {
            box = b;
            first = false;
        } else {
            box.Encapsulate(b.min);
            box.Encapsulate(b.max);
        }
    }
    if (debugDrawBounds) Kestrova::LineDrawer::DrawBounds(box, engine::Color(1, 0, 0, 1), 0.1f, 30, "");
    return box;
}

void GameObjectExtensions::DestroyAllChildren(engine::Transform* parent, bool immediate) {
    if (!parent) return;
    // Handles are collected before anything is destroyed, because immediate destruction changes
    // the parent's child list during the walk. A handle is tested again below in case destroying
    // one child took another with it.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : parent->children()) children.emplace_back(child->gameObject());
    for (auto& child : children) {
        if (!child) continue;
        if (immediate) {
            engine::DestroyImmediate(child.get());
        } else {
            engine::Destroy(child.get());
        }
    }
}

void ImageExtensions::SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    engine::Color c = image->color();
    c.a = alpha;
    image->SetColor(c);
}

void SpriteRendererExtensions::SetAlpha(engine::SpriteRenderer* spriteRenderer, float alpha) {
    if (!spriteRenderer) return;
    engine::Color c = spriteRenderer->color();
    c.a = alpha;
    spriteRenderer->SetColor(c);
}

// Goes from world to sprite-local units, then to pixels from the pivot, then to the sprite's place
// in its texture. With rect.x 32, width 64, pivot 0.5 and 100 pixels per unit, local x 0.25 gives
// 32 + 25 + 32 = column 89.
engine::Color SpriteRendererExtensions::GetPixelColor(const engine::SpriteRenderer* spriteRenderer, Vector3 worldPos) {
    const engine::Sprite* sprite = spriteRenderer ? spriteRenderer->sprite().get() : nullptr;
    if (!sprite || !sprite->texture) return engine::Color::Clear();
    Vector3 local = spriteRenderer->transform()->InverseTransformPoint(worldPos);
    float pivot_x = sprite->pivot.x * sprite->rect.width;
    float pivot_y = sprite->pivot.y * sprite->rect.height;
    // A plain cast rounds towards zero, so -0.4 would become column 0; floor makes it -1, which
    // stays outside the texture.
    int u = static_cast<int>(std::floor(sprite->rect.x + local.x * sprite->pixelsPerUnit + pivot_x));
    // v counts upwards from the bottom, so in a texture 256 high v 0 reads row 255.
    int v = static_cast<int>(std::floor(sprite->rect.y + local.y * sprite->pixelsPerUnit + pivot_y));
    // Texture rows run from the top.
    engine::Color32 c = sprite->texture->GetPixel(u, sprite->texture->height - 1 - v);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void ScrollRectExtensions::ScrollTo(engine::ScrollRect* scrollRect, engine::RectTransform* childRect, bool animate,
                                    Vector2 offset) {
    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = nullptr;
    if (!Parts(scrollRect, childRect, view, content)) return;
    // Positions are read just below, so pending layout has to be applied first or they would
    // describe the old arrangement.
    engine::LayoutSystem::Get().ResolveAll();
    Vector3 c = view->InverseTransformPoint(content->position());
    Vector3 k = view->InverseTransformPoint(childRect->position());
    Vector2 current = content->anchoredPosition();
    // The difference c - k is how far the content's origin lies from the child's, seen from the
    // view. In a vertical view with the content at y 0, the child at y -300 and no offset, the
    // target y is 300.
    Vector2 target{scrollRect->vertical() ? current.x : c.x - k.x + offset.x,
                   scrollRect->horizontal() ? current.y : c.y - k.y + offset.y};
    // A scroll still running would go on writing the anchored position and overwrite this move.
    engine::Tween::Kill(scrollRect->gameObject());
    MoveContent(scrollRect, content, target, animate);
}

void ScrollRectExtensions::MoveToVisible(engine::ScrollRect* scrollRect, engine::RectTransform* childRectTransform,
                                         bool animate) {
    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = nullptr;
    if (!Parts(scrollRect, childRectTransform, view, content)) return;
    engine::LayoutSystem::Get().ResolveAll();
    if (RectExtensions::FullyContainsRect(WorldRect(view), WorldRect(childRectTransform))) return;
    // Half the surplus size is the limit either way: content 1000 wide in a view of 400 gives 300,
    // so x stays within -300 to 300. Content smaller than the view gives 0, which also keeps the
    // lower bound of std::clamp from exceeding the upper one, as it requires.
    Vector2 overflow{std::max(0.0f, (content->sizeDelta().x - view->sizeDelta().x) * 0.5f),
                     std::max(0.0f, (content->sizeDelta().y - view->sizeDelta().y) * 0.5f)};
    Vector3 c = view->InverseTransformPoint(content->position());
    Vector3 k = view->InverseTransformPoint(childRectTransform->position());
    Vector2 current = content->anchoredPosition();
    Vector2 target{std::clamp(c.x - k.x - current.x, -overflow.x, overflow.x),
                   std::clamp(c.y - k.y - current.y, -overflow.y, overflow.y)};
    MoveContent(scrollRect, content, target, animate);
}

// ---- UI hierarchies ----

std::vector<engine::Transform*> UiTransformExtensions::GetChilds(const engine::Transform* parent) {
    // A snapshot in child order; callers can loop over it even if the hierarchy changes meanwhile.
    std::vector<engine::Transform*> children;
    if (!parent) return children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i));
    return children;
}

namespace {
// Calls `fn` on `source` and every UI rectangle below it; a plain child is logged and skipped.
template <class Fn>
void ForEachUiRect(engine::RectTransform* source, const Fn& fn) {
    // Parents are handled before their children, depth first.
    if (!source) return;
    fn(source);
    for (engine::Transform* child : UiTransformExtensions::GetChilds(source)) {
        // Skipping a plain child skips its whole subtree, including UI rectangles further down.
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        if (!rect) {
            engine::Log::Error(engine::Format("TransformExtensions : child {0} is no UI rectangle", child->name()));
            continue;
        }
        ForEachUiRect(rect, fn);
    }
}
}  // namespace

void UiTransformExtensions::DisableRaycasts(engine::RectTransform* source) {
    ForEachUiRect(source, [](engine::RectTransform* rect) {
        for (engine::Graphic* graphic : rect->GetComponents<engine::Graphic>()) graphic->SetRaycastTarget(false);
    });
}

void UiTransformExtensions::ChangeAllAlphas(engine::RectTransform* source, float alpha, float time) {
    // Each graphic gets its own tween, tied to that graphic, so they start from their own current
    // alpha.
    ForEachUiRect(source, [alpha, time](engine::RectTransform* rect) {
        for (engine::Graphic* graphic : rect->GetComponents<engine::Graphic>()) {
            engine::Ref<engine::Graphic> target(graphic);
            // The end colour keeps the red, green and blue of this moment. The tween writes whole
            // colours, so a tint set while it runs is overwritten.
            engine::Color end = graphic->color();
            end.a = alpha;
            engine::Tween::To([target] { return target ? target->color() : engine::Color{}; },
                              [target](engine::Color c) {
                                  if (target) target->SetColor(c);
                              },
                              end, time, engine::Ref<engine::Object>(graphic));
        }
    });
}

void UiTransformExtensions::SetAlphaToAllImgsAndTMPChilds(engine::RectTransform* rectTransform, float alpha) {
    if (!rectTransform) return;
    // Uses the engine's descendant search instead of ForEachUiRect, so plain children raise no
    // error here.
    for (auto* rect : rectTransform->GetComponentsInChildren<engine::RectTransform>()) {
        for (engine::Graphic* graphic : rect->GetComponents<engine::Graphic>()) {
            engine::Ref<engine::Graphic> target(graphic);
            // Tweens the alpha alone. The setter reads the colour again when it writes, so a tint
            // changed between this call and the tween's update is kept, unlike in ChangeAllAlphas.
            engine::Tween::To([target] { return target ? target->color().a : 0.0f; },
                              [target](float a) {
                                  if (!target) return;
                                  engine::Color c = target->color();
                                  c.a = a;
                                  target->SetColor(c);
                              },
                              alpha, 0.0f, engine::Ref<engine::Object>(graphic));
        }
    }
}

}  // namespace Kestrova::Runtime::Extensions
