/*
 * Turns anchors, pivot, position and size into a local rect and a transform position, lazily.
 * Setters only store a value and mark the rect dirty; Resolve later updates the ancestors first
 * and then runs Recompute, which in turn dirties the child rects when its own rect changes. The
 * dirty flag and the layout system's global dirty count must move together, since reads do no work
 * when that count is zero. Position also flows the other way: OnLocalChanged turns outside moves
 * back into an anchored position, and applying_ keeps the class's own writes out of that path.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/layout_system.h"

namespace engine {

RectTransform::RectTransform() {
    // A new rect starts with dirty_ already true, so MarkDirty would return early; counting and
    // queueing are done by hand.
    LayoutSystem::CountDirtyRects(1);
    LayoutSystem::QueueRect(this);
    LayoutSystem::Ensure();
}

RectTransform::~RectTransform() {
    // A rect destroyed while dirty gives its count back, otherwise AnyRectDirty would stay true
    // for good.
    if (dirty_) LayoutSystem::CountDirtyRects(-1);
}

void RectTransform::MarkDirty() {
    // Counting only on the change from clean to dirty keeps each rect at one in the global count.
    if (dirty_) return;
    dirty_ = true;
    LayoutSystem::CountDirtyRects(1);
    LayoutSystem::QueueRect(this);
}

// MarkDirty ignores a rect that is already dirty, so that case is queued again here without being
// counted twice.
void RectTransform::Requeue() {
    if (dirty_) {
        LayoutSystem::QueueRect(this);
    } else {
        MarkDirty();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchor_min_) return;
    anchor_min_ = v;
    MarkDirty();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchor_max_) return;
    anchor_max_ = v;
    MarkDirty();
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    MarkDirty();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == anchored_position_) return;
    anchored_position_ = v;
    MarkDirty();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == size_delta_) return;
    size_delta_ = v;
    MarkDirty();
}

// With anchored position x 10, size delta 100 and pivot 0.5, offsetMin.x is -40 and offsetMax.x is
// 60.
Vector2 RectTransform::offsetMin() const {
    return anchored_position_ - Vector2::Scale(size_delta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchored_position_ + Vector2::Scale(size_delta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // The offset is taken before either setter runs, because offsetMin() depends on both values.
    // The opposite corner stays put: moving offsetMin.x from -40 to -20 with pivot 0.5 cuts the
    // size from 100 to 80 and shifts the position from 10 to 20, so offsetMax.x is still 60.
    Vector2 offset = v - offsetMin();
    SetSizeDelta(size_delta_ - offset);
    SetAnchoredPosition(anchored_position_ + Vector2::Scale(offset, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    SetSizeDelta(size_delta_ + offset);
    SetAnchoredPosition(anchored_position_ + Vector2::Scale(offset, pivot_));
}

RectTransform* RectTransform::parentRect() const {
    return parent() ? dynamic_cast<RectTransform*>(parent()) : nullptr;
}

Rect RectTransform::ParentRectNow() const {
    // With an empty parent rect the anchors contribute nothing: the size is sizeDelta and the
    // position is anchoredPosition.
    if (driven_) return {};
    RectTransform* p = parentRect();
    if (!p) return {};
    p->Resolve();
    return p->rect_;
}

// The pivot interpolates between the two anchor points. For a parent spanning -100 to 100 with
// anchors 0.25 and 0.75, the points are -50 and 50, and pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 amin = pr.min() + Vector2::Scale(anchor_min_, pr.size());
    Vector2 amax = pr.min() + Vector2::Scale(anchor_max_, pr.size());
    return amin + Vector2::Scale(amax - amin, pivot_);
}

void RectTransform::Resolve() const {
    if (!LayoutSystem::AnyRectDirty()) return;
    if (!driven_)
        if (RectTransform* p = parentRect()) p->Resolve();
    // Tested only after the parent has resolved, because the parent's Recompute may have just
    // marked this rect dirty.
    if (dirty_) const_cast<RectTransform*>(this)->Recompute();
}

void RectTransform::Recompute() {
    dirty_ = false;
    LayoutSystem::CountDirtyRects(-1);
    LayoutSystem::stats().rectUpdates++;
    Rect pr = ParentRectNow();
    Vector2 span = Vector2::Scale(anchor_max_ - anchor_min_, pr.size());
    Vector2 size = span + size_delta_;
    Vector2 pos = AnchorReference(pr) + anchored_position_;
    // The pivot is the local origin: a 200 wide rect with pivot 0.25 runs from -50 to 150.
    Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};

    Vector3 lp = localPosition();
    if (lp.x != pos.x || lp.y != pos.y) {
        // While applying_ is set OnLocalChanged returns at once, so this write isn't mistaken for
        // an outside move. The z value is kept.
        applying_ = true;
        SetLocalPosition({pos.x, pos.y, lp.z});
        applying_ = false;
    }
    applied_position_ = pos;

    // Child rects depend on this rect in local space, so a pure move ends here and leaves them
    // clean.
    if (r == rect_) return;
    bool resized = r.size() != rect_.size();
    rect_ = r;
    rect_version_++;
    for (Transform* c : children())
        if (auto* rc = dynamic_cast<RectTransform*>(c)) rc->MarkDirty();
    // Only a size change can affect layout. Sizes set during a rebuild are skipped, so a rebuild
    // doesn't queue itself again.
    if (resized && !LayoutSystem::rebuilding()) LayoutSystem::MarkLayoutForRebuild(this);
}

Rect RectTransform::rect() const {
    Resolve();
    return rect_;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    float z = 0;
    corners[0] = {r.xMin(), r.yMin(), z};
    corners[1] = {r.xMin(), r.yMax(), z};
    corners[2] = {r.xMax(), r.yMax(), z};
    corners[3] = {r.xMax(), r.yMin(), z};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = axis == Axis::Horizontal ? 0 : 1;
    Rect pr = ParentRectNow();
    Vector2 sd = size_delta_;
    // Solves size = parent size * anchor span + sizeDelta for sizeDelta. With a 400 wide parent,
    // anchors 0 and 1 and a wanted size of 300, sizeDelta becomes -100.
    float parent_size = a == 0 ? pr.width : pr.height;
    float span = a == 0 ? anchor_max_.x - anchor_min_.x : anchor_max_.y - anchor_min_.y;
    (a == 0 ? sd.x : sd.y) = size - parent_size * span;
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Vector2 amin = anchor_min_, amax = anchor_max_, sd = size_delta_, ap = anchored_position_;
    auto at = [a](Vector2& v) -> float& { return a == 0 ? v.x : v.y; };
    at(amin) = anchor;
    at(amax) = anchor;
    at(sd) = size;
    float p = a == 0 ? pivot_.x : pivot_.y;
    // Converts the inset edge to the pivot position. For the right edge with inset 10, size 100
    // and pivot 0.5 this is -60, so the rect spans -110 to -10 measured from that edge.
    at(ap) = end ? -inset - size * (1 - p) : inset + size * p;
    SetAnchorMin(amin);
    SetAnchorMax(amax);
    SetSizeDelta(sd);
    SetAnchoredPosition(ap);
}

void RectTransform::DriveFromCanvas(Vector2 size, Vector3 local_position, Vector3 local_scale,
                                    Quaternion local_rotation) {
    // Set first, so that any later Recompute ignores the parent rect.
    driven_ = true;
    applying_ = true;
    if (localScale() != local_scale) SetLocalScale(local_scale);
    if (!(localRotation() == local_rotation)) SetLocalRotation(local_rotation);
    Vector3 lp = localPosition();
    // Only z is written directly; x and y go through the anchored position below and reach the
    // transform in Recompute.
    if (lp.z != local_position.z) SetLocalPosition({lp.x, lp.y, local_position.z});
    applying_ = false;
    anchor_min_ = anchor_max_ = Vector2::Zero();
    pivot_ = {0.5f, 0.5f};
    SetSizeDelta(size);
    SetAnchoredPosition({local_position.x, local_position.y});
}

void RectTransform::ReleaseCanvasDrive() {
    if (!driven_) return;
    driven_ = false;
    MarkDirty();
}

void RectTransform::OnLocalChanged() {
    if (applying_) return;
    // Comparing with the last seen list catches children that were added, removed or reordered.
    if (children() != known_children_) {
        known_children_ = children();
        LayoutSystem::MarkLayoutForRebuild(this);
    }
    // A position other than the one last applied came from outside. The assignment below inverts
    // Recompute's formula: with the anchor reference at 50, a transform put at 80 gets anchored
    // position 30. The rect is relative to the pivot, so the move leaves it unchanged and nothing
    // needs marking dirty.
    Vector3 lp = localPosition();
    if (lp.x != applied_position_.x || lp.y != applied_position_.y) {
        // Moved directly: keep the rect where it was put.
        anchored_position_ = Vector2(lp) - AnchorReference(ParentRectNow());
        applied_position_ = lp;
    }
}

void RectTransform::OnEnable() {
    Requeue();
    LayoutSystem::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() {
    // Queued from the parent, whose layout has to close the gap or otherwise account for the
    // change.
    if (RectTransform* p = parentRect()) LayoutSystem::MarkLayoutForRebuild(p);
}

void RectTransform::OnTransformParentChanged() {
    Requeue();
    LayoutSystem::MarkLayoutForRebuild(this);
}

// ---------------- RectTransformUtility ----------------

namespace RectTransformUtility {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    // Without a camera, world x and y already are screen pixels.
    if (!camera) return {world.x, world.y};
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                        const Camera* camera, Vector3& world) {
    if (!rect) return false;
    // Scaled flat in its own plane, the rect covers no point.
    const Vector3 scale = rect->lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    // Without a camera the ray runs straight along z. The start depth doesn't affect the hit,
    // since t may be negative.
    Vector3 origin{screen.x, screen.y, -1};
    Vector3 dir{0, 0, 1};
    if (camera) {
        origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
        dir = camera->transform()->forward();
    }
    Vector3 normal = rect->rotation() * Vector3::Forward();
    float denom = Vector3::Dot(dir, normal);
    // A ray almost parallel to the plane has no usable intersection; world is left unwritten.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(rect->position() - origin, normal) / denom;
    world = origin + dir * t;
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                        const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    local = rect->InverseTransformPoint(world);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    Rect r = rect->rect();
    // All four edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Rect ScreenRectOf(const RectTransform* rect, const Camera* camera) {
    Vector3 c[4];
    rect->GetWorldCorners(c);
    // Both extremes start at the first corner, then grow. A 100 unit square rotated by 45 degrees
    // gives a box about 141 wide on an overlay canvas.
    Vector2 lo = WorldToScreenPoint(camera, c[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vector2 s = WorldToScreenPoint(camera, c[i]);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace RectTransformUtility

}  // namespace engine
