#pragma once
// Helpers on scene objects, sprites, images, scroll views and UI hierarchies.

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
class SpriteRenderer;
}  // namespace engine

namespace Kestrova::Runtime::Extensions {

class GameObjectExtensions {
public:
    // The world box around the sprite renderers (switched off or not) of the object and of its
    // descendants that are active in the hierarchy; the empty box at the origin without any.
    // With debugDrawBounds the box is also drawn in red lines 0.1 wide for 30 seconds.
    static engine::Bounds FindVisibleBounds(const engine::GameObject* gameObject, bool debugDrawBounds = false);
    // Destroys every child object: at once with `immediate`, else at the frame's end.
    static void DestroyAllChildren(engine::Transform* parent, bool immediate);
};

class ImageExtensions {
public:
    // Keeps red, green and blue.
    static void SetAlpha(engine::Image* image, float alpha);
};

class SpriteRendererExtensions {
public:
    // Keeps red, green and blue.
    static void SetAlpha(engine::SpriteRenderer* spriteRenderer, float alpha);
    // The texel of the sprite under a world point; clear outside the texture or without one.
    static engine::Color GetPixelColor(const engine::SpriteRenderer* spriteRenderer, engine::Vector3 worldPos);
};

// UI hierarchies: children, raycast switch-off and fading.
class UiTransformExtensions {
public:
    static std::vector<engine::Transform*> GetChilds(const engine::Transform* parent);
    // Turns off raycast targeting of the graphics on `source` and every UI child, recursively;
    // a child that is no UI rectangle is logged and skipped.
    static void DisableRaycasts(engine::RectTransform* source);
    // Tweens the alpha of every graphic on `source` and its UI children to `alpha`.
    static void ChangeAllAlphas(engine::RectTransform* source, float alpha, float time);
    // Sets the alpha of every active graphic in the hierarchy on the next tween update.
    static void SetAlphaToAllImgsAndTMPChilds(engine::RectTransform* rectTransform, float alpha);
};

class ScrollRectExtensions {
public:
    // Moves the content so the child sits at the view's origin plus `offset`, along the axes
    // the view does not lock (a vertical view keeps x, a horizontal one y). Cancels tweens on
    // the view's object first; animated over 0.2 s, easing out sine.
    static void ScrollTo(engine::ScrollRect* scrollRect, engine::RectTransform* childRect, bool animate,
                         engine::Vector2 offset = {});
    // Nothing when the view's world rectangle already holds the child's; else moves the content
    // towards the child, clamped to half the content's overflow of the view.
    static void MoveToVisible(engine::ScrollRect* scrollRect, engine::RectTransform* childRectTransform, bool animate);
};

}  // namespace Kestrova::Runtime::Extensions
