#pragma once
// Rectangles laid out inside their parent's rectangle: anchors, pivot, position and size.
//
// A rect transform places itself from its parent rect transform's rect: the anchors pick two
// points of the parent rect (normalised), the pivot is the point of its own rect that sits at
// the anchor reference point plus anchoredPosition, and sizeDelta is what the rect adds to the
// distance between the anchors. Under a plain transform (or none) the parent rect counts as a
// zero-size rect at the origin. A root canvas drives its own rect from the screen.
//
// Changes only mark the rect dirty; reading rect() or corners brings it up to date, and the
// layout system resolves everything still dirty once a frame before rendering. Moving the
// transform's local position directly (a tween, SetPosition) updates anchoredPosition.

#include <cstdint>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class Mask;
class RectMask2D;

class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchor_min_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchor_max_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchored_position_; }
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return size_delta_; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rect in local space, around the pivot.
    Rect rect() const;
    // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Keeps the anchors and sets sizeDelta so the rect gets `size` along the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rect `inset` away from it with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Brings this rect (and its ancestors) up to date now.
    void ForceUpdateRectTransforms() { Resolve(); }
    // Bumped whenever rect() changes.
    uint64_t rectVersion() const { return rect_version_; }
    RectTransform* parentRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // Internal: the layout system and canvases.
    void Resolve() const;
    bool rectDirty() const { return dirty_; }
    void DriveFromCanvas(Vector2 size, Vector3 local_position, Vector3 local_scale,
                         Quaternion local_rotation);
    void ReleaseCanvasDrive();
    bool drivenByCanvas() const { return driven_; }
    bool layoutQueued = false;
    // The UI components on this object (from their Awake to their OnDestroy), so the canvas
    // walk needs no searching.
    struct Parts {
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        RectMask2D* rectMask = nullptr;
        CanvasGroup* group = nullptr;
        Canvas* canvas = nullptr;
    };
    Parts& parts() { return parts_; }
    const Parts& parts() const { return parts_; }
    template <class T>
    static void Attach(Component* c, T* Parts::*slot, T* self) {
        if (auto* rt = c->gameObject() ? dynamic_cast<RectTransform*>(c->transform()) : nullptr)
            if (!(rt->parts_.*slot)) rt->parts_.*slot = self;
    }
    template <class T>
    static void Detach(Component* c, T* Parts::*slot, T* self) {
        if (auto* rt = c->gameObject() ? dynamic_cast<RectTransform*>(c->transform()) : nullptr)
            if (rt->parts_.*slot == self) rt->parts_.*slot = nullptr;
    }

  protected:
    void OnLocalChanged() override;

  private:
    void MarkDirty();
    void Requeue();
    void Recompute();
    Vector2 AnchorReference(const Rect& parent) const;
    Rect ParentRectNow() const;

    Vector2 anchor_min_{0.5f, 0.5f};
    Vector2 anchor_max_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchored_position_{};
    Vector2 size_delta_{100, 100};

    bool driven_ = false;
    mutable Rect rect_{};
    mutable bool dirty_ = true;
    mutable uint64_t rect_version_ = 0;
    mutable bool applying_ = false;
    mutable Vector2 applied_position_{};
    std::vector<Transform*> known_children_;
    Parts parts_;
};

// Conversions between screen points (pixels, origin bottom-left) and rect transforms. `camera`
// is null for screen-overlay canvases.
namespace RectTransformUtility {
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
// The point where the screen ray meets the rect's plane, in the rect's local space. Both fail
// for a rect scaled to nothing along its width or height: it covers no point.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                        const Camera* camera, Vector2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                        const Camera* camera, Vector3& world);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
// Axis-aligned screen rectangle (origin bottom-left) around the rect's corners.
Rect ScreenRectOf(const RectTransform* rect, const Camera* camera);
}  // namespace RectTransformUtility

}  // namespace engine
